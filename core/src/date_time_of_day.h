#pragma once
// Reading a time of day: hours, minutes, seconds and a part of a second
// behind ':' or the locale's separator, or Chinese clock words, with an
// a.m./p.m. marker before or after.

#include <cstdint>
#include <optional>

#include "tavrolin/settings.h"
#include "text_reader.h"

namespace tavrolin::detail {

// The parts of a time of day as written.
struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool beyondSecond = false;  // a part of a second other than zero
    int marker = -1;            // 0 before noon, 12 after, -1 none
};

// Milliseconds since midnight, 86400000 for the end of the day (24:00:00),
// or nothing for a time that does not exist (leap seconds included).
std::optional<std::int64_t> MsOfTime(TimeOfDay t);

// A part of a second after the seconds: '.' or ',' right before it, or the
// locale's decimal separator. Any number of digits; the first three are kept
// as milliseconds, and `beyondSecond` tells whether anything but zeros was
// written. A separator without digits ends the time when a space follows it
// ("15:00:00, INFO"), and fails it otherwise ("15:00:00.", "15:00:00.Z").
bool ReadFraction(TextReader& reader, const TRegionalSettings& settings, int& millisecond, bool& beyondSecond);

// A time of day: an optional marker, the hour, then ':' or the locale's time
// separator and the minute (and the second with its fraction), or Chinese
// clock words; a marker may follow instead.
bool ReadTime(TextReader& reader, const TRegionalSettings& settings, std::int64_t& msOfDay);

}  // namespace tavrolin::detail
