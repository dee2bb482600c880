#pragma once
// The time of a line of the list, as the window's time features read it (go
// to a time, the timeline, filters by time): one rule for all of them, so a
// record found by one is the record another counts.
//
// A line that starts with a run of 10, 13, 16 or 19 digits (not all zero)
// starts a record at that Unix time, the digits past the tenth its fraction
// (HeadStamps, `--stamps=head` of tavrolin-cli). The lines after it without
// a stamp belong to its record; those before the list's first stamp form a
// record with no time, before every time.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tavrolin/stamp_rules.h"
#include "tavrolin/stamp_time.h"

namespace tavrolin::toolkit {

// How far a record may come after a later one and still be found by a
// search that bisects the list by time: the CLI's default `--disorder`.
inline constexpr std::int64_t kListDisorderSeconds = 5 * 60;

// The time of the record `line` (without its break) starts; none when the
// line carries no stamp and so continues the record before it.
inline std::optional<StampTime> LineTime(std::string_view line) {
    FoundStamp found;
    if (!HeadStamps::Find(line, found)) return std::nullopt;
    return found.time;
}

}  // namespace tavrolin::toolkit
