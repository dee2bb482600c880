// Reading date-time texts. The forms a text may take are rows of patterns,
// tried in a fixed order; the first that reads the text gives its value. A
// new form is one more row.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "calendar.h"
#include "tavrolin/datetime.h"
#include "tavrolin/detail/digits.h"
#include "tavrolin/errors.h"

namespace tavrolin {

using namespace detail;

namespace {

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
char FoldCase(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Pasted texts come from spreadsheets and input methods: a tab, a no-break or
// ideographic space stands for a space, and full-width ASCII (１５：００) for
// its ASCII form.
std::string Normalize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        const auto b1 = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        const auto b2 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0U;
        if (b0 == '\t') {
            out += ' ';
        } else if (b0 == 0xC2 && b1 == 0xA0) {  // U+00A0
            out += ' ';
            i += 1;
        } else if ((b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) || (b0 == 0xE2 && b1 == 0x80 && b2 == 0xAF)) {
            out += ' ';  // U+3000, U+202F
            i += 2;
        } else if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {  // U+FF01..U+FF3F
            out += static_cast<char>(b2 - 0x81 + 0x21);
            i += 2;
        } else if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {  // U+FF40..U+FF5E
            out += static_cast<char>(b2 - 0x80 + 0x60);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A stamp copied with its brackets: the inside is read, what follows the
// closing bracket is not looked at.
std::string_view InsideBrackets(std::string_view text) {
    const std::size_t open = text.find_first_not_of(' ');
    if (open == std::string_view::npos || text[open] != '[') return text;
    const std::size_t close = text.find(']', open);
    return close == std::string_view::npos ? text : text.substr(open + 1, close - open - 1);
}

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
    bool OnlySpacesLeft() const { return text_.find_first_not_of(' ', pos_) == std::string_view::npos; }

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

    // Exactly `count` digits here, no spaces before.
    bool ReadDigits(int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (!IsDigit(Peek())) return false;
            value = value * 10 + (text_[pos_++] - '0');
        }
        return true;
    }

    // Spaces, then `literal` compared without regard to ASCII case.
    bool Take(std::string_view literal) {
        SkipSpaces();
        if (literal.empty() || text_.size() - pos_ < literal.size()) return false;
        for (std::size_t i = 0; i < literal.size(); ++i) {
            if (FoldCase(text_[pos_ + i]) != FoldCase(literal[i])) return false;
        }
        pos_ += literal.size();
        return true;
    }
    bool Take(char c) { return Take(std::string_view(&c, 1)); }

    // Spaces, then `word` (ASCII case ignored) not followed by a letter.
    bool TakeWord(std::string_view word) {
        TextReader ahead = *this;
        if (!ahead.Take(word) || IsAsciiLetter(ahead.Peek())) return false;
        *this = ahead;
        return true;
    }

    // The ASCII letters from here (no spaces skipped).
    std::string_view Letters() const {
        std::size_t end = pos_;
        while (end < text_.size() && IsAsciiLetter(text_[end])) ++end;
        return text_.substr(pos_, end - pos_);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A marker ending in a letter must not run on into a word ("AMT" is no "AM").
bool TakeMarkerText(TextReader& reader, std::string_view marker) {
    if (marker.empty()) return false;
    return IsAsciiLetter(marker.back()) ? reader.TakeWord(marker) : reader.Take(marker);
}

// "a.m." and "p.m." in any case, with or without the dots and a space between
// the letters: 0 for before noon, 12 for after noon, -1 for none.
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

// 0 for before noon, 12 for after noon, -1 without a marker: the locale's,
// a.m./p.m. in their written forms, and the Chinese 上午/下午 everywhere.
int TakeMarker(TextReader& reader, const TRegionalSettings& settings) {
    if (const int offset = TakeLetterMarker(reader); offset >= 0) return offset;
    if (TakeMarkerText(reader, settings.AmMarker) || reader.Take("上午")) return 0;
    if (TakeMarkerText(reader, settings.PmMarker) || reader.Take("下午")) return 12;
    return -1;
}

// A part of a second after the seconds: '.' or ',' right before it, or the
// locale's decimal separator. Any number of digits; the first three are kept
// as milliseconds, and `beyondSecond` tells whether anything but zeros was
// written. A separator without digits ends the time when a space follows it
// ("15:00:00, INFO"), and fails it otherwise ("15:00:00.", "15:00:00.Z").
bool ReadFraction(TextReader& reader, const TRegionalSettings& settings, int& millisecond, bool& beyondSecond) {
    TextReader ahead = reader;
    if (reader.Peek() == '.' || reader.Peek() == ',') {
        ahead.Skip(1);
    } else {
        ahead.SkipSpaces();
        if (ahead.Peek() != settings.DecimalSep) return true;
        ahead.Skip(1);
        ahead.SkipSpaces();
    }
    if (!IsDigit(ahead.Peek())) return ahead.Peek() == ' ' && !ahead.OnlySpacesLeft();
    int digits = 0;
    for (; IsDigit(ahead.Peek()); ahead.Skip(1), ++digits) {
        if (digits < 3) millisecond = millisecond * 10 + (ahead.Peek() - '0');
        if (ahead.Peek() != '0') beyondSecond = true;
    }
    for (; digits < 3; ++digits) millisecond *= 10;
    reader = ahead;
    return true;
}

// The parts of a time of day as written.
struct TimeOfDay {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    bool beyondSecond = false;  // a part of a second other than zero
    int marker = -1;            // 0 before noon, 12 after, -1 none
};

// Milliseconds since midnight, 86400000 for the end of the day (24:00:00),
// or nothing for a time that does not exist (leap seconds included).
std::optional<std::int64_t> MsOfTime(TimeOfDay t) {
    if (t.marker >= 0) {
        if (t.hour < 1 || t.hour > 12) return std::nullopt;
        t.hour = t.hour % 12 + t.marker;
    }
    if (t.minute > 59 || t.second > 59) return std::nullopt;
    if (t.hour == 24 && t.marker < 0 && t.minute == 0 && t.second == 0 && !t.beyondSecond) return kMsPerDay;
    if (t.hour > 23) return std::nullopt;
    return MsOfDay(t.hour, t.minute, t.second, t.millisecond);
}

// The Chinese clock words after the hour: 15时00分00秒, 15点30分, 3点半, 3点.
void ReadChineseClockWords(TextReader& reader, TimeOfDay& t) {
    if (reader.Take("半")) {
        t.minute = 30;
        return;
    }
    TextReader ahead = reader;
    if (!ahead.ReadNumber(t.minute)) return;
    reader = ahead;
    if (!reader.Take("分")) return;
    ahead = reader;
    if (!ahead.ReadNumber(t.second)) return;
    reader = ahead;
    reader.Take("秒");
}

// A time of day: an optional marker, the hour, then ':' or the locale's time
// separator and the minute (and the second with its fraction), or Chinese
// clock words; a marker may follow instead.
bool ReadTime(TextReader& reader, const TRegionalSettings& settings, std::int64_t& msOfDay) {
    TimeOfDay t;
    t.marker = TakeMarker(reader, settings);
    if (!reader.ReadNumber(t.hour)) return false;
    reader.SkipSpaces();
    const char sep = reader.Peek();
    if (sep == ':' || sep == settings.TimeSep) {
        reader.Skip(1);
        if (!reader.ReadNumber(t.minute)) return false;
        if (reader.Take(sep)) {
            if (!reader.ReadNumber(t.second)) return false;
            if (!ReadFraction(reader, settings, t.millisecond, t.beyondSecond)) return false;
        }
    } else if (reader.Take("时") || reader.Take("点")) {
        ReadChineseClockWords(reader, t);
    } else {
        return false;
    }
    if (t.marker < 0) t.marker = TakeMarker(reader, settings);
    const std::optional<std::int64_t> ms = MsOfTime(t);
    if (!ms) return false;
    msOfDay = *ms;
    return true;
}

// How far a reading got: a text it reads, one it does not (another form may),
// or one that names a zone wrongly, which no form may take.
enum class Outcome { Read, NotThisForm, Invalid };

constexpr int kMaxZoneMinutes = 14 * 60;

// Zone abbreviations, each a fixed offset in minutes. CST is Beijing's own
// (China Standard Time). Those that name zones far apart (BST: British or
// Bangladesh; CDT: Central or China Daylight ...) are refused rather than
// guessed.
struct ZoneName {
    std::string_view name;
    std::optional<int> minutes;  // none: ambiguous
};

constexpr std::array kZoneNames{
    ZoneName{"UT", 0},       ZoneName{"WET", 0},      ZoneName{"WEST", 60},    ZoneName{"CET", 60},
    ZoneName{"CEST", 120},   ZoneName{"EET", 120},    ZoneName{"EEST", 180},   ZoneName{"MSK", 180},
    ZoneName{"IST", 330},    ZoneName{"SGT", 480},    ZoneName{"HKT", 480},    ZoneName{"CST", 480},
    ZoneName{"AWST", 480},   ZoneName{"JST", 540},    ZoneName{"KST", 540},    ZoneName{"ACST", 570},
    ZoneName{"AEST", 600},   ZoneName{"AEDT", 660},   ZoneName{"NZST", 720},   ZoneName{"NZDT", 780},
    ZoneName{"HST", -600},   ZoneName{"AKST", -540},  ZoneName{"AKDT", -480},  ZoneName{"PST", -480},
    ZoneName{"PDT", -420},   ZoneName{"MST", -420},   ZoneName{"MDT", -360},   ZoneName{"EST", -300},
    ZoneName{"EDT", -240},   ZoneName{"BST", std::nullopt}, ZoneName{"CDT", std::nullopt},
    ZoneName{"AST", std::nullopt}, ZoneName{"ADT", std::nullopt}, ZoneName{"GST", std::nullopt},
    ZoneName{"SST", std::nullopt},
};

// Two digits, the width an offset's minutes (and a bare offset's hours) take.
bool ReadTwoDigits(TextReader& reader, int& value) { return reader.ReadDigits(2, value); }

// +hh:mm, +hhmm or +hh, or the same with '-', from -14:00 to +14:00, at a sign
// that a digit follows. After UTC or GMT the hours may be one digit (UTC+8).
Outcome ReadNumericZone(TextReader& reader, bool afterName, std::optional<int>& zoneMinutes) {
    const int sign = reader.Peek() == '-' ? -1 : 1;
    reader.Skip(1);
    int hours = 0, minutes = 0;
    const bool oneDigit = afterName && IsDigit(reader.Peek()) && !IsDigit(reader.Peek(1));
    if (oneDigit) {
        hours = reader.Peek() - '0';
        reader.Skip(1);
    } else if (!ReadTwoDigits(reader, hours)) {
        return Outcome::Invalid;
    }
    if (reader.Peek() == ':') {
        reader.Skip(1);
        if (!ReadTwoDigits(reader, minutes)) return Outcome::Invalid;
    } else if (!oneDigit && IsDigit(reader.Peek()) && !ReadTwoDigits(reader, minutes)) {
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
// offset, as in GMT+0800 or UTC+8), a numeric offset, or an abbreviation of
// the table in capitals. Without a zone nothing is taken: other words after a
// time (INFO, WARN ...) are not a zone.
Outcome ReadZone(TextReader& reader, std::optional<int>& zoneMinutes) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    Outcome outcome = Outcome::Read;
    if (ahead.TakeWord("z")) {
        zoneMinutes = 0;
    } else if (ahead.TakeWord("utc") || ahead.TakeWord("gmt")) {
        zoneMinutes = 0;
        TextReader offset = ahead;
        offset.SkipSpaces();
        if (AtSignedDigit(offset)) {
            outcome = ReadNumericZone(offset, true, zoneMinutes);
            ahead = offset;
        }
    } else if (AtSignedDigit(ahead)) {
        outcome = ReadNumericZone(ahead, false, zoneMinutes);
    } else {
        const std::string_view word = ahead.Letters();
        const auto* const zone = std::find_if(kZoneNames.begin(), kZoneNames.end(),
                                              [&](const ZoneName& z) { return z.name == word; });
        if (zone == kZoneNames.end()) return Outcome::Read;  // no zone
        ahead.Skip(word.size());
        if (!zone->minutes) return Outcome::Invalid;
        zoneMinutes = *zone->minutes;
    }
    reader = ahead;
    return outcome;
}

// English month and weekday names, full or cut to three letters (and Sept).
constexpr std::array<std::string_view, 12> kMonthNames{
    "january", "february", "march", "april", "may", "june", "july", "august", "september", "october", "november",
    "december"};
constexpr std::array<std::string_view, 7> kWeekdayNames{"monday", "tuesday", "wednesday", "thursday", "friday",
                                                          "saturday", "sunday"};

// The index of the name `word` is (whole, or its first three letters), or -1.
template <std::size_t N>
int NameIndex(std::string_view word, const std::array<std::string_view, N>& names) {
    std::string folded(word);
    for (char& c : folded) c = FoldCase(c);
    for (std::size_t i = 0; i < N; ++i) {
        if (folded == names[i] || folded == names[i].substr(0, 3)) return static_cast<int>(i);
    }
    return folded == "sept" ? 8 : -1;
}

bool ReadMonthName(TextReader& reader, int& month) {
    reader.SkipSpaces();
    const std::string_view word = reader.Letters();
    const int index = NameIndex(word, kMonthNames);
    if (index < 0) return false;
    reader.Skip(word.size());
    if (reader.Peek() == '.') reader.Skip(1);
    month = index + 1;
    return true;
}

// A weekday name, if there is one, and a comma after it. The name is not
// checked against the date.
void SkipWeekday(TextReader& reader) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    const std::string_view word = ahead.Letters();
    if (!word.empty() && NameIndex(word, kWeekdayNames) >= 0) {
        ahead.Skip(word.size());
        if (ahead.Peek() == '.') ahead.Skip(1);
    } else if (ahead.Take("星期") || ahead.Take("周") || ahead.Take("礼拜")) {
        bool named = false;
        for (const std::string_view day : {"一", "二", "三", "四", "五", "六", "日", "天"}) {
            if (ahead.Take(day)) {
                named = true;
                break;
            }
        }
        if (!named) return;
    } else {
        return;
    }
    ahead.Take(',');
    reader = ahead;
}

// A moment as a text writes it: a day, a time of day and, when the text names
// one, its clock's offset from UTC.
struct WrittenTime {
    std::int64_t dayNumber = 0;
    std::int64_t msOfDay = 0;  // 86400000 for 24:00:00
    std::optional<int> zoneMinutes;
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
// ignores what follows; one that does not must reach the end of the text.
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
        written = {dayNumber, msOfDay_, zoneMinutes_};
        return Outcome::Read;
    }

    // A time alone: a time on day 0. It may be followed by words, but not by
    // more numbers or signs, nor by anything when a form has read a date at
    // the start of the text (then the text was meant as that date).
    Outcome ReadTimeAlone(bool dateAtStart, WrittenTime& written) {
        if (!ReadTime(reader_, *settings_, msOfDay_)) return Outcome::NotThisForm;
        if (ReadZone(reader_, zoneMinutes_) == Outcome::Invalid) return Outcome::Invalid;
        reader_.SkipSpaces();
        const char next = reader_.Peek();
        const bool words = IsAsciiLetter(next) || static_cast<unsigned char>(next) >= 0x80;
        if (!reader_.AtEnd() && (dateAtStart || !words)) return Outcome::NotThisForm;
        written = {0, msOfDay_, zoneMinutes_};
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
                return ReadZone(reader_, zoneMinutes_);
            }
            case '!': {
                TextReader ahead = reader_;
                ahead.SkipSpaces();
                return IsDigit(ahead.Peek()) ? Outcome::NotThisForm : Outcome::Read;
            }
            case 'Z':
                if (!FinishFieldTime()) return Outcome::NotThisForm;
                return ReadZone(reader_, zoneMinutes_);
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
    std::optional<int> zoneMinutes_;
};

// The locale's own date forms, by its order: three numbers, then two (the
// current year).
constexpr std::string_view kLocaleForms[3][2] = {
    {"%d%/%m%/%y[%/]%t", "%d%/%m%t"},  // day-month-year
    {"%m%/%d%/%y[%/]%t", "%m%/%d%t"},  // month-day-year
    {"%y%/%m%/%d[%/]%t", "%m%/%d%t"},  // year-month-day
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
    "%Y-%m-%dT%T%Z",          // ISO 8601: 2010-02-22T15:00:00+08:00
    "%Y/%m/%d[/]%t",          // 2010/2/22 15:00
    "%Y.%m.%d[.]%t",          // 2010.02.22 15:00
    "%Y年%m月%d日%a%t",       // 2010年02月22日 星期一 15:00:00 CST
    "%a%b %d %T%Z %Y",        // date, Java: Mon Feb 22 15:00:00 CST 2010
    "%a%b %d[,] %Y%t",        // JavaScript: Mon Feb 22 2010 15:00:00 GMT+0800
    "%a%d %b %Y%t",           // RFC 2822: Mon, 22 Feb 2010 15:00:00 +0800
    "%d/%b/%Y:%T%Z",          // web server logs: 22/Feb/2010:15:00:00 +0800
    "%d-%b-%Y%t",             // 22-Feb-2010 15:00:00
    "%a%b %d %T%Z%!",         // syslog: Feb 22 15:00:00
    "%m月%d日%a%t",           // 2月22日 15:00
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

// The Beijing serial value of a written time: a time in another zone is moved
// by the difference of the offsets, 24:00:00 is the next day's midnight; the
// result must lie in years 1 to 9999.
std::optional<TDateTime> BeijingSerial(const WrittenTime& written) {
    if (!written.zoneMinutes && written.msOfDay < kMsPerDay) {
        return CombineDayAndTime(written.dayNumber, TimeFraction(written.msOfDay));
    }
    const std::int64_t shift = (BeijingOffsetSeconds / 60 - written.zoneMinutes.value_or(BeijingOffsetSeconds / 60)) *
                               std::int64_t{60000};
    const std::int64_t ms = written.dayNumber * kMsPerDay + written.msOfDay + shift;
    const std::int64_t day = FloorDiv(ms, kMsPerDay);
    if (day < DayNumber(1, 1, 1) || day > DayNumber(9999, 12, 31)) return std::nullopt;
    return SerialFromMs(ms);
}

}  // namespace

TDateTime StrToDateTime(std::string_view text, const TRegionalSettings& settings) {
    const std::string normalized = Normalize(text);
    WrittenTime written;
    if (ReadWrittenTime(InsideBrackets(normalized), settings, written) == Outcome::Read) {
        if (const std::optional<TDateTime> serial = BeijingSerial(written)) return *serial;
        throw EConvertError(FormatMessage(messages::kOutsideUnixRange, text));
    }
    throw EConvertError(FormatMessage(messages::kNotADateTime, text));
}

}  // namespace tavrolin
