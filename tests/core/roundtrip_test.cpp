// Round trips and agreement with independent calendars over the whole range.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "clock_fixture.h"
#include "batch_model.h"
#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"

namespace tavrolin {
namespace {

using RoundTripTest = testing::CoreTest;

// The Beijing text of a Unix time by std::chrono's calendar.
std::string ChronoBeijingText(std::int64_t unixSeconds) {
    using namespace std::chrono;
    const sys_seconds t{seconds{unixSeconds + BeijingOffsetSeconds}};
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long long>(hms.hours().count()), static_cast<long long>(hms.minutes().count()),
                  static_cast<long long>(hms.seconds().count()));
    return text;
}

TEST_F(RoundTripTest, DayNumbersMatchTheCivilCalendarOnEveryDay) {
    const std::int64_t first = detail::DaysFromCivil(1, 1, 1);
    const std::int64_t last = detail::DaysFromCivil(9999, 12, 31);
    for (std::int64_t days = first; days <= last; ++days) {
        const detail::CivilDate date = detail::CivilFromDays(days);
        ASSERT_EQ(detail::DaysFromCivil(date.year, date.month, date.day), days) << "days " << days;
        // The reading's day number: every day of the first and the last 400
        // years and of the cycle 1600 to 1999, the first and last day of
        // every other month.
        const bool wholeYear = date.year <= 400 || date.year > 9599 || (date.year >= 1600 && date.year < 2000);
        const bool monthEdge = date.day == 1 || detail::CivilFromDays(days + 1).day == 1;
        if (!wholeYear && !monthEdge) continue;
        char text[48];
        std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
        ASSERT_EQ(StrToDateTime(text), static_cast<double>(days + UnixEpochSerial)) << text;
    }
}

TEST_F(RoundTripTest, EverySecondOfOneDayConvertsExactlyBothWays) {
    const std::int64_t start = 1267113600;  // 2010-02-26 00:00:00 Beijing
    for (std::int64_t u = start; u < start + SecondsPerDay; ++u) {
        const std::string text = UnixTextToBeijingText(std::to_string(u));
        ASSERT_EQ(text, ChronoBeijingText(u)) << "unix " << u;
        ASSERT_EQ(BeijingTextToUnixText(text), std::to_string(u)) << "text " << text;
    }
}

TEST_F(RoundTripTest, RandomSecondsFromYearOneToYear9999ConvertExactlyBothWays) {
    std::mt19937_64 random(20100226);
    std::uniform_int_distribution<std::int64_t> seconds(MinUnixSeconds, MaxUnixSeconds);
    for (int n = 0; n < 200000; ++n) {
        const std::int64_t u = seconds(random);
        const std::string text = UnixTextToBeijingText(std::to_string(u));
        ASSERT_EQ(text, ChronoBeijingText(u)) << "unix " << u;
        ASSERT_EQ(BeijingTextToUnixText(text), std::to_string(u)) << "text " << text;
    }
}

// The batch writes its texts by integer arithmetic; they must be what the
// serial value of each head shows, over the whole range of heads.
TEST_F(RoundTripTest, BatchTextsEqualTheTextsOfTheirSerialValues) {
    auto check = [](std::int64_t head) {
        const std::string line = std::to_string(head);
        if (line.size() > BatchHeadBytes || head == 0) return;
        const std::string viaSerial =
            FormatDateTime(DateTimePattern,
                           BeijingSecondsToSerial(static_cast<long double>(head) + BeijingOffsetSeconds));
        std::string converted;
        AppendConvertedLine(converted, line);
        ASSERT_EQ(converted, viaSerial) << "head " << line;
        ASSERT_EQ(viaSerial, ChronoBeijingText(head)) << "head " << line;
    };
    for (std::int64_t edge : {-999999999LL, -28800LL, -1LL, 1LL, 2147483647LL, 2147483648LL, 9999999999LL}) check(edge);
    std::mt19937_64 random(19700101);
    std::uniform_int_distribution<std::int64_t> heads(-999999999, 9999999999);
    for (int n = 0; n < 300000; ++n) check(heads(random));
    // Every second of the days around the epoch, the 2038 boundary and the last head.
    for (std::int64_t base : {-86400LL, 2147400000LL, 9999900000LL}) {
        for (std::int64_t h = base; h < base + 2 * 86400; ++h) check(h);
    }
}

}  // namespace
}  // namespace tavrolin
