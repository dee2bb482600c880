#pragma once
// The calendar and time-of-day arithmetic the date-time code shares: one
// days-from-civil algorithm (detail/civil.h) for every day number, and the
// split of a serial value into its day and its milliseconds.

#include <cstdint>

#include "tavrolin/datetime.h"
#include "tavrolin/detail/civil.h"

namespace tavrolin::detail {

constexpr std::int64_t kMsPerDay = 86400000;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr bool IsLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(std::int64_t year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

inline bool IsValidDate(std::int64_t year, std::int64_t month, std::int64_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, static_cast<int>(month));
}

// Serial day number of a valid date: 1899-12-30 is day 0.
constexpr std::int64_t DayNumber(std::int64_t year, int month, int day) {
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + UnixEpochSerial;
}

// Time of day as a part of a day: the millisecond count over 86400000,
// rounded to extended, then to double.
inline double TimeFraction(std::int64_t msOfDay) {
    return static_cast<double>(static_cast<long double>(msOfDay) / static_cast<long double>(kMsPerDay));
}

inline double CombineDayAndTime(std::int64_t dayNumber, double fraction) {
    const auto day = static_cast<long double>(dayNumber);
    // Before day 0 the fraction counts forward from midnight of that day, so it
    // is taken away from the (negative) day number.
    const long double sum = dayNumber >= 0 ? day + fraction : day - fraction;
    return static_cast<double>(sum);
}

// The serial value `ms` milliseconds after the midnight that begins serial
// day 0 (1899-12-30; before it, `ms` is negative).
inline double SerialFromMs(std::int64_t ms) {
    const std::int64_t day = FloorDiv(ms, kMsPerDay);
    return CombineDayAndTime(day, TimeFraction(ms - day * kMsPerDay));
}

// Milliseconds since midnight of a time of day whose parts are in range.
constexpr std::int64_t MsOfDay(std::int64_t hour, std::int64_t minute, std::int64_t second, std::int64_t millisecond) {
    return ((hour * 60 + minute) * 60 + second) * 1000 + millisecond;
}

struct DecodedSerial {
    std::int64_t dayNumber;  // serial day, 1899-12-30 is 0
    std::int64_t msOfDay;    // [0, 86399999]
};

// Whole milliseconds of a serial value, as the text form reads them: rounded
// to the nearest millisecond (ties to even); before day 0 the day is the whole
// part toward zero and the time counts forward from its midnight. Throws
// EInvalidOp far outside years 1 to 9999.
DecodedSerial DecodeSerial(TDateTime serial);

// The year of the Beijing date now, by the clock in force.
int CurrentBeijingYear();

}  // namespace tavrolin::detail
