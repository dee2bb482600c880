#pragma once
// The texts of the timeline's axis and of its intervals, in Beijing time:
// hh:mm at each tick (hh:mm:ss when ticks are seconds apart), with the date
// where it changes.

#include <cstdint>
#include <optional>
#include <string>

namespace tavrolin::toolkit {

// The label of the tick at `seconds` (Unix time), ticks `tickStep` seconds
// apart, the label before it at `previous` (none: the first): "hh:mm" or
// "hh:mm:ss", "yyyy-mm-dd hh:mm" where the date is not the previous
// label's, and "yyyy-mm-dd" alone for ticks a day or more apart.
std::string TimelineAxisText(std::int64_t seconds, std::int64_t tickStep, std::optional<std::int64_t> previous);
// A time in full, "yyyy-mm-dd hh:mm:ss", Beijing time: the ends of an interval.
std::string TimelineTimeText(std::int64_t seconds);

}  // namespace tavrolin::toolkit
