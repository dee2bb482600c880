// Inputs the fuzzers (fuzz/) found, kept as ordinary cases.

#include <gtest/gtest.h>

#include <string>

#include "clock_fixture.h"
#include "tavrolin/datetime.h"

namespace tavrolin {
namespace {

using FuzzRegressionTest = testing::CoreTest;

// A whole number written with a long zero fraction is that number: scaling the
// digits by an inexact power of ten left it just below, and truncation then
// gave the second before.
TEST_F(FuzzRegressionTest, WholeNumberWithLongZeroFractionKeepsItsSecond) {
    const std::string zeros30(30, '0');
    const std::string zeros110(110, '0');
    struct Case {
        std::string text;
        long double value;
        const char* beijing;
    } cases[] = {
        {"1." + zeros30, 1.0L, "1970-01-01 08:00:01"},
        {"-1." + zeros30, -1.0L, "1970-01-01 07:59:59"},
        {"10." + zeros110, 10.0L, "1970-01-01 08:00:10"},
        {"1266822001." + zeros30, 1266822001.0L, "2010-02-22 15:00:01"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
        EXPECT_EQ(UnixTextToBeijingText(c.text), c.beijing) << c.text;
    }
}

// The same fault with digits after the zeros: the value came out one unit of
// the last place below the whole number (or, for .999..., at it), and the time
// stamp lost or gained a second.
TEST_F(FuzzRegressionTest, LongFractionTruncatesToItsOwnWholePart) {
    const struct {
        std::string text;
        const char* beijing;
    } cases[] = {
        {"1.000000000000000000000000000001", "1970-01-01 08:00:01"},
        {"-1.000000000000000000000000000001", "1970-01-01 07:59:59"},
        {"1266822000." + std::string(50, '0') + "1668717412", "2010-02-22 15:00:00"},
        {"1200." + std::string(85, '0') + "3036244185820338274", "1970-01-01 08:20:00"},
        {".9999999999999999999444444444444444444444444444444449999999999", "1970-01-01 08:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnixTextToBeijingText(c.text), c.beijing) << c.text;
}

}  // namespace
}  // namespace tavrolin
