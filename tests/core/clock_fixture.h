#pragma once
// Sets the clock and the regional settings for a test and restores both after.

#include <gtest/gtest.h>

#include <cstdint>

#include "tavrolin/datetime.h"
#include "tavrolin/settings.h"

namespace tavrolin::testing {

// Unix milliseconds of a Beijing wall time.
inline std::int64_t BeijingMillis(int y, unsigned m, unsigned d, int hh, int nn, int ss, int ms) {
    const std::int64_t days = detail::DaysFromCivil(y, m, d);
    return ((days * 86400 + hh * 3600 + nn * 60 + ss) - BeijingOffsetSeconds) * 1000 + ms;
}

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRegionalSettings(IsoRegionalSettings());
        SetClockTo(BeijingMillis(2025, 6, 1, 12, 0, 0, 0));
    }
    void TearDown() override {
        SetClock({});
        SetRegionalSettings(IsoRegionalSettings());
    }
    static void SetClockTo(std::int64_t unixMillis) {
        SetClock([unixMillis] { return unixMillis; });
    }
};

}  // namespace tavrolin::testing
