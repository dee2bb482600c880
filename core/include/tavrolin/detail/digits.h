#pragma once
// Decimal digits as the readers test them and the writers write them.

#include <array>
#include <cstddef>

namespace tavrolin::detail {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "00" to "99" one after another, so that two digits are one two-byte copy.
inline constexpr std::array<char, 200> kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
        pairs[2 * i] = static_cast<char>('0' + i / 10);
        pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

}  // namespace tavrolin::detail
