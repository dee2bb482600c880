#pragma once
// The times around a line of the list, as the go-to bar shows them: the time
// of the record the line belongs to, and the stamped line before it.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

// A line that starts a record, and the record's time (LineTime).
struct StampedLine {
    LineNumber line;
    StampTime time;
};

// How far back a record's first line is looked for: a list without stamps
// would otherwise be read back to its start each time the cursor moves.
inline constexpr std::size_t kRecordLookBackLines = 4096;

// The first line of the record `line` belongs to: the line itself when it is
// stamped, else the nearest stamped line before it within
// kRecordLookBackLines; none when there is none there (the record with no
// time before the first stamp, or one whose start lies further back).
std::optional<StampedLine> RecordStart(const MemoText& text, LineNumber line);
// The nearest stamped line before `line`, within kRecordLookBackLines.
std::optional<StampedLine> StampedBefore(const MemoText& text, LineNumber line);

// A signed time from one stamp to another: `seconds` and `nanos` (0 to
// 999,999,999) added, so that -0.25 s is -1 s and 750,000,000 ns.
struct StampDistance {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;

    friend constexpr auto operator<=>(const StampDistance&, const StampDistance&) = default;
};
constexpr StampDistance Distance(StampTime from, StampTime to) {
    std::int64_t seconds = to.seconds - from.seconds;
    std::int32_t nanos = to.nanos - from.nanos;
    if (nanos < 0) {
        nanos += 1'000'000'000;
        --seconds;
    }
    return {seconds, nanos};
}
// Whether `to` comes at least `seconds` after `from`.
constexpr bool AtLeastAfter(StampTime from, StampTime to, std::int64_t seconds) {
    return to >= AddSeconds(from, seconds);
}

}  // namespace tavrolin::toolkit
