#include "tavrolin/datetime.h"

#include <algorithm>
#include <array>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>

#include "decimal.h"
#include "float_faults.h"
#include "tavrolin/errors.h"

namespace tavrolin {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;

constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

constexpr bool IsLeapYear(std::int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int DaysInMonth(std::int64_t year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(std::int64_t year, std::int64_t month, std::int64_t day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, static_cast<int>(month));
}

// Serial day number of a valid date: days from 0001-01-01, shifted so that
// 1899-12-30 is day 0.
std::int64_t DayNumber(std::int64_t year, int month, int day) {
    std::int64_t dayOfYear = day;
    for (int m = 1; m < month; ++m) dayOfYear += DaysInMonth(year, m);
    const std::int64_t i = year - 1;
    return i * 365 + i / 4 - i / 100 + i / 400 + dayOfYear - 693594;
}

// Time of day as a part of a day: the millisecond count over 86400000,
// rounded to extended, then to double.
double TimeFraction(std::int64_t msOfDay) {
    return static_cast<double>(static_cast<long double>(msOfDay) / static_cast<long double>(kMsPerDay));
}

double CombineDayAndTime(std::int64_t dayNumber, double fraction) {
    const auto day = static_cast<long double>(dayNumber);
    // Before day 0 the fraction counts forward from midnight of that day, so it
    // is taken away from the (negative) day number.
    const long double sum = dayNumber >= 0 ? day + fraction : day - fraction;
    return static_cast<double>(sum);
}

struct DecodedSerial {
    std::int64_t dayNumber;  // serial day, 1899-12-30 is 0
    std::int64_t msOfDay;    // [0, 86399999]
};

// Whole milliseconds of a serial value, as the text form reads them: rounded
// to the nearest millisecond (ties to even); before day 0 the day is the whole
// part toward zero and the time counts forward from its midnight.
DecodedSerial DecodeSerial(TDateTime serial) {
    // Years 1 to 9999 are days -693593 to 2958465; allow a margin but keep the
    // integer arithmetic far from overflow.
    constexpr long double kLimit = 1e7L;
    if (!(serial > -kLimit && serial < kLimit)) {
        throw EInvalidOp(std::string(messages::kInvalidOp));
    }
    const long double ms = std::nearbyint(static_cast<long double>(serial) * static_cast<long double>(kMsPerDay));
    const auto m = static_cast<std::int64_t>(ms);
    if (m >= 0) return {m / kMsPerDay, m % kMsPerDay};
    return {-((-m) / kMsPerDay), (-m) % kMsPerDay};
}

// "00" to "99" one after another, so that two digits are one two-byte copy.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (unsigned i = 0; i < 100; ++i) {
        pairs[std::size_t{2} * i] = static_cast<char>('0' + i / 10);
        pairs[std::size_t{2} * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void WriteTwoDigits(char* out, unsigned value) {  // value in [0, 99]
    std::memcpy(out, &kDigitPairs[std::size_t{2} * value], 2);
}

std::mutex gClockMutex;
UnixMillisecondsClock gClock;

std::int64_t SystemUnixMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int CurrentBeijingYear() {
    const std::int64_t days = FloorDiv(ReadUnixMilliseconds() + BeijingOffsetSeconds * 1000LL, kMsPerDay);
    return static_cast<int>(detail::CivilFromDays(days).year);
}

// ---- reading dates and times -------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

class TextReader {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    void SkipSpaces() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    bool AtEnd() const { return pos_ == text_.size(); }
    // The byte `ahead` places on, or NUL past the end.
    char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    void Skip(std::size_t count) { pos_ += count; }

    // Spaces, then digits while the value read so far is below 1000.
    bool ReadNumber(int& value, int& length) {
        SkipSpaces();
        value = 0;
        length = 0;
        while (pos_ < text_.size() && value < 1000 && IsDigit(text_[pos_])) {
            value = value * 10 + (text_[pos_++] - '0');
            ++length;
        }
        return length > 0;
    }
    bool ReadNumber(int& value) {
        int length = 0;
        return ReadNumber(value, length);
    }

    // Spaces, then `separator`.
    bool Take(char separator) {
        SkipSpaces();
        if (pos_ < text_.size() && text_[pos_] == separator) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Spaces, then `marker` compared without regard to ASCII case.
    bool TakeMarker(std::string_view marker) {
        SkipSpaces();
        if (marker.empty() || text_.size() - pos_ < marker.size()) return false;
        for (std::size_t i = 0; i < marker.size(); ++i) {
            if (FoldCase(text_[pos_ + i]) != FoldCase(marker[i])) return false;
        }
        pos_ += marker.size();
        return true;
    }

    // `word` without regard to ASCII case, here and not followed by a letter.
    bool TakeWord(std::string_view word) {
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (FoldCase(Peek(i)) != FoldCase(word[i])) return false;
        }
        if (IsAsciiLetter(Peek(word.size()))) return false;
        pos_ += word.size();
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

int PlaceTwoDigitYear(int year, int currentYear) {
    const int pivot = currentYear - CenturyWindow;
    year += 100 * (pivot / 100);
    if (year < pivot) year += 100;
    return year;
}

bool FinishDate(TextReader& reader, int year, int month, int day, std::int64_t& dayNumber) {
    reader.SkipSpaces();
    if (!IsValidDate(year, month, day)) return false;
    dayNumber = DayNumber(year, month, day);
    return true;
}

// A date in the order and with the separator of a locale.
bool ReadDatePart(TextReader& reader, char dateSep, TDateOrder order, std::int64_t& dayNumber) {
    int first = 0, second = 0, firstLength = 0, secondLength = 0;
    if (!reader.ReadNumber(first, firstLength) || !reader.Take(dateSep) || !reader.ReadNumber(second, secondLength)) {
        return false;
    }
    int year = 0, month = 0, day = 0;
    if (reader.Take(dateSep)) {
        int third = 0, thirdLength = 0;
        if (!reader.ReadNumber(third, thirdLength)) return false;
        int yearLength = 0;
        switch (order) {
            case TDateOrder::DayMonthYear: day = first, month = second, year = third, yearLength = thirdLength; break;
            case TDateOrder::MonthDayYear: month = first, day = second, year = third, yearLength = thirdLength; break;
            case TDateOrder::YearMonthDay: year = first, month = second, day = third, yearLength = firstLength; break;
        }
        if (yearLength <= 2) year = PlaceTwoDigitYear(year, CurrentBeijingYear());
        reader.Take(dateSep);
    } else {
        year = CurrentBeijingYear();
        if (order == TDateOrder::DayMonthYear) {
            day = first, month = second;
        } else {
            month = first, day = second;
        }
    }
    return FinishDate(reader, year, month, day, dayNumber);
}

// A date that starts with a four-digit year cannot be taken for another order:
// 2010-02-22, 2010/2/22, 2010.02.22 (the same separator twice, a further one
// skipped) or 2010年2月22日. `isoDate` tells the first of these.
bool ReadYearFirstDate(TextReader& reader, std::int64_t& dayNumber, bool& isoDate) {
    int year = 0, month = 0, day = 0, yearLength = 0;
    if (!reader.ReadNumber(year, yearLength) || yearLength != 4) return false;
    for (const char sep : {'-', '/', '.'}) {
        if (!reader.Take(sep)) continue;
        if (!reader.ReadNumber(month) || !reader.Take(sep) || !reader.ReadNumber(day)) return false;
        reader.Take(sep);
        isoDate = sep == '-';
        return FinishDate(reader, year, month, day, dayNumber);
    }
    isoDate = false;
    if (!reader.TakeMarker("年") || !reader.ReadNumber(month) || !reader.TakeMarker("月") ||
        !reader.ReadNumber(day) || !reader.TakeMarker("日")) {
        return false;
    }
    return FinishDate(reader, year, month, day, dayNumber);
}

// How the time of a text is written.
struct TimeForm {
    char timeSep;
    char decimalSep;      // before a count of milliseconds
    bool isoFraction;     // instead: '.' or ',' and a decimal fraction of any length
    std::string_view amMarker;
    std::string_view pmMarker;
};

TimeForm LocaleTimeForm(const TRegionalSettings& settings, char timeSep) {
    return {timeSep, settings.DecimalSep, false, settings.AmMarker, settings.PmMarker};
}

// "a.m." and "p.m." in any case, with or without the dots and a space between
// the letters: 0 for before noon, 12 for after noon, -1 for none. A letter
// right after makes it a word, not a marker.
int TakeLetterMarker(TextReader& reader) {
    reader.SkipSpaces();
    const char first = FoldCase(reader.Peek());
    if (first != 'a' && first != 'p') return -1;
    std::size_t i = 1;
    if (reader.Peek(i) == '.') ++i;
    while (reader.Peek(i) == ' ') ++i;
    if (FoldCase(reader.Peek(i)) != 'm') return -1;
    ++i;
    if (reader.Peek(i) == '.') ++i;
    if (IsAsciiLetter(reader.Peek(i))) return -1;
    reader.Skip(i);
    return first == 'a' ? 0 : 12;
}

// 0 for before noon, 12 for after noon, -1 without a marker. The letter forms
// come first so that "pm." is taken whole and what follows it can be a zone.
int TakeMarker(TextReader& reader, const TimeForm& form) {
    if (const int offset = TakeLetterMarker(reader); offset >= 0) return offset;
    if (reader.TakeMarker(form.amMarker) || reader.TakeMarker("AM")) return 0;
    if (reader.TakeMarker(form.pmMarker) || reader.TakeMarker("PM")) return 12;
    return -1;
}

// '.' or ',' and digits, read as a decimal fraction of a second and cut to
// whole milliseconds. False for a separator without digits.
bool ReadIsoFraction(TextReader& reader, int& millisecond) {
    if (reader.Peek() != '.' && reader.Peek() != ',') return true;
    reader.Skip(1);
    if (!IsDigit(reader.Peek())) return false;
    int digits = 0;
    for (; IsDigit(reader.Peek()); reader.Skip(1), ++digits) {
        if (digits < 3) millisecond = millisecond * 10 + (reader.Peek() - '0');
    }
    for (; digits < 3; ++digits) millisecond *= 10;
    return true;
}

bool ReadTimePart(TextReader& reader, const TimeForm& form, std::int64_t& msOfDay) {
    int offset = TakeMarker(reader, form);
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    if (!reader.ReadNumber(hour) || !reader.Take(form.timeSep) || !reader.ReadNumber(minute)) return false;
    if (reader.Take(form.timeSep)) {
        if (!reader.ReadNumber(second)) return false;
        if (form.isoFraction) {
            if (!ReadIsoFraction(reader, millisecond)) return false;
        } else if (reader.Take(form.decimalSep) && !reader.ReadNumber(millisecond)) {
            return false;
        }
    }
    if (offset < 0) offset = TakeMarker(reader, form);
    if (offset >= 0) {
        if (hour < 1 || hour > 12) return false;
        hour = hour % 12 + offset;
    }
    reader.SkipSpaces();
    if (hour > 23 || minute > 59 || second > 59 || millisecond > 999) return false;
    msOfDay = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return true;
}

// How far a reading got: a text it reads, one it does not (another reading may),
// or one that names a zone wrongly, which no reading may take.
enum class Outcome { Read, NotThisForm, Invalid };

constexpr int kMaxZoneMinutes = 14 * 60;

// Two digits, the only width an offset's hours and minutes are written in.
bool ReadTwoDigits(TextReader& reader, int& value) {
    if (!IsDigit(reader.Peek()) || !IsDigit(reader.Peek(1))) return false;
    value = (reader.Peek() - '0') * 10 + (reader.Peek(1) - '0');
    reader.Skip(2);
    return true;
}

// +hh:mm, +hhmm or +hh, or the same with '-', from -14:00 to +14:00, at a sign
// that a digit follows.
Outcome ReadNumericZone(TextReader& reader, std::optional<int>& zoneMinutes) {
    const int sign = reader.Peek() == '-' ? -1 : 1;
    reader.Skip(1);
    int hours = 0, minutes = 0;
    if (!ReadTwoDigits(reader, hours)) return Outcome::Invalid;
    if (reader.Peek() == ':') {
        reader.Skip(1);
        if (!ReadTwoDigits(reader, minutes)) return Outcome::Invalid;
    } else if (IsDigit(reader.Peek()) && !ReadTwoDigits(reader, minutes)) {
        return Outcome::Invalid;
    }
    if (IsDigit(reader.Peek()) || reader.Peek() == ':') return Outcome::Invalid;
    const int total = hours * 60 + minutes;
    if (minutes > 59 || total > kMaxZoneMinutes) return Outcome::Invalid;
    zoneMinutes = sign * total;
    return Outcome::Read;
}

bool AtSignedDigit(const TextReader& reader) {
    return (reader.Peek() == '+' || reader.Peek() == '-') && IsDigit(reader.Peek(1));
}

// A zone after the time: Z, UTC or GMT (any case; the last two may carry an
// offset, as in GMT+0800) or a numeric offset. It may follow a part of a
// second in either notation, which is then dropped: "07:00:00.750Z" under a
// decimal comma must not lose its zone. Without a zone nothing is taken, and
// what follows stays unread, as before.
Outcome ReadZone(TextReader& reader, std::optional<int>& zoneMinutes) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    if ((ahead.Peek() == '.' || ahead.Peek() == ',') && IsDigit(ahead.Peek(1))) {
        ahead.Skip(1);
        while (IsDigit(ahead.Peek())) ahead.Skip(1);
        ahead.SkipSpaces();
    }
    Outcome outcome = Outcome::Read;
    if (ahead.TakeWord("z")) {
        zoneMinutes = 0;
    } else if (ahead.TakeWord("utc") || ahead.TakeWord("gmt")) {
        zoneMinutes = 0;
        TextReader offset = ahead;
        offset.SkipSpaces();
        if (AtSignedDigit(offset)) {
            outcome = ReadNumericZone(offset, zoneMinutes);
            ahead = offset;
        }
    } else if (AtSignedDigit(ahead)) {
        outcome = ReadNumericZone(ahead, zoneMinutes);
    } else {
        return Outcome::Read;  // no zone
    }
    reader = ahead;
    return outcome;
}

// A moment as a text writes it: a day, a time of day and, when the text names
// one, its clock's offset from UTC.
struct WrittenTime {
    std::int64_t dayNumber = 0;
    std::int64_t msOfDay = 0;
    std::optional<int> zoneMinutes;
};

// The time and zone after a date that has been read; the text may end there.
Outcome ReadAfterDate(TextReader& reader, const TimeForm& form, WrittenTime& written) {
    if (reader.AtEnd()) return Outcome::Read;
    if (!ReadTimePart(reader, form, written.msOfDay)) return Outcome::NotThisForm;
    return ReadZone(reader, written.zoneMinutes);
}

// A time alone is a time on day 0; nothing but spaces may follow it.
Outcome ReadTimeAlone(std::string_view text, const TimeForm& form, WrittenTime& written) {
    TextReader reader(text);
    written = {};
    if (!ReadTimePart(reader, form, written.msOfDay)) return Outcome::NotThisForm;
    if (ReadZone(reader, written.zoneMinutes) == Outcome::Invalid) return Outcome::Invalid;
    reader.SkipSpaces();
    return reader.AtEnd() ? Outcome::Read : Outcome::NotThisForm;
}

// A date in a locale's form and a time, or a time alone.
Outcome ReadLocaleForm(std::string_view text, char dateSep, TDateOrder order, const TimeForm& form,
                       WrittenTime& written) {
    TextReader reader(text);
    written = {};
    if (ReadDatePart(reader, dateSep, order, written.dayNumber)) {
        const Outcome outcome = ReadAfterDate(reader, form, written);
        if (outcome != Outcome::NotThisForm) return outcome;
    }
    return ReadTimeAlone(text, form, written);
}

// The time separators the fallback readings try: ':', as the window asks for
// "2010-02-22 15:00:00", and the locale's own, as the tool writes its texts.
std::string FallbackTimeSeps(const TRegionalSettings& settings) {
    return settings.TimeSep == ':' ? std::string(1, ':') : std::string{':', settings.TimeSep};
}

// A year-first date, then 'T' and an ISO 8601 time after an ISO date, or a time
// with ':' or the locale's separator.
Outcome ReadYearFirstForm(std::string_view text, const TRegionalSettings& settings, WrittenTime& written) {
    TextReader reader(text);
    written = {};
    bool isoDate = false;
    if (!ReadYearFirstDate(reader, written.dayNumber, isoDate)) return Outcome::NotThisForm;
    if (isoDate && (reader.Peek() == 'T' || reader.Peek() == 't')) {
        reader.Skip(1);
        const TimeForm iso{':', '.', true, settings.AmMarker, settings.PmMarker};
        if (!ReadTimePart(reader, iso, written.msOfDay)) return Outcome::NotThisForm;
        return ReadZone(reader, written.zoneMinutes);
    }
    for (const char timeSep : FallbackTimeSeps(settings)) {
        TextReader attempt = reader;
        const Outcome outcome = ReadAfterDate(attempt, LocaleTimeForm(settings, timeSep), written);
        if (outcome != Outcome::NotThisForm) return outcome;
    }
    return Outcome::NotThisForm;
}

// The readings, first the locale's own; a later one is tried only when none
// before it reads the text, so it never changes what an earlier one gives.
Outcome ReadWrittenTime(std::string_view text, const TRegionalSettings& settings, WrittenTime& written) {
    Outcome outcome = ReadLocaleForm(text, settings.DateSep, settings.DateOrder,
                                     LocaleTimeForm(settings, settings.TimeSep), written);
    const bool isoDates = settings.DateSep == '-' && settings.DateOrder == TDateOrder::YearMonthDay;
    for (const char timeSep : FallbackTimeSeps(settings)) {
        if (outcome != Outcome::NotThisForm) return outcome;
        if (isoDates && timeSep == settings.TimeSep) continue;  // the locale's own reading
        outcome = ReadLocaleForm(text, '-', TDateOrder::YearMonthDay, LocaleTimeForm(settings, timeSep), written);
    }
    if (outcome != Outcome::NotThisForm) return outcome;
    return ReadYearFirstForm(text, settings, written);
}

// The Beijing serial value of a written time: a time in another zone is moved
// by the difference of the offsets, and must then still lie in years 1 to 9999.
std::optional<TDateTime> BeijingSerial(const WrittenTime& written) {
    if (!written.zoneMinutes) return CombineDayAndTime(written.dayNumber, TimeFraction(written.msOfDay));
    const std::int64_t shift = (BeijingOffsetSeconds / 60 - *written.zoneMinutes) * std::int64_t{60000};
    const std::int64_t ms = written.dayNumber * kMsPerDay + written.msOfDay + shift;
    const std::int64_t day = FloorDiv(ms, kMsPerDay);
    if (day < DayNumber(1, 1, 1) || day > DayNumber(9999, 12, 31)) return std::nullopt;
    return CombineDayAndTime(day, TimeFraction(ms - day * kMsPerDay));
}

// ---- writing numbers -----------------------------------------------------------

std::string WholeNumberText(long double value) {
    // |value| < 1e15 here, so it fits in an int64 exactly.
    auto n = static_cast<std::int64_t>(value);
    if (n == 0) return "0";
    const bool negative = n < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    while (magnitude != 0) {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative) *--p = '-';
    return std::string(p, end);
}

long double PowerOfTen(int exponent) {
    long double result = 1.0L;
    long double base = 10.0L;
    for (unsigned e = static_cast<unsigned>(exponent); e != 0;) {
        if (e & 1U) result *= base;
        e >>= 1;
        if (e != 0) base *= base;
    }
    return result;
}

// 15 significant digits for the values that are not whole numbers below 1e15:
// fixed notation for exponents -5 to 14, else d.ddddE+xx, trailing zeros dropped.
std::string GeneralFormatText(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    std::string text = value < 0 ? "-" : "";
    long double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    auto scaleTo15Digits = [&](int e) {
        const int shift = 14 - e;
        const long double scaled = shift >= 0 ? magnitude * PowerOfTen(shift) : magnitude / PowerOfTen(-shift);
        return static_cast<std::uint64_t>(std::nearbyint(scaled));
    };
    std::uint64_t digits = scaleTo15Digits(exponent);
    if (digits >= 1000000000000000ULL) digits = scaleTo15Digits(++exponent);
    if (digits < 100000000000000ULL) digits = scaleTo15Digits(--exponent);
    std::string significant = std::to_string(digits);  // 15 digits
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += significant;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (significant.size() <= whole) {
                text += significant;
                text.append(whole - significant.size(), '0');
            } else {
                text += significant.substr(0, whole);
                text += '.';
                text += significant.substr(whole);
            }
        }
        return text;
    }
    text += significant.substr(0, 1);
    if (significant.size() > 1) text += '.' + significant.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const std::string expDigits = std::to_string(std::abs(exponent));
    if (expDigits.size() < 2) text += '0';
    text += expDigits;
    return text;
}

}  // namespace

// ---- calendar ------------------------------------------------------------------

TDateTime EncodeDate(int year, int month, int day) {
    if (!IsValidDate(year, month, day)) {
        throw EConvertError(FormatMessage("'%s' is not a valid date",
                                          std::to_string(year) + "-" + std::to_string(month) + "-" +
                                              std::to_string(day)));
    }
    return static_cast<double>(DayNumber(year, month, day));
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999) {
        throw EConvertError(FormatMessage("'%s' is not a valid time",
                                          std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                                              std::to_string(second) + "." + std::to_string(millisecond)));
    }
    return TimeFraction(((hour * 60LL + minute) * 60 + second) * 1000 + millisecond);
}

// ---- the clock -------------------------------------------------------------------

void SetClock(UnixMillisecondsClock clock) {
    std::lock_guard lock(gClockMutex);
    gClock = std::move(clock);
}

std::int64_t ReadUnixMilliseconds() {
    {
        std::lock_guard lock(gClockMutex);
        if (gClock) return gClock();
    }
    return SystemUnixMilliseconds();
}

TDateTime Now() {
    const std::int64_t ms = ReadUnixMilliseconds() + BeijingOffsetSeconds * 1000LL;
    const std::int64_t days = FloorDiv(ms, kMsPerDay);  // since 1970-01-01
    return CombineDayAndTime(days + UnixEpochSerial, TimeFraction(ms - days * kMsPerDay));
}

// ---- text forms ------------------------------------------------------------------

namespace {

// The "yyyy-mm-dd hh:nn" text of a Beijing minute and the time separator
// after it: everything but the seconds.
constexpr std::size_t kMinuteTextBytes = 17;

// Stamps in a log mostly share their day with the one before: the date text
// of the last day written is kept.
void WriteDateText(std::int64_t days, char* out) {
    thread_local std::int64_t lastDay = std::numeric_limits<std::int64_t>::min();
    thread_local char lastDate[10];
    if (days != lastDay) {
        const detail::CivilDate date = detail::CivilFromDays(days);
        const auto year = static_cast<unsigned>(date.year);
        WriteTwoDigits(lastDate, year / 100);
        WriteTwoDigits(lastDate + 2, year % 100);
        lastDate[4] = '-';
        WriteTwoDigits(lastDate + 5, date.month);
        lastDate[7] = '-';
        WriteTwoDigits(lastDate + 8, date.day);
        lastDay = days;
    }
    std::memcpy(out, lastDate, 10);
}

// Kept out of line: it runs once a minute of stamps, and inlined it would make
// every call save the registers it needs.
[[gnu::noinline]] void WriteMinuteText(std::int64_t minute, char timeSep, char* out) {
    constexpr std::int64_t kMinutesPerDay = SecondsPerDay / 60;
    const std::int64_t days = FloorDiv(minute, kMinutesPerDay);
    WriteDateText(days, out);
    const auto minuteOfDay = static_cast<unsigned>(minute - days * kMinutesPerDay);
    out[10] = ' ';
    WriteTwoDigits(out + 11, minuteOfDay / 60);
    out[13] = timeSep;
    WriteTwoDigits(out + 14, minuteOfDay % 60);
    out[16] = timeSep;
}

// Seconds are shifted by this multiple of 60, beyond the year 1, so that
// minutes come from an unsigned division (cheaper than a floored one).
constexpr std::int64_t kMinuteBias = std::int64_t{60} * 100'000'000'000;

}  // namespace

void detail::WriteBeijingSecondsText(std::int64_t beijingSeconds, char timeSep, char* out) {
    // Most stamps also share their minute with the one before, and then only
    // the seconds are written.
    thread_local std::uint64_t lastMinute = 0;  // biased; 0 is before the year 1
    thread_local char lastTimeSep = 0;
    thread_local char lastText[kMinuteTextBytes];
    const auto biased = static_cast<std::uint64_t>(beijingSeconds + kMinuteBias);
    const std::uint64_t minute = biased / 60;
    if (minute != lastMinute || timeSep != lastTimeSep) {
        WriteMinuteText(static_cast<std::int64_t>(minute) - kMinuteBias / 60, timeSep, lastText);
        lastMinute = minute;
        lastTimeSep = timeSep;
    }
    std::memcpy(out, lastText, kMinuteTextBytes);
    WriteTwoDigits(out + kMinuteTextBytes, static_cast<unsigned>(biased - minute * 60));
}

std::string FormatDateTime(std::string_view pattern, TDateTime serial, const TRegionalSettings& settings) {
    detail::FloatFaultCheck faults;
    const DecodedSerial decoded = DecodeSerial(serial);
    const detail::CivilDate date = detail::CivilFromDays(decoded.dayNumber - UnixEpochSerial);
    faults.Check();
    const auto hour = static_cast<unsigned>(decoded.msOfDay / 3600000);
    const auto minute = static_cast<unsigned>(decoded.msOfDay / 60000 % 60);
    const auto second = static_cast<unsigned>(decoded.msOfDay % 60000 / 1000);

    std::string text;
    text.reserve(pattern.size() + 4);
    auto number = [&text](std::int64_t value, std::size_t width) {
        std::string digits = std::to_string(value);
        if (digits.size() < width) text.append(width - digits.size(), '0');
        text += digits;
    };
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
        switch (letter) {
            case 'y': number(run <= 2 ? date.year % 100 : date.year, run <= 2 ? 2 : 4); break;
            case 'm': number(afterHour ? minute : date.month, run >= 2 ? 2 : 1); break;
            case 'd': number(date.day, run >= 2 ? 2 : 1); break;
            case 'h': number(hour, run >= 2 ? 2 : 1); break;
            case 'n': number(minute, run >= 2 ? 2 : 1); break;
            case 's': number(second, run >= 2 ? 2 : 1); break;
            case ':': text.append(run, settings.TimeSep); break;
            default: text.append(run, letter); break;
        }
        if (letter == 'h') afterHour = true;
        else if (letter == 'y' || letter == 'd' || letter == 'm') afterHour = false;
        i += run;
    }
    return text;
}

long double StrToFloat(std::string_view text, const TRegionalSettings& settings) {
    auto fail = [&]() { return EConvertError(FormatMessage(messages::kNotAFloat, text)); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The digits before and after the separator, as one run of digits.
    std::string_view wholeDigits, fractionDigits;
    const std::size_t wholeBegin = i;
    while (i < n && isDigit(text[i])) ++i;
    wholeDigits = text.substr(wholeBegin, i - wholeBegin);
    bool readMantissa = !wholeDigits.empty();
    if (i < n && text[i] == settings.DecimalSep) {
        const std::size_t fractionBegin = ++i;
        while (i < n && isDigit(text[i])) ++i;
        fractionDigits = text.substr(fractionBegin, i - fractionBegin);
        readMantissa = true;
    }
    if (!readMantissa) throw fail();

    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        for (; i < n && exponent < 500 && isDigit(text[i]); ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) throw fail();

    // Trailing zeros only move the decimal point: dropping them keeps the
    // digits few enough to be exact, so 1.000...0 stays exactly 1.
    long long scale = exponent - static_cast<long long>(fractionDigits.size());
    while (!fractionDigits.empty() && fractionDigits.back() == '0') {
        fractionDigits.remove_suffix(1);
        ++scale;
    }
    if (fractionDigits.empty()) {
        while (!wholeDigits.empty() && wholeDigits.back() == '0') {
            wholeDigits.remove_suffix(1);
            ++scale;
        }
    }
    long double value = 0.0L;
    const auto significantWhole = wholeDigits.find_first_not_of('0');
    const std::size_t significantDigits =
        fractionDigits.size() + (significantWhole == std::string_view::npos ? 0 : wholeDigits.size() - significantWhole);
    if (significantDigits <= 19 && scale >= -27 && scale <= 27) {
        // Digit by digit, then one exact power of ten: exact digits and an exact
        // power give the nearest extended value.
        for (const std::string_view digits : {wholeDigits, fractionDigits}) {
            for (const char digit : digits) value = value * 10 + (digit - '0');
        }
        if (scale > 0) value *= PowerOfTen(static_cast<int>(scale));
        if (scale < 0) value /= PowerOfTen(static_cast<int>(-scale));
    } else {
        // More digits or a larger power than extended holds exactly: rounded
        // once from the exact value, so that the truncation of 1.000...01 or
        // of 0.999...9 keeps the whole part the text writes.
        std::string digits;
        digits.reserve(wholeDigits.size() + fractionDigits.size());
        digits.append(wholeDigits).append(fractionDigits);
        value = detail::DecimalToExtended(digits, scale);
    }
    if (std::isinf(value)) throw fail();
    return negative ? -value : value;
}

TDateTime StrToDateTime(std::string_view text, const TRegionalSettings& settings) {
    WrittenTime written;
    if (ReadWrittenTime(text, settings, written) == Outcome::Read) {
        if (const std::optional<TDateTime> serial = BeijingSerial(written)) return *serial;
    }
    throw EConvertError(FormatMessage(messages::kNotADateTime, text));
}

std::string FloatToStr(long double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15L) {
        return WholeNumberText(value);
    }
    return GeneralFormatText(value);
}

// ---- the conversions -------------------------------------------------------------

TDateTime BeijingSecondsToSerial(long double beijingSeconds) {
    detail::FloatFaultCheck faults;
    if (!(std::fabs(beijingSeconds) < 1e15L)) throw EInvalidOp(std::string(messages::kInvalidOp));
    constexpr long double kFirstSecondOfDayZero = -static_cast<long double>(UnixEpochSerial) * SecondsPerDay;
    TDateTime serial;
    if (beijingSeconds >= kFirstSecondOfDayZero) {
        const long double days = beijingSeconds * OneSecondInDays;
        serial = static_cast<double>(days + UnixEpochSerial);
    } else {
        // Before 1899-12-30 a serial value reads its fraction forward from the
        // day's midnight, which the linear form above does not give.
        const auto seconds = static_cast<std::int64_t>(beijingSeconds);
        const std::int64_t days = FloorDiv(seconds, SecondsPerDay);
        serial = CombineDayAndTime(days + UnixEpochSerial, TimeFraction((seconds - days * SecondsPerDay) * 1000));
    }
    faults.Check();
    return serial;
}

double SerialToUnixSeconds(TDateTime serial) {
    const DecodedSerial decoded = DecodeSerial(serial);
    const std::int64_t beijingSeconds =
        (decoded.dayNumber - UnixEpochSerial) * SecondsPerDay + decoded.msOfDay / 1000;
    return static_cast<double>(beijingSeconds - BeijingOffsetSeconds);
}

std::string UnixTextToBeijingText(std::string_view text) {
    detail::FloatFaultCheck faults;
    const long double whole = std::trunc(StrToFloat(text));
    if (!(whole >= MinUnixSeconds && whole <= MaxUnixSeconds)) {
        throw EConvertError(FormatMessage(messages::kOutsideUnixRange, text));
    }
    const auto unixSeconds = static_cast<std::int64_t>(whole);
    const TDateTime serial = BeijingSecondsToSerial(static_cast<long double>(unixSeconds + BeijingOffsetSeconds));
    std::string result = FormatDateTime(DateTimePattern, serial);
    faults.Check();
    return result;
}

std::string BeijingTextToUnixText(std::string_view text) {
    return FloatToStr(SerialToUnixSeconds(StrToDateTime(text, RegionalSettings())));
}

}  // namespace tavrolin
