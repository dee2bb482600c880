// Reading the TIME, DURATION and INTERVAL texts that choose records by time.

#include "tavrolin/time_argument.h"

#include <cmath>
#include <string>

#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"

namespace tavrolin {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;
// Far enough for every year a stamp can show, small enough that no sum of
// times and durations below overflows.
constexpr std::int64_t kMaxCount = std::int64_t{1} << 40;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

std::optional<std::int64_t> UnitSeconds(char unit) {
    switch (unit) {
    case 's': return 1;
    case 'm': return 60;
    case 'h': return 3600;
    case 'd': return kSecondsPerDay;
    default: return std::nullopt;
    }
}

// A count of 1 to 12 digits followed by a unit, in seconds.
std::optional<std::int64_t> CountOfUnits(std::string_view text) {
    if (text.size() < 2 || text.size() > 13) return std::nullopt;
    const auto unit = UnitSeconds(text.back());
    if (!unit) return std::nullopt;
    std::int64_t count = 0;
    for (const char c : text.substr(0, text.size() - 1)) {
        if (!IsDigit(c)) return std::nullopt;
        count = count * 10 + (c - '0');
    }
    if (count > kMaxCount) return std::nullopt;
    return count * *unit;
}

StampTime FromMilliseconds(std::int64_t ms) {
    const std::int64_t seconds = FloorDiv(ms, 1000);
    return {seconds, static_cast<std::int32_t>((ms - seconds * 1000) * 1000000)};
}

// "@N": seconds in up to 10 digits (as date(1) takes them: @0 is the epoch),
// or milliseconds, microseconds, nanoseconds in 13, 16 or 19 digits, then an
// optional fraction of the last unit. Other lengths are a digit typed too
// many or too few, and refused.
std::optional<StampTime> UnixArgument(std::string_view text) {
    const std::size_t dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    if (whole.empty() || (whole.size() > 10 && whole.size() != 13 && whole.size() != 16 && whole.size() != 19))
        return std::nullopt;
    std::string padded;
    if (whole.size() < 10) {
        padded = std::string(10 - whole.size(), '0') + std::string(whole);
        whole = padded;
    }
    if (dot != std::string_view::npos && fraction.empty()) return std::nullopt;
    for (const char c : whole)
        if (!IsDigit(c)) return std::nullopt;
    for (const char c : fraction)
        if (!IsDigit(c)) return std::nullopt;
    StampTime time{0, 0};
    for (std::size_t i = 0; i < 10; ++i) time.seconds = time.seconds * 10 + (whole[i] - '0');
    // The digits past the tenth, then the fraction's, are the second's
    // fraction; past nanoseconds they are dropped, as a stamp has no more.
    std::string sub(whole.substr(10));
    sub += fraction;
    for (std::size_t i = 0; i < 9; ++i) time.nanos = time.nanos * 10 + (i < sub.size() ? sub[i] - '0' : 0);
    return time;
}

// A date and time text. The reader gives Beijing wall time; a text without a
// zone is moved to the given zone.
std::optional<StampTime> DateArgument(std::string_view text, const Zone& zone) {
    try {
        const TDateTime serial = StrToDateTime(text, RegionalSettings());
        auto seconds = static_cast<std::int64_t>(std::llround(SerialToUnixSeconds(serial)));
        // A zone added to a text without one moves the time by that zone
        // (UTC by eight hours against Beijing time); one added after a zone
        // fails or changes nothing.
        bool zoneGiven = true;
        try {
            const std::string named(text);
            zoneGiven = StrToDateTime(named + " +08:00", RegionalSettings()) != serial ||
                        StrToDateTime(named + " +00:00", RegionalSettings()) == serial;
        } catch (const EConvertError&) {
        }
        if (!zoneGiven) {
            const auto unix = zone.FromLocal(seconds + BeijingOffsetSeconds);
            if (!unix) return std::nullopt;  // a wall time the zone skips
            seconds = *unix;
        }
        return StampTime{seconds, 0};
    } catch (const EConvertError&) {
        return std::nullopt;
    }
}

// Midnight starting the day of the zone's clock that holds `unixSeconds`,
// moved by `days`; where the zone skips midnight, the day's first second.
std::int64_t Midnight(const Zone& zone, std::int64_t unixSeconds, int days) {
    const std::int64_t local = unixSeconds + zone.OffsetAt(unixSeconds);
    const std::int64_t midnight = (FloorDiv(local, kSecondsPerDay) + days) * kSecondsPerDay;
    if (const auto unix = zone.FromLocal(midnight)) return *unix;
    // Gaps last at most a day: the span after the gap begins the day.
    return zone.SpanAt(midnight - zone.OffsetAt(midnight - kSecondsPerDay)).end;
}

}  // namespace

std::optional<StampTime> ReadTimeArgument(std::string_view text, int zoneOffsetSeconds, std::int64_t nowMilliseconds) {
    return ReadTimeArgument(text, Zone::Fixed(zoneOffsetSeconds), nowMilliseconds);
}

std::optional<StampTime> ReadTimeArgument(std::string_view text, const Zone& zone, std::int64_t nowMilliseconds) {
    if (text.empty()) return std::nullopt;
    if (text.front() == '@') return UnixArgument(text.substr(1));
    if (text == "now") return FromMilliseconds(nowMilliseconds);
    if (text == "today" || text == "yesterday")
        return StampTime{Midnight(zone, FloorDiv(nowMilliseconds, 1000), text == "today" ? 0 : -1), 0};
    if (text.front() == '-') {
        if (const auto back = CountOfUnits(text.substr(1)))
            return AddSeconds(FromMilliseconds(nowMilliseconds), -*back);
    }
    return DateArgument(text, zone);
}

std::optional<std::int64_t> ReadDuration(std::string_view text, bool zeroAllowed, std::int64_t maxSeconds) {
    if (zeroAllowed && text == "0") return 0;
    const auto seconds = CountOfUnits(text);
    if (!seconds || *seconds == 0 || *seconds > maxSeconds) return std::nullopt;
    return seconds;
}

}  // namespace tavrolin
