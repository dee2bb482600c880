// The TIME of --since/--until and the DURATION of --disorder/--histogram on any
// text, under several regional settings and two clocks (first byte). Properties:
// - a TIME read has nanoseconds from 0 to 999,999,999;
// - read in two zones, a TIME differs by nothing (it named its zone, or is
//   @N or relative to now) or by exactly the zones' difference (a wall time);
// - an "@N" TIME written back as "@" with ten digits and nine of fraction
//   reads to the same time;
// - a DURATION read is a positive whole number of its unit, at most the limit.

#include <cstdio>
#include <string>

#include "fuzz_settings.h"
#include "tavrolin/time_argument.h"

namespace {

using namespace tavrolin;

constexpr int kZoneA = 8 * 3600;
constexpr int kZoneB = -(5 * 3600 + 30 * 60);
constexpr std::int64_t kLimit = 366 * 86400;

void CheckTime(std::string_view text, std::int64_t now) {
    const auto a = ReadTimeArgument(text, kZoneA, now);
    const auto b = ReadTimeArgument(text, kZoneB, now);
    if (a.has_value() != b.has_value()) fuzz::Fail("a TIME reads in one zone and not in another", text);
    if (!a) return;
    if (a->nanos < 0 || a->nanos > 999999999 || b->nanos != a->nanos) fuzz::Fail("nanoseconds out of range", text);
    const std::int64_t moved = b->seconds - a->seconds;
    // "today" and "yesterday" are midnights of each zone: a day's start may
    // differ by the zones' difference, less or more a day.
    const bool midnight = text == "today" || text == "yesterday";
    if (moved != 0 && moved != kZoneA - kZoneB && !(midnight && (moved - (kZoneA - kZoneB)) % 86400 == 0))
        fuzz::Fail("a TIME moved between zones by other than their difference", text);
    if (!text.empty() && text.front() == '@' && a->seconds >= 1000000000 && a->seconds <= 9999999999) {
        char again[40];
        std::snprintf(again, sizeof again, "@%lld.%09d", static_cast<long long>(a->seconds), a->nanos);
        if (ReadTimeArgument(again, kZoneA, now) != a) fuzz::Fail("an @N TIME written back reads differently", text);
    }
}

void CheckDuration(std::string_view text) {
    for (const bool zero : {false, true}) {
        const auto seconds = ReadDuration(text, zero, kLimit);
        if (!seconds) continue;
        if (*seconds < 0 || *seconds > kLimit || (*seconds == 0 && !(zero && text == "0")))
            fuzz::Fail("a duration out of its range", text);
        const char unit = text.back();
        const std::int64_t size = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 1;
        if (*seconds % size != 0) fuzz::Fail("a duration not a whole number of its unit", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    SetRegionalSettings(fuzz::SettingsFor(data[0]));
    const std::int64_t now = fuzz::kClocks[(data[0] / 6) % 2];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckTime(text, now);
    CheckDuration(text);
    return 0;
}
