// The rules of a POSIX TZ string: parsing, and the offset at a time.

#include "posix_zone_rules.h"

#include <algorithm>
#include <array>
#include <limits>

#include "tavrolin/detail/civil.h"

namespace tavrolin::detail {

namespace {

constexpr std::int64_t kDay = 86400;

// Integer division in C++ rounds toward zero, which would put times before 1970 on the wrong day.
// FloorDivide(-1, 86400) gives -1, the last day of 1969, where plain division gives 0.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the text once, left to right. A step that fails partway does not go back, so the parse
// must be given up then; only a failed Take leaves the position as it was.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}
    bool AtEnd() const { return pos_ == text_.size(); }
    // The NUL at the end is no letter, digit or sign, so the loops below stop there without a
    // bounds check of their own.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    // Up to `maxDigits` digits, at least one, at most `limit`.
    bool Number(int maxDigits, int limit, int& value) {
        value = 0;
        int count = 0;
        // Digits past maxDigits stay unread and fail whatever is expected next: in "M123." the
        // month reads as 12, then the '.' meets the 3.
        while (count < maxDigits && IsDigit(Peek())) {
            value = value * 10 + (text_[pos_++] - '0');
            ++count;
        }
        return count > 0 && value <= limit;
    }
    // A zone's abbreviation: three or more letters, or <...> of letters,
    // digits and signs.
    bool Name() {
        std::size_t count = 0;
        if (Take('<')) {
            while (IsLetter(Peek()) || IsDigit(Peek()) || Peek() == '+' || Peek() == '-') {
                ++pos_;
                ++count;
            }
            // The brackets are not counted: "<+03>" has just the three characters needed.
            return count >= 3 && Take('>');
        }
        while (IsLetter(Peek())) {
            ++pos_;
            ++count;
        }
        return count >= 3;
    }
    // [+-]h[h[h]][:mm[:ss]] in seconds; hours up to `maxHours`.
    bool Duration(int maxHours, int& seconds) {
        const int sign = Take('-') ? -1 : (Take('+'), 1);
        int hours = 0, minutes = 0, secs = 0;
        // The limit is on the hours alone, so 24:59:59 passes with a maxHours of 24.
        if (!Number(maxHours >= 100 ? 3 : 2, maxHours, hours)) return false;
        if (Take(':')) {
            if (!Number(2, 59, minutes)) return false;
            if (Take(':') && !Number(2, 59, secs)) return false;
        }
        seconds = sign * (hours * 3600 + minutes * 60 + secs);
        return true;
    }
    bool Rule(PosixZoneRules::Day& day, int& time) {
        if (Take('J')) {
            day.kind = PosixZoneRules::Day::Julian;
            if (!Number(3, 365, day.number) || day.number < 1) return false;
        } else if (Take('M')) {
            day.kind = PosixZoneRules::Day::Month;
            if (!Number(2, 12, day.number) || day.number < 1 || !Take('.') || !Number(1, 5, day.week) || day.week < 1 ||
                !Take('.') || !Number(1, 6, day.weekday)) {
                return false;
            }
        } else {
            day.kind = PosixZoneRules::Day::Zero;
            if (!Number(3, 365, day.number)) return false;
        }
        // 02:00 when no time is given. A given time may be negative or longer than a day: "/-1" is
        // 23:00 of the day before.
        time = 7200;
        return !Take('/') || Duration(167, time);
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

std::int64_t PosixZoneRules::Day::DaysSinceEpoch(std::int64_t year) const {
    const std::int64_t january1 = DaysFromCivil(year, 1, 1);
    switch (kind) {
    case Julian: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        // Day 60 is March 1 in every year: 59 days after January 1 in a common year, 60 in a leap
        // year.
        return january1 + number - 1 + (leap && number >= 60 ? 1 : 0);
    }
    case Zero: return january1 + number;
    case Month: break;
    }
    const auto month = static_cast<unsigned>(number);
    const std::int64_t first = DaysFromCivil(year, month, 1);
    // The first day after the month, which the loop below must stay under.
    const std::int64_t next = month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, month + 1, 1);
    const std::int64_t firstWeekday = FloorDivide(first + 4, 7) * -7 + first + 4;  // 1970-01-01 was a Thursday
    // The first such weekday of the month, then whole weeks. For M3.2.0 in 2024, March 1 is a
    // Friday (5), so (0 - 5 + 7) % 7 = 2 gives March 3, and one week more March 10. Week 5 can
    // overshoot: M10.5.0 lands on November 3 and is taken back to October 27.
    std::int64_t day = first + (weekday - firstWeekday + 7) % 7 + std::int64_t{week - 1} * 7;
    while (day >= next) day -= 7;
    return day;
}

std::optional<PosixZoneRules> PosixZoneRules::Parse(std::string_view text) {
    Cursor cursor(text);
    PosixZoneRules rules;
    int west = 0;
    if (!cursor.Name() || !cursor.Duration(24, west)) return std::nullopt;
    // The string counts hours west of UTC as positive, the fields count east: "EST5" is stored as
    // -18000.
    rules.standard_ = -west;
    if (cursor.AtEnd()) return rules;
    if (!cursor.Name()) return std::nullopt;
    rules.hasSummer_ = true;
    rules.summer_ = rules.standard_ + 3600;
    if (cursor.Peek() != ',') {
        if (!cursor.Duration(24, west)) return std::nullopt;
        rules.summer_ = -west;
    }
    // Without its days the summer time is the system's guess: not taken.
    if (!cursor.Take(',') || !cursor.Rule(rules.start_, rules.startTime_) || !cursor.Take(',') ||
        !cursor.Rule(rules.end_, rules.endTime_) || !cursor.AtEnd()) {
        return std::nullopt;
    }
    return rules;
}

std::int64_t PosixZoneRules::ChangeAt(std::int64_t year, const Day& day, int time, int fromOffset) const {
    // The rule's time is on the local clock as it runs before the change, hence the old offset:
    // 02:00 at -18000 is 07:00 UTC.
    return day.DaysSinceEpoch(year) * kDay + time - fromOffset;
}

PosixZoneRules::Span PosixZoneRules::SpanAt(std::int64_t t) const {
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    if (!hasSummer_) return {kMin, kMax, standard_};
    // The changes of the years around t's, in order; the last one at or
    // before t gives the offset. A run of changes to one offset is one span.
    struct Change {
        std::int64_t at;
        int offset;
    };
    std::array<Change, 8> changes;
    const std::int64_t year = CivilFromDays(FloorDivide(t, kDay)).year;
    // From last year to two years ahead, so that changes lie on both sides of t even when it is
    // close to a new year.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::int64_t y = year - 1 + static_cast<std::int64_t>(i);
        changes[2 * i] = {ChangeAt(y, start_, startTime_, standard_), summer_};
        changes[2 * i + 1] = {ChangeAt(y, end_, endTime_, summer_), standard_};
    }
    // Where summer spans the new year, a year's end comes before its start, so the pairs are out
    // of order. Changes at the same instant keep their listed order, and the last of them wins.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) { return a.at < b.at; });
    int at = -1;
    while (at + 1 < static_cast<int>(changes.size()) && changes[at + 1].at <= t) ++at;
    if (at < 0) {
        // Not reached for the rules of a real zone: t is after last year's changes.
        return {t, std::max(changes[0].at, t + 1), changes[0].offset == summer_ ? standard_ : summer_};
    }
    // The end is provisional: it keeps t inside the span if no later change has another offset.
    Span span{changes[at].at, t + 1, changes[at].offset};
    for (int i = at; i > 0 && changes[i - 1].offset == span.offsetSeconds; --i) span.begin = changes[i - 1].at;
    for (std::size_t i = at + 1; i < changes.size(); ++i) {
        if (changes[i].offset != span.offsetSeconds) {
            span.end = changes[i].at;
            break;
        }
    }
    return span;
}

}  // namespace tavrolin::detail
