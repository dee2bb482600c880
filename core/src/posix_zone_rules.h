#pragma once
// The rules of a POSIX TZ string ("EST5EDT,M3.2.0,M11.1.0"), as a zone file
// of the system's database ends with them for the times after its last
// transition: standard time, and summer time between two days of each year.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavrolin::detail {

class PosixZoneRules {
public:
    // The rules of `text`; empty unless it is a whole TZ string of the form
    // std offset [dst [offset] ,start[/time],end[/time]].
    static std::optional<PosixZoneRules> Parse(std::string_view text);

    // The offset from UTC at Unix time `t` and the stretch of time around it
    // that keeps that offset: begin <= t < end, within a year or two of t
    // when the rules have summer time, else the whole range of int64.
    struct Span {
        std::int64_t begin;
        std::int64_t end;
        int offsetSeconds;
    };
    // For |t| up to about 2^59 (years far beyond any the zone is asked for).
    Span SpanAt(std::int64_t t) const;

    // A day of the year as a rule gives it: Jn (1-365, no February 29), n
    // (0-365) or Mm.w.d (weekday d of week w of month m, 5 the last).
    struct Day {
        enum Kind { Julian, Zero, Month } kind = Month;
        int number = 0;  // n; or the month
        int week = 0;
        int weekday = 0;
        std::int64_t DaysSinceEpoch(std::int64_t year) const;
    };

private:
    // The Unix time of the change from `fromOffset` on the given rule in `year`.
    std::int64_t ChangeAt(std::int64_t year, const Day& day, int time, int fromOffset) const;

    int standard_ = 0;  // east of UTC, in seconds
    bool hasSummer_ = false;
    int summer_ = 0;
    Day start_, end_;
    int startTime_ = 7200, endTime_ = 7200;  // seconds after the day's local midnight
};

}  // namespace tavrolin::detail
