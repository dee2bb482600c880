// The time of a list line: the stamps at a line's start, and the Beijing time
// texts the batch writes in their place, read back to the same instant.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "tavrolin/datetime.h"
#include "tavrolin/text/line_time.h"

namespace tavrolin::toolkit {
namespace {

struct LineTimeCase {
    const char* line;
    std::optional<StampTime> time;
};

class LineTimeTest : public ::testing::TestWithParam<LineTimeCase> {};

TEST_P(LineTimeTest, ReadsTheRecordsTime) {
    const LineTimeCase& c = GetParam();
    const std::optional<StampTime> got = LineTime(c.line);
    ASSERT_EQ(got.has_value(), c.time.has_value()) << c.line;
    if (got) {
        EXPECT_EQ(got->seconds, c.time->seconds) << c.line;
        EXPECT_EQ(got->nanos, c.time->nanos) << c.line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LineTimeTest,
    ::testing::Values(
        LineTimeCase{"1266822000 INFO up", StampTime{1266822000, 0}},
        LineTimeCase{"1266822000123 INFO up", StampTime{1266822000, 123000000}},
        LineTimeCase{"1266822000123456789|x", StampTime{1266822000, 123456789}},
        LineTimeCase{"126682200 nine digits", std::nullopt}, LineTimeCase{"12668220001 eleven digits", std::nullopt},
        LineTimeCase{"0000000000 all zero", std::nullopt}, LineTimeCase{"    at com.example.Main", std::nullopt},
        LineTimeCase{"", std::nullopt},
        // The batch's text of 1266822000, alone and with the digits it leaves.
        LineTimeCase{"2010-02-22 15:00:00 INFO up", StampTime{1266822000, 0}},
        LineTimeCase{"2010-02-22 15:00:00", StampTime{1266822000, 0}},
        LineTimeCase{"2010-02-22 15:00:00123 INFO", StampTime{1266822000, 123000000}},
        LineTimeCase{"2010-02-22 15:00:00123456|x", StampTime{1266822000, 123456000}},
        // What the batch leaves of 11 or 12 digits, no stamp, is no time either.
        LineTimeCase{"2010-02-22 15:00:001 eleven digits", std::nullopt},
        LineTimeCase{"2010-02-22 15:00:0012 twelve digits", std::nullopt},
        LineTimeCase{"2010-02-22 15:00:001234567890 twenty digits", std::nullopt},
        LineTimeCase{"2010-02-22 15.00.00 a regional separator", StampTime{1266822000, 0}},
        LineTimeCase{"1970-01-01 08:00:00", StampTime{0, 0}}, LineTimeCase{"1970-01-01 07:59:59", StampTime{-1, 0}},
        LineTimeCase{"2024-02-29 00:00:00 leap day", StampTime{1709136000, 0}},
        LineTimeCase{"2023-02-29 00:00:00 no such day", std::nullopt},
        LineTimeCase{"2010-13-01 00:00:00", std::nullopt}, LineTimeCase{"2010-02-22 24:00:00", std::nullopt},
        LineTimeCase{"2010-02-22 15:60:00", std::nullopt},
        LineTimeCase{"2010-02-22 15:00.00 two separators", std::nullopt},
        LineTimeCase{"2010-02-22T15:00:00", std::nullopt}, LineTimeCase{"2010-02-22 15:00", std::nullopt}));

// Every day of the batch's years, at a moment of it, written as the batch
// writes it and read back.
TEST(LineTimeRoundTripTest, EveryDayTheBatchWritesReadsBack) {
    const std::int64_t first = tavrolin::detail::DaysFromCivil(1, 1, 1);
    const std::int64_t last = tavrolin::detail::DaysFromCivil(9999, 12, 31);
    char text[19];
    for (std::int64_t day = first; day <= last; ++day) {
        const std::int64_t beijing = day * 86400 + ((day * 7919) % 86400 + 86400) % 86400;
        tavrolin::detail::WriteBeijingSecondsText(beijing, ':', text);
        const std::optional<StampTime> got = LineTime(std::string_view(text, sizeof text));
        ASSERT_TRUE(got) << std::string(text, sizeof text);
        ASSERT_EQ(got->seconds, beijing - BeijingOffsetSeconds) << std::string(text, sizeof text);
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
