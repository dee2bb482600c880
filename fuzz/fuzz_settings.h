#pragma once
// Shared by the fuzzers: the regional settings a run uses, chosen by the first
// input byte, and a fixed clock so that two-digit years place the same way on
// every run and a finding replays.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"

namespace tavrolin::fuzz {

inline TRegionalSettings SettingsFor(std::uint8_t choice) {
    TRegionalSettings s = IsoRegionalSettings();
    switch (choice % 6) {
    case 0:  // ISO: 2010-02-22 15:00:00
        break;
    case 1:  // US: 2/22/2010 3:00:00 PM
        s = {'/', TDateOrder::MonthDayYear, ':', '.', "AM", "PM"};
        break;
    case 2:  // German: 22.02.2010 15:00:00, decimal comma, no markers
        s = {'.', TDateOrder::DayMonthYear, ':', ',', "", ""};
        break;
    case 3:  // Dotted time: 22/02/2010 15.00.00
        s = {'/', TDateOrder::DayMonthYear, '.', ',', "", ""};
        break;
    case 4:  // Chinese markers: 2010/2/22 下午 3:00:00
        s = {'/', TDateOrder::YearMonthDay, ':', '.', "上午", "下午"};
        break;
    case 5:  // Time and decimal separator alike: 2010-02-22 15.00.00.5
        s = {'-', TDateOrder::YearMonthDay, '.', '.', "a.m.", "p.m."};
        break;
    }
    return s;
}

// Unix milliseconds of 2025-06-15 12:00:00 UTC and of 9990-06-15 12:00:00 UTC:
// the second puts two-digit years past 9999.
inline constexpr std::int64_t kClocks[] = {1749988800000, 253101067200000};

inline void UseClock(std::uint8_t choice) {
    const std::int64_t ms = kClocks[choice % 2];
    SetClock([ms] { return ms; });
}

// libFuzzer reports a crash; the message names the property that broke.
[[noreturn]] void Fail(const char* property, std::string_view input);

}  // namespace tavrolin::fuzz
