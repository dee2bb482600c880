#pragma once
// The exact time of a stamp: whole Unix seconds and the nanoseconds of the
// digits past the tenth, so that stamps of s, ms, µs and ns compare exactly.

#include <compare>
#include <cstdint>

namespace tavrolin {

struct StampTime {
    std::int64_t seconds = 0;
    std::int32_t nanos = 0;  // 0 to 999,999,999

    friend constexpr auto operator<=>(const StampTime&, const StampTime&) = default;
    friend constexpr bool operator==(const StampTime&, const StampTime&) = default;
};

// `time` moved by `seconds` (whole seconds, either way).
constexpr StampTime AddSeconds(StampTime time, std::int64_t seconds) { return {time.seconds + seconds, time.nanos}; }

}  // namespace tavrolin
