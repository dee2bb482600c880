#pragma once
// What the go-to bar reads: a line number, or a TIME as tavrolin-cli's
// --since takes it with Beijing time as the zone of a text that names none;
// and the times and distances it shows, in Beijing time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/record_times.h"

namespace tavrolin::toolkit {

struct GoToInput {
    enum Kind { Unreadable, Line, Time };
    Kind kind = Unreadable;
    std::size_t line = 0;  // a Line: from 1
    StampTime time;        // a Time
};

// Up to 9 digits (blanks around them aside) are a line number from 1; 10,
// 13, 16 or 19 digits a Unix time as the list's stamps write it (as
// "@1783000000" does); any other text a TIME ("2027-01-03 14:05",
// "2027-01-03 06:05 +0000", "@1783000000", "-15m", "today"),
// `nowMilliseconds` being the clock's Unix time.
// A Chinese input method's full-width letters, digits and signs ("１４：０５")
// and its ideographic space are read as their ASCII forms, and a line break
// pasted with the text is passed over as blanks are.
GoToInput ReadGoToInput(std::string_view typed, std::int64_t nowMilliseconds);
// The text (UTF-8) with the full-width forms U+FF01 to U+FF5E as the ASCII
// they stand for and U+3000 as a space; every other byte as it was.
std::string HalfWidthForms(std::string_view text);

// "yyyy-mm-dd hh:nn:ss" in Beijing time, and the stamp's fraction of a
// second after a point when it has one ("2027-01-03 14:05:00.25").
std::string BeijingTimeText(StampTime time);
// A distance without its sign, in days, hours, minutes and seconds with
// the fraction of a second it has, from the largest unit not zero to the
// smallest: "0s", "0.004s", "5m", "5m 3s", "1d 2h 0m 4.5s".
std::string DistanceText(StampDistance distance);
// Whether the distance is below zero (the later stamp comes first).
constexpr bool Negative(StampDistance distance) { return distance.seconds < 0; }

}  // namespace tavrolin::toolkit
