// The timeline's counting of any bytes, fed whole or cut into stretches at
// places read from the input. Properties:
// - the stretches count what the whole counts: the same records by level, the
//   same first and last time, the same bars;
// - a record is counted for every line (ended by LF or CR) whose head starts
//   with a time by the list's rule (LineStampOf), the first and last times
//   those of the earliest and latest such line;
// - the bars over the whole span, at the step the strip would choose, add up
//   to every record counted.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_settings.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/text/timeline_counter.h"
#include "tavrolin/text/timeline_counts.h"

namespace {

using tavrolin::fuzz::Fail;
using tavrolin::toolkit::LineStampOf;
using tavrolin::toolkit::TimelineBin;
using tavrolin::toolkit::TimelineCounter;
using tavrolin::toolkit::TimelineCounts;
using tavrolin::toolkit::TimelineFloor;
using tavrolin::toolkit::TimelineStep;

bool SameBin(const TimelineBin& a, const TimelineBin& b) {
    return a.records == b.records && a.warnings == b.warnings && a.errors == b.errors;
}

void CheckBarsAddUp(const TimelineCounts& counts, std::string_view input) {
    if (counts.Total().records == 0) return;
    const std::int64_t first = *counts.First();
    const std::int64_t last = *counts.Last();
    // As the strip lays them out for 300 bars.
    const std::int64_t step = TimelineStep((last - first + 300) / 300, counts.Width());
    const std::int64_t from = TimelineFloor(first, step);
    const auto count = static_cast<std::size_t>((last - from) / step + 1);
    TimelineBin sum;
    for (const TimelineBin& bar : counts.Bars(from, step, count)) sum.Add(bar);
    if (!SameBin(sum, counts.Total())) Fail("the bars add up to every record", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    std::vector<std::size_t> cuts;
    const std::size_t cutCount = provider.ConsumeIntegralInRange<std::size_t>(0, 8);
    for (std::size_t i = 0; i < cutCount; ++i) cuts.push_back(provider.ConsumeIntegral<std::uint16_t>());
    const std::string bytes = provider.ConsumeRemainingBytesAsString();
    const std::string_view input(bytes);

    TimelineCounts whole;
    TimelineCounter wholeCounter(whole);
    wholeCounter.Feed(input);
    wholeCounter.Finish();

    TimelineCounts parts;
    TimelineCounter partCounter(parts);
    for (std::size_t& cut : cuts) cut = std::min(cut, input.size());
    std::sort(cuts.begin(), cuts.end());
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        partCounter.Feed(input.substr(at, cut - at));
        at = cut;
    }
    partCounter.Feed(input.substr(at));
    partCounter.Finish();

    if (!SameBin(whole.Total(), parts.Total())) Fail("stretches count the records the whole counts", input);
    if (whole.First() != parts.First() || whole.Last() != parts.Last()) Fail("stretches' first and last", input);

    // Each line by the list's rule, read from its head alone.
    std::uint64_t records = 0;
    std::optional<std::int64_t> first, last;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = input.size();
        const std::string_view head = input.substr(start, std::min(end - start, TimelineCounter::kHeadBytes));
        if (const auto stamp = LineStampOf(head)) {
            ++records;
            first = std::min(first.value_or(stamp->time.seconds), stamp->time.seconds);
            last = std::max(last.value_or(stamp->time.seconds), stamp->time.seconds);
        }
        start = end + 1;
    }
    if (whole.Total().records != records) Fail("a record for every line that starts with a time", input);
    if (whole.First() != first || whole.Last() != last) Fail("the first and last record's times", input);
    CheckBarsAddUp(whole, input);
    if (whole.Width() == parts.Width()) CheckBarsAddUp(parts, input);
    return 0;
}
