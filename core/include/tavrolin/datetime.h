#pragma once
// Unix time, Beijing time and the serial date-time value, and their text forms.

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "tavrolin/detail/civil.h"
#include "tavrolin/settings.h"
#include "tavrolin/zone.h"

namespace tavrolin {

static_assert(std::numeric_limits<long double>::digits == 64, "the conversions need the 80-bit extended format");

// Days since 1899-12-30 (day 0); the fraction is the time of day. Before day 0
// the fraction counts forward from midnight: -1.25 is 1899-12-29 06:00:00.
using TDateTime = double;

inline constexpr int UnixEpochSerial = 25569;
inline constexpr int SecondsPerDay = 86400;
inline constexpr int BeijingOffsetSeconds = 28800;
// The extended value nearest to 1/86400, slightly above it.
inline constexpr long double OneSecondInDays = 0xC22E450672894AB7p-80L;
inline constexpr int CenturyWindow = 50;
inline constexpr std::string_view DateTimePattern = "yyyy-mm-dd hh:nn:ss";

// Unix times whose Beijing time lies in years 1 to 9999.
inline constexpr std::int64_t MinUnixSeconds = -62135625600;
inline constexpr std::int64_t MaxUnixSeconds = 253402271999;

// The current Beijing wall time (UTC + 8 h, whatever the machine's zone), to
// the millisecond.
TDateTime Now();
// Milliseconds since the Unix epoch as the clock reads them. Tests replace the
// source; an empty function restores the system's real-time clock.
using UnixMillisecondsClock = std::function<std::int64_t()>;
void SetClock(UnixMillisecondsClock clock);
std::int64_t ReadUnixMilliseconds();

// `pattern` letter groups: yyyy, mm (month; minute right after hh), dd, hh,
// nn, ss; ':' becomes TimeSep; anything else is copied.
std::string FormatDateTime(std::string_view pattern, TDateTime serial,
                           const TRegionalSettings& settings = RegionalSettings());

long double StrToFloat(std::string_view text, const TRegionalSettings& settings = RegionalSettings());
// Beijing time of a date-time text: the locale's forms and the forms every
// locale reads (the tool's own text, ISO 8601, compact stamps, year-first and
// Chinese dates, month names as date, mail, browsers and logs write them, a
// time alone), with an optional zone that moves the time to Beijing time.
// Throws EConvertError: "not a valid date and time", or the Unix range message
// when a zone or 24:00:00 moves the time out of years 1 to 9999.
TDateTime StrToDateTime(std::string_view text, const TRegionalSettings& settings = RegionalSettings());
// The Unix time in milliseconds of a date-time text read as StrToDateTime
// reads it, except that a text naming no zone is a wall time of `zone`: one
// that occurs twice there is the first, one that does not occur is refused
// ("not a valid date and time"). A part of a millisecond is dropped.
std::int64_t StrToUnixMilliseconds(std::string_view text, const Zone& zone,
                                   const TRegionalSettings& settings = RegionalSettings());
// General format with 15 significant digits; whole numbers as plain digits.
std::string FloatToStr(long double value);

TDateTime BeijingSecondsToSerial(long double beijingSeconds);
// The Unix time of the second that FormatDateTime shows for `serial`.
double SerialToUnixSeconds(TDateTime serial);

// `settings`: the decimal separator read and the time separator written.
std::string UnixTextToBeijingText(std::string_view text, const TRegionalSettings& settings = RegionalSettings());
std::string BeijingTextToUnixText(std::string_view text);

namespace detail {
// Writes the 19-byte "yyyy-mm-dd hh:nn:ss" text of whole Beijing seconds
// (seconds since 1970-01-01 00:00:00 Beijing time) by integer calendar
// arithmetic, for years 1 to 9999, TimeSep in place of ':'.
void WriteBeijingSecondsText(std::int64_t beijingSeconds, char timeSep, char* out);

}  // namespace detail

}  // namespace tavrolin
