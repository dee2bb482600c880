// Zones: fixed offsets and the system's database, at the summer-time changes
// where a wall time occurs twice or not at all, and at the ends of time.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

#include "tavrolin/zone.h"

namespace tavrolin {
namespace {

// The two ends of the 64-bit range serve as inputs and also as span bounds that mean no change
// before or after: a zone with one offset is expected to report exactly these as its begin and
// end.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Seconds from 1970-01-01 00:00:00 of a date and time on any clock.
std::int64_t Clock(int y, unsigned m, unsigned d, int h, int n, int s = 0) {
    const std::chrono::sys_days date{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
    // The 64-bit factor widens the product before it can overflow, as 32-bit seconds end in
    // January 2038 and many cases lie beyond. Clock(1970, 1, 2, 1, 0) gives 1 * 86400 + 3600 =
    // 90000. No zone enters the sum, so the caller decides whether the result is a local or a UTC
    // reading.
    return date.time_since_epoch().count() * std::int64_t{86400} + h * 3600 + n * 60 + s;
}

// ASSERT_ macros need a function returning void, so a missing zone is recorded with ADD_FAILURE
// and a zero offset is handed back. The test is then marked failed but runs on through its other
// cases.
Zone NamedZone(const char* name) {
    const std::optional<Zone> zone = Zone::Named(name);
    if (!zone) {
        ADD_FAILURE() << name << " is not in the system's database";
        return Zone::Fixed(0);
    }
    return *zone;
}

// The expected UTC time is the wall time less the offset in force. Where two offsets fit, the
// earlier instant is wanted: 01:30 in New York on 2024-11-03 is 05:30 UTC at -4 hours and 06:30
// UTC at -5, and the table expects 05:30. Where no offset fits, nothing is returned instead of a
// neighbouring time.
TEST(Zone, WallTimesAtSummerTimeChangesAreTheFirstOrNone) {
    struct Case {
        const char* zone;
        // The wall clock's reading counted as if it were UTC, so that it differs from `utc` by
        // exactly the offset: 13:00 in Tokyo less 32400 seconds is 04:00.
        std::int64_t local;
        std::optional<std::int64_t> utc;  // empty: the wall clock skips it
    } cases[] = {
        // London springs forward at 01:00 UTC on 2024-03-31: 01:00-01:59 local never happens.
        {"Europe/London", Clock(2024, 3, 31, 0, 59, 59), Clock(2024, 3, 31, 0, 59, 59)},
        {"Europe/London", Clock(2024, 3, 31, 1, 0), std::nullopt},
        {"Europe/London", Clock(2024, 3, 31, 1, 59, 59), std::nullopt},
        {"Europe/London", Clock(2024, 3, 31, 2, 0), Clock(2024, 3, 31, 1, 0)},
        // ... and falls back at 01:00 UTC on 2024-10-27: 01:00-01:59 local twice, first in BST.
        {"Europe/London", Clock(2024, 10, 27, 0, 59, 59), Clock(2024, 10, 26, 23, 59, 59)},
        {"Europe/London", Clock(2024, 10, 27, 1, 0), Clock(2024, 10, 27, 0, 0)},
        {"Europe/London", Clock(2024, 10, 27, 1, 30), Clock(2024, 10, 27, 0, 30)},
        {"Europe/London", Clock(2024, 10, 27, 2, 0), Clock(2024, 10, 27, 2, 0)},
        // New York: 02:00-02:59 skipped on 2024-03-10, 01:00-01:59 twice on 2024-11-03.
        {"America/New_York", Clock(2024, 3, 10, 1, 59, 59), Clock(2024, 3, 10, 6, 59, 59)},
        {"America/New_York", Clock(2024, 3, 10, 2, 30), std::nullopt},
        {"America/New_York", Clock(2024, 3, 10, 3, 0), Clock(2024, 3, 10, 7, 0)},
        {"America/New_York", Clock(2024, 11, 3, 1, 30), Clock(2024, 11, 3, 5, 30)},
        {"America/New_York", Clock(2024, 11, 3, 2, 0), Clock(2024, 11, 3, 7, 0)},
        // Past the database files' last transition (2037) the zone's rules still hold.
        {"America/New_York", Clock(2040, 7, 1, 8, 0), Clock(2040, 7, 1, 12, 0)},
        {"America/New_York", Clock(2040, 3, 11, 2, 30), std::nullopt},
        {"America/New_York", Clock(2040, 11, 4, 1, 30), Clock(2040, 11, 4, 5, 30)},
        {"America/New_York", Clock(2040, 12, 1, 12, 0), Clock(2040, 12, 1, 17, 0)},
        {"Asia/Tokyo", Clock(2016, 1, 31, 13, 0), Clock(2016, 1, 31, 4, 0)},
        {"Asia/Tokyo", Clock(2050, 7, 1, 9, 0), Clock(2050, 7, 1, 0, 0)},
        {"UTC", Clock(2024, 3, 31, 1, 30), Clock(2024, 3, 31, 1, 30)},
        {"UTC", Clock(1, 1, 1, 0, 0), Clock(1, 1, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        // Comparing the optionals themselves keeps a skipped time apart from every real result,
        // 1970-01-01 00:00:00 (zero) included.
        EXPECT_EQ(NamedZone(c.zone).FromLocal(c.local), c.utc) << c.zone << " at local " << c.local;
    }
}

// The instant of a change already has the new offset: London has 0 at 00:59:59 UTC on 2024-03-31
// and 3600 one second later. The rows come in such pairs so that a change placed one second off
// fails.
TEST(Zone, OffsetsFollowSummerTime) {
    struct Case {
        const char* zone;
        std::int64_t utc;
        // Seconds to add to UTC to get the wall time, so negative west of Greenwich: -14400 for
        // New York in summer.
        int offset;
    } cases[] = {
        {"Europe/London", Clock(2024, 3, 31, 0, 59, 59), 0},
        {"Europe/London", Clock(2024, 3, 31, 1, 0), 3600},
        {"Europe/London", Clock(2024, 10, 27, 0, 59, 59), 3600},
        {"Europe/London", Clock(2024, 10, 27, 1, 0), 0},
        {"America/New_York", Clock(2024, 7, 1, 0, 0), -4 * 3600},
        {"America/New_York", Clock(2024, 12, 1, 0, 0), -5 * 3600},
        {"America/New_York", Clock(2040, 7, 1, 0, 0), -4 * 3600},
        {"America/New_York", Clock(9999, 7, 1, 0, 0), -4 * 3600},
        {"Asia/Tokyo", Clock(2024, 7, 1, 0, 0), 9 * 3600},
        // Past 2037 from the files' rules: a summer across the new year, a
        // summer time below standard time.
        {"Australia/Sydney", Clock(2040, 1, 15, 0, 0), 11 * 3600},
        {"Australia/Sydney", Clock(2040, 7, 1, 0, 0), 10 * 3600},
        {"Europe/Dublin", Clock(2040, 1, 15, 0, 0), 0},
        {"Europe/Dublin", Clock(2040, 7, 1, 0, 0), 3600},
        {"Europe/Dublin", Clock(2040, 3, 25, 0, 59, 59), 0},
        {"Europe/Dublin", Clock(2040, 3, 25, 1, 0), 3600},
        {"UTC", Clock(2024, 7, 1, 0, 0), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamedZone(c.zone).OffsetAt(c.utc), c.offset) << c.zone << " at " << c.utc;
    }
}

// A span is half open: `begin` is its first second and `end` the first second after it. Every time
// must lie in the span returned for it, and OffsetAt must agree with the span at both of its
// edges.
TEST(Zone, SpansHoldTheirTimeAndOneOffset) {
    // Besides the far ends, the list holds exact instants of change, where a search is most easily
    // off by one: 2024-03-31 01:00 UTC opens London's summer, 2024-10-27 00:59:59 is its last
    // second, and 2037-11-01 06:00 is a New York change. 2038-01-19 03:14:08 is 2^31, the first
    // second a signed 32-bit time cannot hold.
    const std::int64_t times[] = {kMin,
                                  kMin + 1,
                                  Clock(-40000, 1, 1, 0, 0),
                                  Clock(1, 1, 1, 0, 0),
                                  Clock(1883, 11, 18, 17, 0),
                                  -1,
                                  0,
                                  Clock(2024, 3, 31, 1, 0),
                                  Clock(2024, 10, 27, 0, 59, 59),
                                  Clock(2037, 11, 1, 6, 0),
                                  Clock(2038, 1, 19, 3, 14, 8),
                                  Clock(2040, 7, 1, 0, 0),
                                  Clock(9999, 12, 31, 23, 59, 59),
                                  Clock(40000, 1, 1, 0, 0),
                                  kMax - 1,
                                  kMax};
    for (const char* name : {"Europe/London", "America/New_York", "Asia/Tokyo", "UTC", "Australia/Lord_Howe"}) {
        const Zone zone = NamedZone(name);
        for (const std::int64_t t : times) {
            const Zone::Span span = zone.SpanAt(t);
            EXPECT_LE(span.begin, t) << name << " at " << t;
            // No 64-bit value lies past kMax, so the last span cannot end after its last second;
            // only there may the time equal the end.
            EXPECT_TRUE(t < span.end || (t == kMax && span.end == kMax)) << name << " at " << t;
            EXPECT_EQ(zone.OffsetAt(span.begin), span.offsetSeconds) << name << " at " << t;
            if (span.end != kMax) {
                // The last second inside is end - 1. Nothing is asked about the offset at `end`
                // itself, since neighbouring spans may share one offset.
                EXPECT_EQ(zone.OffsetAt(span.end - 1), span.offsetSeconds) << name << " at " << t;
            }
        }
    }
    // The summer of 2024 in London is one span, from change to change.
    const Zone::Span summer = NamedZone("Europe/London").SpanAt(Clock(2024, 7, 1, 0, 0));
    EXPECT_EQ(summer.begin, Clock(2024, 3, 31, 1, 0));
    EXPECT_EQ(summer.end, Clock(2024, 10, 27, 1, 0));
    EXPECT_EQ(summer.offsetSeconds, 3600);
    // UTC and a fixed offset hold one span over all time.
    for (const Zone& zone : {NamedZone("UTC"), Zone::Fixed(8 * 3600)}) {
        const Zone::Span all = zone.SpanAt(0);
        EXPECT_EQ(all.begin, kMin) << zone.Name();
        EXPECT_EQ(all.end, kMax) << zone.Name();
    }
}

// glibc reads the same zone files, their POSIX TZ footers included, by an
// implementation of its own: the offsets agree from 1970 to 2100, at every
// change and between them, in zones with half-hour, negative and southern
// summer times.
TEST(Zone, OffsetsAgreeWithTheCLibrarysFromTheSameFiles) {
    const char* const saved = std::getenv("TZ");
    // Copied, because setenv may change or free the storage getenv points into. From then on
    // `saved` is only compared with null, to tell an unset variable from a set one.
    const std::string savedTz = saved ? saved : "";
    for (const char* name :
         {"Europe/London", "America/New_York", "Australia/Lord_Howe", "Europe/Dublin", "America/Santiago",
          "Pacific/Chatham", "Antarctica/Troll", "Asia/Tehran", "Africa/Casablanca", "America/St_Johns",
          "Asia/Kathmandu", "Pacific/Apia", "America/Sao_Paulo", "Asia/Gaza", "Europe/Moscow", "Pacific/Kiritimati"}) {
        // The zone under test is looked up by name, while the C library takes its own from TZ,
        // which is state of the whole process. tzset has to follow each setenv, since localtime_r
        // need not read TZ again by itself. The leading colon makes glibc take the rest as the
        // name of a zone file.
        const Zone zone = NamedZone(name);
        ::setenv("TZ", (std::string(":") + name).c_str(), 1);
        ::tzset();
        auto libc = [](std::int64_t t) {
            const auto time = static_cast<std::time_t>(t);
            std::tm parts{};
            ::localtime_r(&time, &parts);
            return static_cast<int>(parts.tm_gmtoff);
        };
        int checked = 0;
        // The step is 435601 seconds, five days, an hour and a second, so the samples drift
        // through the hours of the day instead of meeting each date at the same time.
        for (std::int64_t t = 0; t < Clock(2100, 1, 1, 0, 0); t += 86400 * 5 + 3601) {
            const Zone::Span span = zone.SpanAt(t);
            ASSERT_EQ(span.offsetSeconds, libc(t)) << name << " at " << t;
            // Samples lie days apart, so the span's own edges are what bring the comparison to the
            // exact second of a change. A span that began at or before 1970 is left out, as its
            // start is outside the years compared.
            if (span.begin > 0) {
                ASSERT_EQ(libc(span.begin), span.offsetSeconds) << name << " at its span's start " << span.begin;
            }
            if (span.end < Clock(2100, 1, 1, 0, 0)) {
                // A span may end where only the abbreviation changes (Troll, 2005).
                ASSERT_EQ(libc(span.end - 1), span.offsetSeconds) << name << " at its span's end " << span.end;
            }
            ++checked;
        }
        // Shows that the loop covered the whole range: 4102444800 seconds up to 2100 in steps of
        // 435601 make 9418 samples.
        EXPECT_GT(checked, 9000) << name;
    }
    // A variable that was unset has to be removed again, as setting it to an empty text would
    // leave it defined for later tests.
    if (saved) {
        ::setenv("TZ", savedTz.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

// The result is local - offset, which can leave the 64-bit range. At +3600, kMin would need kMin -
// 3600 and has no answer, while kMin + 3600 lands exactly on kMin; at -3600 the same holds at the
// other end.
TEST(Zone, WallTimesAtTheEndsOfTimeAreNoneRatherThanWrapped) {
    EXPECT_EQ(Zone::Fixed(3600).FromLocal(kMin), std::nullopt);
    EXPECT_EQ(Zone::Fixed(3600).FromLocal(kMin + 3600), kMin);
    EXPECT_EQ(Zone::Fixed(-3600).FromLocal(kMax), std::nullopt);
    EXPECT_EQ(Zone::Fixed(-3600).FromLocal(kMax - 3600), kMax);
    // Tokyo lies east of UTC and New York west, so the subtraction runs off the bottom for one and
    // off the top for the other. UTC subtracts nothing, so even kMax converts.
    EXPECT_EQ(NamedZone("Asia/Tokyo").FromLocal(kMin), std::nullopt);
    EXPECT_EQ(NamedZone("America/New_York").FromLocal(kMax), std::nullopt);
    EXPECT_EQ(NamedZone("UTC").FromLocal(kMax), kMax);
}

TEST(Zone, NamesTheSystemDoesNotHaveAreEmpty) {
    // Spelling must match exactly, in case and without a trailing space. Paths are refused even if
    // the file exists, and so are database entries that hold no zone, such as a table or a folder.
    for (const char* name : {"Nowhere/City", "", "asia/tokyo", "Asia/Tokyo ", "../../etc/passwd",
                             "/usr/share/zoneinfo/UTC", "zone.tab", "Asia"}) {
        EXPECT_FALSE(Zone::Named(name).has_value()) << name;
    }
}

TEST(Zone, NamesAndKinds) {
    const Zone tokyo = NamedZone("Asia/Tokyo");
    EXPECT_FALSE(tokyo.IsFixed());
    EXPECT_EQ(tokyo.Name(), "Asia/Tokyo");
    struct Case {
        // The sign belongs to the whole offset and the digits to its size: -12600 is -(3 h 30
        // min), hence -03:30. Seconds are written only when there are some, as in 19807,
        // +05:30:07.
        int offset;
        const char* name;
    } cases[] = {{8 * 3600, "+08:00"},  {0, "+00:00"},          {-(3 * 3600 + 1800), "-03:30"},
                 {14 * 3600, "+14:00"}, {-14 * 3600, "-14:00"}, {5 * 3600 + 30 * 60 + 7, "+05:30:07"}};
    for (const Case& c : cases) {
        const Zone zone = Zone::Fixed(c.offset);
        EXPECT_TRUE(zone.IsFixed());
        EXPECT_EQ(zone.Name(), c.name);
        EXPECT_EQ(zone.OffsetAt(0), c.offset);
    }
}

TEST(Zone, FixedOffsetsBeyondFourteenHoursAreRefused) {
    // The limit itself, 50400 seconds, is accepted in the test above; 50401 is the first value
    // refused, on either side. The smallest int is there because its negation overflows, so a
    // range check must not rely on its absolute value.
    for (const int offset : {14 * 3600 + 1, -14 * 3600 - 1, 24 * 3600, std::numeric_limits<int>::min()}) {
        EXPECT_THROW(Zone::Fixed(offset), std::invalid_argument) << offset;
    }
}

}  // namespace
}  // namespace tavrolin
