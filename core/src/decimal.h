#pragma once
// Decimal digits times a power of ten, rounded once to the nearest extended
// value (ties to even).

#include <string_view>

namespace tavrolin::detail {

// `digits` are decimal digits (leading zeros allowed, possibly none); the
// value is digits × 10^scale. Gives infinity above the extended range.
long double DecimalToExtended(std::string_view digits, long long scale);

}  // namespace tavrolin::detail
