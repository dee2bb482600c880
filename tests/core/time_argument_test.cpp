// The TIME, DURATION and INTERVAL texts that choose records by time, and the
// exact time each stamp rule reads from a line.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "clock_fixture.h"
#include "tavrolin/stamps.h"
#include "tavrolin/time_argument.h"

namespace {

using namespace tavrolin;
using tavrolin::testing::BeijingMillis;

// TEST_F takes the name of the suite from the class, so an empty class gives these tests a name of
// their own on the shared fixture.
class TimeArgumentTest : public tavrolin::testing::CoreTest {};

// 2010-02-22 15:00:00 Beijing time.
constexpr std::int64_t kStamp = 1266822000;

TEST_F(TimeArgumentTest, EachFormReadsToItsExactTime) {
    // The clock: 2025-06-01 12:00:00.250 Beijing time.
    const std::int64_t now = BeijingMillis(2025, 6, 1, 12, 0, 0, 250);
    // The division drops the 250 milliseconds; the cases that keep them state them again as
    // 250000000 nanoseconds.
    const std::int64_t nowSeconds = now / 1000;
    const std::int64_t beijingMidnight = BeijingMillis(2025, 6, 1, 0, 0, 0, 0) / 1000;
    // After '@', up to ten digits are seconds and 13, 16 or 19 digits are finer units; 11 digits
    // are refused. A fraction belongs to the unit, so 1266822000123.5 is 123.5 milliseconds, or
    // 123500000 nanoseconds. Unlike in a line, a bare zero is a valid time here. An offset such as
    // -90s keeps the clock's fraction, while today and yesterday begin at an exact second.
    const struct {
        std::string text;
        int zone;
        std::optional<StampTime> time;
    } cases[] = {
        {"@1266822000", 28800, StampTime{kStamp, 0}},
        {"@1266822000123", 28800, StampTime{kStamp, 123000000}},
        {"@1266822000123456", 28800, StampTime{kStamp, 123456000}},
        {"@1266822000123456789", 28800, StampTime{kStamp, 123456789}},
        {"@1266822000.5", 28800, StampTime{kStamp, 500000000}},
        {"@1266822000123.5", 28800, StampTime{kStamp, 123500000}},
        // Past nanoseconds the digits are dropped, as a stamp has no more.
        {"@1266822000.1234567891", 28800, StampTime{kStamp, 123456789}},
        {"@126682200", 28800, StampTime{126682200, 0}},  // fewer digits are seconds, as date(1) reads them
        {"@0", 28800, StampTime{0, 0}},
        {"@0.25", 28800, StampTime{0, 250000000}},
        {"@12", 0, StampTime{12, 0}},
        {"@12668220001", 28800, std::nullopt},
        {"@1266822000.", 28800, std::nullopt},
        {"@1266822000.5x", 28800, std::nullopt},
        {"@", 28800, std::nullopt},
        {"now", 28800, StampTime{nowSeconds, 250000000}},
        {"-90s", 28800, StampTime{nowSeconds - 90, 250000000}},
        {"-15m", 28800, StampTime{nowSeconds - 900, 250000000}},
        {"-3h", 28800, StampTime{nowSeconds - 10800, 250000000}},
        {"-2d", 28800, StampTime{nowSeconds - 172800, 250000000}},
        {"today", 28800, StampTime{beijingMidnight, 0}},
        {"yesterday", 28800, StampTime{beijingMidnight - 86400, 0}},
        // Midnight of the zone of the output: in UTC the day began at 08:00 Beijing time.
        {"today", 0, StampTime{beijingMidnight + 8 * 3600, 0}},
        // 12:00 Beijing is 04:00 UTC on the same day; in -05:00 it is still 23:00 the day before.
        {"today", -5 * 3600, StampTime{beijingMidnight - 86400 + 13 * 3600, 0}},
        // Date texts: without a zone in the zone given, with one as it says.
        {"2010-02-22 15:00:00", 28800, StampTime{kStamp, 0}},
        {"2010-02-22 07:00:00", 0, StampTime{kStamp, 0}},
        {"2010-02-22 02:00:00", -5 * 3600, StampTime{kStamp, 0}},
        {"2010-02-22T07:00:00Z", 28800, StampTime{kStamp, 0}},
        {"2010-02-22T07:00:00Z", -5 * 3600, StampTime{kStamp, 0}},
        {"2010-02-22 15:00:00 +08:00", 0, StampTime{kStamp, 0}},
        {"-", 28800, std::nullopt},
        {"-5x", 28800, std::nullopt},
        {"-m", 28800, std::nullopt},
        {"", 28800, std::nullopt},
        {"yesterday morning", 28800, std::nullopt},
        {"2010-13-22 15:00:00", 28800, std::nullopt},
    };
    for (const auto& c : cases) {
        // The clock is passed in, so the relative forms give the same result on every run.
        // Comparing optionals also checks that a refused text gives no time at all.
        EXPECT_EQ(ReadTimeArgument(c.text, c.zone, now), c.time) << c.text << " in zone " << c.zone;
    }
}

TEST_F(TimeArgumentTest, DurationsAreWholeUnitsWithinTheirLimit) {
    const struct {
        std::string text;
        // Whether a bare "0" is accepted. It does not extend to "0s", which is refused even when
        // this is true.
        bool zero;
        std::optional<std::int64_t> seconds;
    } cases[] = {
        {"90s", false, 90},
        {"5m", false, 300},
        {"1h", false, 3600},
        {"2d", false, 172800},
        {"366d", false, 366 * 86400},
        {"367d", false, std::nullopt},
        {"0", true, 0},
        {"0", false, std::nullopt},
        {"0s", true, std::nullopt},
        {"1", false, std::nullopt},
        {"1w", false, std::nullopt},
        {"1.5m", false, std::nullopt},
        {"-1m", false, std::nullopt},
        {"m", false, std::nullopt},
        {"", true, std::nullopt},
        {"9999999999999d", false, std::nullopt},
    };
    // The limit is inclusive: 366 days are 31622400 seconds and pass, 367 days do not. The count
    // with 13 nines does not even fit 32 bits, so it must be refused and not wrapped into a small
    // value.
    for (const auto& c : cases) EXPECT_EQ(ReadDuration(c.text, c.zero, 366 * 86400), c.seconds) << c.text;
}

TEST_F(TimeArgumentTest, EachRuleFindsTheStampWithItsExactTime) {
    // begin and end are byte offsets, with end one past the stamp: "level=INFO ts=" has 14 bytes
    // and the run 13, hence 14 and 27. The id behind it would be a stamp too, but the first one
    // counts. Head10 reads ten bytes whatever follows, so it drops the 123 of a millisecond stamp,
    // and three spaces with seven digits give 1266822.
    const struct {
        StampRule rule;
        std::string line;
        bool found;
        std::size_t begin, end;
        StampTime time;
    } cases[] = {
        {StampRule::Head10, "1266822000 GET /", true, 0, 10, {kStamp, 0}},
        {StampRule::Head10, "1266822000123 GET /", true, 0, 10, {kStamp, 0}},
        {StampRule::Head10, "   1266822 x", true, 0, 10, {1266822, 0}},
        {StampRule::Head10, "  at Service.java:12", false, 0, 0, {}},
        {StampRule::Head, "1266822000123 GET /", true, 0, 13, {kStamp, 123000000}},
        {StampRule::Head, "1266822000000001 x", true, 0, 16, {kStamp, 1000}},
        {StampRule::Head, "1266822000123456789", true, 0, 19, {kStamp, 123456789}},
        {StampRule::Head, "12668220001 x", false, 0, 0, {}},
        {StampRule::Any, "level=INFO ts=1266822000123 id=1266822001", true, 14, 27, {kStamp, 123000000}},
        {StampRule::Any, "v=1.1266822000 n=12345", false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        StampOptions options;
        options.rule = c.rule;
        const StampConverter rule(options, ':');
        StampConverter::Found found;
        // An assertion, since the checks below would read a result that was never filled in.
        ASSERT_EQ(rule.FindStamp(c.line, found), c.found) << c.line;
        // For a line without a stamp the offsets and the time in the table are only placeholders
        // and are not compared.
        if (!c.found) continue;
        EXPECT_EQ(found.begin, c.begin) << c.line;
        EXPECT_EQ(found.end, c.end) << c.line;
        EXPECT_EQ(found.time, c.time) << c.line;
    }
    // Stamps of other units at one second compare by their fraction, not rounded.
    EXPECT_LT((StampTime{kStamp, 999999999}), (StampTime{kStamp + 1, 0}));
    // The extra parentheses are needed because the preprocessor splits macro arguments at commas
    // inside braces.
    EXPECT_LT((StampTime{kStamp, 1}), (StampTime{kStamp, 2}));
}

}  // namespace
