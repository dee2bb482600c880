// Reading date-time texts. The forms a text may take are rows of patterns,
// tried in a fixed order; the first that reads the text gives its value. A
// new form is one more row. The pieces a pattern is made of (times of day,
// zones, names) are read by their own files.
#include <cstdint>
#include <optional>
#include <string>

#include "calendar.h"
#include "date_names.h"
#include "date_normalize.h"
#include "date_time_of_day.h"
#include "date_zones.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "text_reader.h"

namespace tavrolin {

using namespace detail;

namespace {

// A moment as a text writes it: a day, a time of day and the zones the text
// names after it, which must all give one instant.
struct WrittenTime {
    std::int64_t dayNumber = 0;
    std::int64_t msOfDay = 0;  // 86400000 for 24:00:00
    bool hasTime = false;
    WrittenZones zones;
};

int PlaceTwoDigitYear(int year, int currentYear) {
    const int pivot = currentYear - CenturyWindow;
    year += 100 * (pivot / 100);
    if (year < pivot) year += 100;
    return year;
}

// One form as a pattern. Codes:
//   %Y  a year of four digits          %y  a year as a locale writes it (one
//   %m  a month number                      or two digits: the century window)
//   %d  a day number                   %b  an English month name
//   %/  the locale's date separator    %a  a weekday name, if there is one
//   %T  a time of day                  %t  the text ends, or a time follows
//   %Z  a zone, if there is one        %f  a part of a second, if there is one
//   %!  no number follows
//   %4Y %2m %2d %2H %2M %2S  exactly that many digits, spaces not skipped; the
//       last of a run must not be followed by a digit
//   [x] x, if it is there;  a space: spaces, if there are any;
//   anything else is itself (ASCII case ignored, spaces skipped before it).
// A month or day written with four digits is a year, and fails the form. A
// form without a year is in the current year. A form that reads a time
// reads the zones among the words that follow it (date_zones.h) and skips the
// other words; one that does not must reach the end of the text.
class FormReader {
public:
    FormReader(std::string_view text, const TRegionalSettings& settings) : reader_(text), settings_(&settings) {}

    Outcome Read(std::string_view pattern, WrittenTime& written) {
        const Outcome outcome = Run(pattern);
        if (outcome != Outcome::Read) return outcome;
        if (!hasTime_) {
            reader_.SkipSpaces();
            if (!reader_.AtEnd()) return Outcome::NotThisForm;
        }
        std::int64_t dayNumber = 0;
        if (!Date(dayNumber)) return Outcome::NotThisForm;
        if (hasTime_ && ReadZonesAfter(reader_, zones_) == Outcome::Invalid) return Outcome::Invalid;
        written = {dayNumber, msOfDay_, hasTime_, zones_};
        return Outcome::Read;
    }

    // A time alone: a time on day 0. It may be followed by words, but not by
    // more numbers or signs, nor by anything when a form has read a date at
    // the start of the text (then the text was meant as that date).
    Outcome ReadTimeAlone(bool dateAtStart, WrittenTime& written) {
        if (!ReadTime(reader_, *settings_, msOfDay_)) return Outcome::NotThisForm;
        if (ReadZone(reader_, zones_) == Outcome::Invalid) return Outcome::Invalid;
        reader_.SkipSpaces();
        const char next = reader_.Peek();
        const bool words = IsAsciiLetter(next) || static_cast<unsigned char>(next) >= 0x80;
        if (!reader_.AtEnd() && (dateAtStart || !words)) return Outcome::NotThisForm;
        if (ReadZonesAfter(reader_, zones_) == Outcome::Invalid) return Outcome::Invalid;
        written = {0, msOfDay_, true, zones_};
        return Outcome::Read;
    }

    // True when the form read a valid date and then failed on what follows.
    bool ReadDateOnly() const { return dateRead_; }

private:
    bool Date(std::int64_t& dayNumber) const {
        int year = year_;
        if (year < 0) year = CurrentBeijingYear();
        else if (yearLength_ > 0 && yearLength_ <= 2) year = PlaceTwoDigitYear(year, CurrentBeijingYear());
        if (!IsValidDate(year, month_, day_)) return false;
        dayNumber = DayNumber(year, month_, day_);
        return true;
    }

    bool ReadDateNumber(int& value) {
        int length = 0;
        return reader_.ReadNumber(value, length) && length < 4;
    }

    // One exact-width field; `runGoesOn` when the pattern's next code is
    // another one.
    bool ReadWidth(char width, char field, bool runGoesOn) {
        int value = 0;
        if (!reader_.ReadDigits(width - '0', value)) return false;
        if (!runGoesOn && IsDigit(reader_.Peek())) return false;
        switch (field) {
        case 'Y': year_ = value, yearLength_ = 4; break;
        case 'm': month_ = value; break;
        case 'd': day_ = value; break;
        case 'H': time_.hour = value, hasTime_ = fieldTime_ = true; break;
        case 'M': time_.minute = value; break;
        case 'S': time_.second = value; break;
        default: return false;
        }
        return true;
    }

    bool ReadTimeHere() {
        if (!ReadTime(reader_, *settings_, msOfDay_)) return false;
        hasTime_ = true;
        return true;
    }

    // A time written in fields (%2H...) is checked once they are all read.
    bool FinishFieldTime() {
        if (!fieldTime_) return true;
        fieldTime_ = false;
        const std::optional<std::int64_t> ms = MsOfTime(time_);
        if (!ms) return false;
        msOfDay_ = *ms;
        return true;
    }

    Outcome Code(char code, std::string_view rest) {
        switch (code) {
        case 'Y': {
            if (!reader_.ReadNumber(year_, yearLength_) || yearLength_ != 4) return Outcome::NotThisForm;
            return Outcome::Read;
        }
        case 'y': return reader_.ReadNumber(year_, yearLength_) ? Outcome::Read : Outcome::NotThisForm;
        case 'm': return ReadDateNumber(month_) ? Outcome::Read : Outcome::NotThisForm;
        case 'd': return ReadDateNumber(day_) ? Outcome::Read : Outcome::NotThisForm;
        case 'b': return ReadMonthName(reader_, month_) ? Outcome::Read : Outcome::NotThisForm;
        case '/': return reader_.Take(settings_->DateSep) ? Outcome::Read : Outcome::NotThisForm;
        case 'a': SkipWeekday(reader_); return Outcome::Read;
        case 'T': return ReadTimeHere() ? Outcome::Read : Outcome::NotThisForm;
        case 't': {
            reader_.SkipSpaces();
            if (reader_.AtEnd()) return Outcome::Read;
            std::int64_t dayNumber = 0;
            dateRead_ = Date(dayNumber);
            if (!ReadTimeHere()) return Outcome::NotThisForm;
            return ReadZone(reader_, zones_);
        }
        case '!': {
            TextReader ahead = reader_;
            ahead.SkipSpaces();
            return IsDigit(ahead.Peek()) ? Outcome::NotThisForm : Outcome::Read;
        }
        case 'Z':
            if (!FinishFieldTime()) return Outcome::NotThisForm;
            return ReadZone(reader_, zones_);
        case 'f': {
            if (reader_.Peek() != '.' && reader_.Peek() != ',') return Outcome::Read;
            return ReadFraction(reader_, *settings_, time_.millisecond, time_.beyondSecond) ? Outcome::Read
                                                                                            : Outcome::NotThisForm;
        }
        default: {
            if (!IsDigit(code) || rest.empty()) return Outcome::NotThisForm;
            const bool runGoesOn = rest.size() >= 3 && rest[1] == '%' && IsDigit(rest[2]);
            return ReadWidth(code, rest[0], runGoesOn) ? Outcome::Read : Outcome::NotThisForm;
        }
        }
    }

    Outcome Run(std::string_view pattern) {
        for (std::size_t i = 0; i < pattern.size();) {
            const char c = pattern[i];
            if (c == '%') {
                const Outcome outcome = Code(pattern[i + 1], pattern.substr(i + 2));
                if (outcome != Outcome::Read) return outcome;
                i += IsDigit(pattern[i + 1]) ? 3 : 2;
            } else if (c == '[') {
                const std::size_t close = pattern.find(']', i);
                FormReader attempt = *this;
                if (attempt.Run(pattern.substr(i + 1, close - i - 1)) == Outcome::Read) *this = attempt;
                i = close + 1;
            } else if (c == ' ') {
                reader_.SkipSpaces();
                ++i;
            } else {
                std::size_t end = i;
                while (end < pattern.size() && pattern[end] != '%' && pattern[end] != '[' && pattern[end] != ' ') {
                    ++end;
                }
                if (!reader_.Take(pattern.substr(i, end - i))) return Outcome::NotThisForm;
                i = end;
            }
        }
        return FinishFieldTime() ? Outcome::Read : Outcome::NotThisForm;
    }

    TextReader reader_;
    const TRegionalSettings* settings_;
    int year_ = -1, yearLength_ = 0, month_ = 0, day_ = 0;
    TimeOfDay time_;
    bool hasTime_ = false;
    bool fieldTime_ = false;  // read by %2H..., not yet checked
    bool dateRead_ = false;
    std::int64_t msOfDay_ = 0;
    WrittenZones zones_;
};

// The locale's own date forms, by its order: three numbers, then two (the
// current year); a weekday name may come first (date under fi_FI: ma
// 22.2.2010 15.00.00 +0800).
constexpr std::string_view kLocaleForms[3][2] = {
    {"%a%d%/%m%/%y[%/]%t", "%a%d%/%m%t"},  // day-month-year
    {"%a%m%/%d%/%y[%/]%t", "%a%m%/%d%t"},  // month-day-year
    {"%a%y%/%m%/%d[%/]%t", "%a%m%/%d%t"},  // year-month-day
};

// The forms every locale reads, in the order they are tried. A form that
// begins with a four-digit year or a month name cannot be taken for the
// locale's own, so the order among them only matters where a text fits two.
constexpr std::string_view kCompactForms[] = {
    "%4Y%2m%2dT%2H%2M%2S%f%Z",  // ISO 8601 basic: 20100222T070000Z
    "%4Y%2m%2dT%2H%2M%Z",       // 20100222T0700Z
    "%4Y%2m%2d%2H%2M%2S%Z",     // 20100222150000
    "%4Y%2m%2d%t",              // 20100222
};
constexpr std::string_view kIsoForms[] = {
    "%y-%m-%d[-]%t",  // the tool's own text: 2010-02-22 15:00:00
    "%m-%d%t",        // 02-22 15:00
};
constexpr std::string_view kOtherForms[] = {
    "%Y-%m-%dT%T%Z",       // ISO 8601: 2010-02-22T15:00:00+08:00
    "%Y/%m/%d[/]%t",       // 2010/2/22 15:00
    "%Y.%m.%d[.]%t",       // 2010.02.22 15:00
    "%Y年%m月%d日%a%t",    // 2010年02月22日 星期一 15:00:00 CST
    "%a%b %d %T%Z %Y",     // date, Java: Mon Feb 22 15:00:00 CST 2010
    "%a%b %d[,] %Y%t",     // JavaScript: Mon Feb 22 2010 15:00:00 GMT+0800
    "%a%d[.] %b %Y%t",     // RFC 2822: Mon, 22 Feb 2010 15:00:00 +0800; %c: Mon 22 Feb 2010 03:00:00 PM CST
    "%a%d[.] %b %T%Z %Y",  // date under en_GB, de_DE: Mon 22 Feb 15:00:00 CST 2010, Mo 22. Feb ...
    "%d/%b/%Y:%T%Z",       // web server logs: 22/Feb/2010:15:00:00 +0800
    "%d-%b-%Y%t",          // 22-Feb-2010 15:00:00
    "%a%b %d %T%Z%!",      // syslog: Feb 22 15:00:00
    "%m月%d日%a%t",        // 2月22日 15:00
};

Outcome ReadWrittenTime(std::string_view text, const TRegionalSettings& settings, WrittenTime& written) {
    const auto order = static_cast<std::size_t>(settings.DateOrder);
    const bool isoLocale = settings.DateSep == '-' && settings.DateOrder == TDateOrder::YearMonthDay;
    bool dateAtStart = false;
    auto tryForm = [&](std::string_view pattern) {
        FormReader form(text, settings);
        const Outcome outcome = form.Read(pattern, written);
        dateAtStart = dateAtStart || form.ReadDateOnly();
        return outcome;
    };
    auto tryForms = [&](auto&& forms) {
        for (const std::string_view pattern : forms) {
            const Outcome outcome = tryForm(pattern);
            if (outcome != Outcome::NotThisForm) return outcome;
        }
        return Outcome::NotThisForm;
    };
    Outcome outcome = tryForms(kCompactForms);
    if (outcome == Outcome::NotThisForm) outcome = tryForms(kLocaleForms[order]);
    if (outcome == Outcome::NotThisForm && !isoLocale) outcome = tryForms(kIsoForms);
    if (outcome == Outcome::NotThisForm) outcome = tryForms(kOtherForms);
    if (outcome == Outcome::NotThisForm) outcome = FormReader(text, settings).ReadTimeAlone(dateAtStart, written);
    return outcome;
}

// The UTC milliseconds (since day 0's midnight) of a wall time `localMs` on
// a zone's clock; empty for a wall time the zone skips.
std::optional<std::int64_t> UtcMs(std::int64_t localMs, const WrittenZone& zone) {
    if (!zone.named) return localMs - zone.minutes * std::int64_t{60000};
    constexpr std::int64_t kEpochSeconds = std::int64_t{UnixEpochSerial} * SecondsPerDay;
    const std::int64_t localSeconds = FloorDiv(localMs, 1000);
    const std::optional<std::int64_t> unixSeconds = zone.named->FromLocal(localSeconds - kEpochSeconds);
    if (!unixSeconds) return std::nullopt;
    return (*unixSeconds + kEpochSeconds) * 1000 + (localMs - localSeconds * 1000);
}

// The instant of a written time, in UTC milliseconds since day 0's midnight:
// a time in another zone is moved by the difference of the offsets, 24:00:00
// is the next day's midnight, a text that names no zone is in `unnamed`; the
// result's Beijing time must lie in years 1 to 9999. Every zone the text
// names must give the same instant, and a wall time a zone skips is none; a
// date without a time takes no zone.
enum class Placed { Instant, NotATime, OutsideRange };
Placed Instant(const WrittenTime& written, const WrittenZone& unnamed, std::int64_t& utcMs) {
    if (!written.hasTime && !written.zones.empty()) return Placed::NotATime;
    const std::int64_t localMs = written.dayNumber * kMsPerDay + written.msOfDay;
    std::optional<std::int64_t> instant;
    if (written.zones.empty()) {
        instant = UtcMs(localMs, unnamed);
        if (!instant) return Placed::NotATime;
    }
    for (const WrittenZone& zone : written.zones) {
        const std::optional<std::int64_t> ms = UtcMs(localMs, zone);
        if (!ms || (instant && *instant != *ms)) return Placed::NotATime;
        instant = ms;
    }
    const std::int64_t day = FloorDiv(*instant + std::int64_t{BeijingOffsetSeconds} * 1000, kMsPerDay);
    if (day < DayNumber(1, 1, 1) || day > DayNumber(9999, 12, 31)) return Placed::OutsideRange;
    utcMs = *instant;
    return Placed::Instant;
}

// A whole text: stray spaces and full-width forms made plain, a stamp in
// brackets read from its inside.
Outcome ReadText(std::string_view text, const TRegionalSettings& settings, WrittenTime& written) {
    const std::string normalized = Normalize(text);
    const std::string_view inside = InsideBrackets(normalized);
    Outcome outcome = ReadWrittenTime(inside, settings, written);
    if (outcome == Outcome::Read && inside.size() != normalized.size()) {
        // After a stamp in brackets, zones count as they do after a time (and
        // refuse a date without one).
        const std::size_t after = static_cast<std::size_t>(inside.data() - normalized.data()) + inside.size() + 1;
        TextReader rest(std::string_view(normalized).substr(after));
        outcome = ReadZonesAfter(rest, written.zones);
    }
    return outcome;
}

// The instant of a text, or the error that names it.
std::int64_t UtcMsOfText(std::string_view text, const TRegionalSettings& settings, const WrittenZone& unnamed,
                         WrittenTime& written) {
    if (ReadText(text, settings, written) == Outcome::Read) {
        std::int64_t utcMs = 0;
        switch (Instant(written, unnamed, utcMs)) {
        case Placed::Instant: return utcMs;
        case Placed::OutsideRange: throw EConvertError(FormatMessage(messages::kOutsideUnixRange, text));
        case Placed::NotATime: break;
        }
    }
    throw EConvertError(FormatMessage(messages::kNotADateTime, text));
}

}  // namespace

TDateTime StrToDateTime(std::string_view text, const TRegionalSettings& settings) {
    WrittenZone beijing;
    beijing.minutes = BeijingOffsetSeconds / 60;
    WrittenTime written;
    const std::int64_t utcMs = UtcMsOfText(text, settings, beijing, written);
    // A Beijing time as written keeps the serial value of its day and time.
    if (written.zones.empty() && written.msOfDay < kMsPerDay) {
        return CombineDayAndTime(written.dayNumber, TimeFraction(written.msOfDay));
    }
    return SerialFromMs(utcMs + std::int64_t{BeijingOffsetSeconds} * 1000);
}

std::int64_t StrToUnixMilliseconds(std::string_view text, const Zone& zone, const TRegionalSettings& settings) {
    WrittenZone unnamed;
    unnamed.named = zone;
    WrittenTime written;
    return UtcMsOfText(text, settings, unnamed, written) - std::int64_t{UnixEpochSerial} * kMsPerDay;
}

}  // namespace tavrolin
