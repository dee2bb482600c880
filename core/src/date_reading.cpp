// Reading date-time texts: the locale's forms, then the year-first, ISO 8601
// and Chinese forms, with an optional zone.
#include <optional>
#include <string>

#include "calendar.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"

namespace tavrolin {

using namespace detail;

namespace {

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
    msOfDay = MsOfDay(hour, minute, second, millisecond);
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
    return SerialFromMs(ms);
}

}  // namespace

TDateTime StrToDateTime(std::string_view text, const TRegionalSettings& settings) {
    WrittenTime written;
    if (ReadWrittenTime(text, settings, written) == Outcome::Read) {
        if (const std::optional<TDateTime> serial = BeijingSerial(written)) return *serial;
    }
    throw EConvertError(FormatMessage(messages::kNotADateTime, text));
}

}  // namespace tavrolin
