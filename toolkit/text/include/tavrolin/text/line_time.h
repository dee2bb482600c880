#pragma once
// The time of a line of the list, as the window's time features read it (go
// to a time, the timeline, filters by time): one rule for all of them, so a
// record found by one is the record another counts.
//
// A line starts a record when it starts with
//   - a run of 10, 13, 16 or 19 digits, not all zero: that Unix time, the
//     digits past the tenth its fraction (HeadStamps, `--stamps=head` of
//     tavrolin-cli); or
//   - a Beijing time text "yyyy-mm-dd hh:nn:ss", as the batch writes it (any
//     one non-digit byte between the time's fields, the regional time
//     separator): that time; 3, 6 or 9 digits right after it, then a
//     non-digit or the end, are its fraction, as the batch leaves the digits
//     past the tenth of a stamp of ms, µs or ns. Other digits right after it
//     make it no time, as the 11, 12 or 14 digits the batch converted the
//     first ten of were none.
// So a list keeps its times across 转换为北京时间. The lines after a record's
// first without a time belong to it; those before the list's first time form
// a record with no time, before every time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tavrolin/datetime.h"
#include "tavrolin/detail/civil.h"
#include "tavrolin/stamp_rules.h"
#include "tavrolin/stamp_time.h"

namespace tavrolin::toolkit {

// How far a record may come after a later one and still be found by a
// search that bisects the list by time: the CLI's default `--disorder`.
inline constexpr std::int64_t kListDisorderSeconds = 5 * 60;

namespace detail {

// The value of the `count` digits at `text`, or -1 when one is not a digit.
constexpr int DigitsValue(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

constexpr bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The time of a Beijing time text at the start of `line`, with its fraction;
// `length` becomes the bytes the text and its fraction take.
constexpr std::optional<StampTime> BeijingTextTime(std::string_view line, std::size_t* length = nullptr) {
    constexpr std::size_t kText = 19;  // yyyy-mm-dd hh:nn:ss
    if (line.size() < kText) return std::nullopt;
    const char* t = line.data();
    const char sep = t[13];
    if (t[4] != '-' || t[7] != '-' || t[10] != ' ' || t[16] != sep || (sep >= '0' && sep <= '9')) {
        return std::nullopt;
    }
    const int year = DigitsValue(t, 4), month = DigitsValue(t + 5, 2), day = DigitsValue(t + 8, 2);
    const int hour = DigitsValue(t + 11, 2), minute = DigitsValue(t + 14, 2), second = DigitsValue(t + 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59) {
        return std::nullopt;
    }
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > kDays[month - 1] + (month == 2 && IsLeapYear(year))) return std::nullopt;
    std::size_t digits = 0;
    while (kText + digits < line.size() && digits <= 9 && line[kText + digits] >= '0' && line[kText + digits] <= '9') {
        ++digits;
    }
    std::int32_t nanos = 0;
    const bool fraction = digits == 3 || digits == 6 || digits == 9;
    if (digits != 0 && !fraction) return std::nullopt;
    if (fraction) {
        for (std::size_t i = 0; i < 9; ++i) nanos = nanos * 10 + (i < digits ? line[kText + i] - '0' : 0);
    }
    if (length != nullptr) *length = kText + (fraction ? digits : 0);
    const std::int64_t days = tavrolin::detail::DaysFromCivil(year, static_cast<unsigned>(month),
                                                              static_cast<unsigned>(day));
    const std::int64_t beijing = days * 86400 + hour * 3600 + minute * 60 + second;
    return StampTime{beijing - BeijingOffsetSeconds, nanos};
}

}  // namespace detail

// The time a line starts with and the bytes its text takes.
struct LineStamp {
    StampTime time;
    std::size_t length = 0;
};

// The time of the record `line` (without its break) starts, and where the
// rest of the line begins; none when the line carries no time and so
// continues the record before it.
inline std::optional<LineStamp> LineStampOf(std::string_view line) {
    FoundStamp found;
    if (HeadStamps::Find(line, found)) return LineStamp{found.time, found.end};
    if (line.empty() || line[0] < '0' || line[0] > '9') return std::nullopt;
    std::size_t length = 0;
    if (const std::optional<StampTime> time = detail::BeijingTextTime(line, &length)) return LineStamp{*time, length};
    return std::nullopt;
}

// The time of the record `line` (without its break) starts.
inline std::optional<StampTime> LineTime(std::string_view line) {
    if (const std::optional<LineStamp> stamp = LineStampOf(line)) return stamp->time;
    return std::nullopt;
}

}  // namespace tavrolin::toolkit
