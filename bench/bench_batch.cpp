// The batch rule on log lines of the usual mix: about 80 bytes a line, about
// seven in ten starting with a ten-digit Unix time.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "log_lines.h"
#include "tavrolin/batch.h"
#include "tavrolin/stamps.h"
#include "tavrolin/settings.h"

namespace {

using tavrolin::bench::MakeLogLines;

// Times the batch conversion at three depths: finding and writing a stamp, converting one line,
// and converting a whole list. Each benchmark applies the regional settings and makes its log
// lines before the timed loop, so neither is measured. The first two walk the lines themselves,
// while the last hands them over through a line source that lends views into the caller's vector
// instead of copying.
class VectorSource : public tavrolin::LineSource {
public:
    explicit VectorSource(const std::vector<std::string>& lines) : lines_(lines) {}
    std::size_t Count() const override { return lines_.size(); }
    std::string_view Line(std::size_t index) const override { return lines_[index]; }

private:
    // Borrowed, so the vector must outlive this object and stay unchanged while views from Line
    // are in use.
    const std::vector<std::string>& lines_;
};

constexpr std::size_t kLines = 10000;

void SetUpSettings() { tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings()); }

// The batch rule's stamp found and its text written, as the stream does it.
void BM_Head10FindAndWrite(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(kLines);
    tavrolin::BeijingTextWriter texts(':');
    char text[tavrolin::BeijingTextBytes];
    for (auto _ : state)
        for (const auto& line : lines) {
            tavrolin::FoundStamp found;
            if (tavrolin::Head10Stamps::Find(line, found))
                benchmark::DoNotOptimize(tavrolin::Head10Stamps::Write(texts, line.data(), found, text));
        }
    // Lines without a stamp count too, so the rate is per line read: 3 iterations give 30000
    // items.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
}
BENCHMARK(BM_Head10FindAndWrite);

void BM_ConvertLine(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(kLines);
    std::int64_t bytes = 0;
    for (const auto& line : lines) bytes += static_cast<std::int64_t>(line.size());
    tavrolin::StampConverter rule({}, ':');
    for (auto _ : state)
        for (const auto& line : lines) {
            // A fresh string per line keeps output from piling up across lines, and puts any
            // allocation for it inside the measured time.
            std::string out;
            rule.AppendLine(out, line);
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLines));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_ConvertLine);

void BM_ConvertLines(benchmark::State& state) {
    SetUpSettings();
    const auto lines = MakeLogLines(static_cast<std::size_t>(state.range(0)));
    const VectorSource source(lines);
    std::int64_t bytes = 0;
    for (const auto& line : lines) bytes += static_cast<std::int64_t>(line.size());
    for (auto _ : state) benchmark::DoNotOptimize(tavrolin::ConvertLines(source));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
}
// Two list lengths, read through state.range(0), show whether the time per line holds as the list
// grows a hundredfold.
BENCHMARK(BM_ConvertLines)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
