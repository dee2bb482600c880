// Reading and writing numbers as text: StrToFloat and FloatToStr.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "decimal.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"

namespace tavrolin {
namespace {

std::string WholeNumberText(long double value) {
    // |value| < 1e15 here, so it fits in an int64 exactly.
    auto n = static_cast<std::int64_t>(value);
    if (n == 0) return "0";
    const bool negative = n < 0;
    std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    while (magnitude != 0) {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (negative) *--p = '-';
    return std::string(p, end);
}

long double PowerOfTen(int exponent) {
    long double result = 1.0L;
    long double base = 10.0L;
    for (unsigned e = static_cast<unsigned>(exponent); e != 0;) {
        if (e & 1U) result *= base;
        e >>= 1;
        if (e != 0) base *= base;
    }
    return result;
}

// 15 significant digits for the values that are not whole numbers below 1e15:
// fixed notation for exponents -5 to 14, else d.ddddE+xx, trailing zeros dropped.
std::string GeneralFormatText(long double value) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    std::string text = value < 0 ? "-" : "";
    long double magnitude = std::fabs(value);
    int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
    auto scaleTo15Digits = [&](int e) {
        const int shift = 14 - e;
        const long double scaled = shift >= 0 ? magnitude * PowerOfTen(shift) : magnitude / PowerOfTen(-shift);
        return static_cast<std::uint64_t>(std::nearbyint(scaled));
    };
    std::uint64_t digits = scaleTo15Digits(exponent);
    if (digits >= 1000000000000000ULL) digits = scaleTo15Digits(++exponent);
    if (digits < 100000000000000ULL) digits = scaleTo15Digits(--exponent);
    std::string significant = std::to_string(digits);  // 15 digits
    while (significant.size() > 1 && significant.back() == '0') significant.pop_back();
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            text += "0.";
            text.append(static_cast<std::size_t>(-exponent - 1), '0');
            text += significant;
        } else {
            const auto whole = static_cast<std::size_t>(exponent) + 1;
            if (significant.size() <= whole) {
                text += significant;
                text.append(whole - significant.size(), '0');
            } else {
                text += significant.substr(0, whole);
                text += '.';
                text += significant.substr(whole);
            }
        }
        return text;
    }
    text += significant.substr(0, 1);
    if (significant.size() > 1) text += '.' + significant.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const std::string expDigits = std::to_string(std::abs(exponent));
    if (expDigits.size() < 2) text += '0';
    text += expDigits;
    return text;
}

}  // namespace

long double StrToFloat(std::string_view text, const TRegionalSettings& settings) {
    auto fail = [&]() { return EConvertError(FormatMessage(messages::kNotAFloat, text)); };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

    // The digits before and after the separator, as one run of digits.
    std::string_view wholeDigits, fractionDigits;
    const std::size_t wholeBegin = i;
    while (i < n && isDigit(text[i])) ++i;
    wholeDigits = text.substr(wholeBegin, i - wholeBegin);
    bool readMantissa = !wholeDigits.empty();
    if (i < n && text[i] == settings.DecimalSep) {
        const std::size_t fractionBegin = ++i;
        while (i < n && isDigit(text[i])) ++i;
        fractionDigits = text.substr(fractionBegin, i - fractionBegin);
        readMantissa = true;
    }
    if (!readMantissa) throw fail();

    int exponent = 0;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        for (; i < n && exponent < 500 && isDigit(text[i]); ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negativeExponent) exponent = -exponent;
    }
    while (i < n && text[i] == ' ') ++i;
    if (i != n) throw fail();

    // Trailing zeros only move the decimal point: dropping them keeps the
    // digits few enough to be exact, so 1.000...0 stays exactly 1.
    long long scale = exponent - static_cast<long long>(fractionDigits.size());
    while (!fractionDigits.empty() && fractionDigits.back() == '0') {
        fractionDigits.remove_suffix(1);
        ++scale;
    }
    if (fractionDigits.empty()) {
        while (!wholeDigits.empty() && wholeDigits.back() == '0') {
            wholeDigits.remove_suffix(1);
            ++scale;
        }
    }
    long double value = 0.0L;
    const auto significantWhole = wholeDigits.find_first_not_of('0');
    const std::size_t significantDigits = fractionDigits.size() + (significantWhole == std::string_view::npos
                                                                       ? 0
                                                                       : wholeDigits.size() - significantWhole);
    if (significantDigits <= 19 && scale >= -27 && scale <= 27) {
        // Digit by digit, then one exact power of ten: exact digits and an exact
        // power give the nearest extended value.
        for (const std::string_view digits : {wholeDigits, fractionDigits}) {
            for (const char digit : digits) value = value * 10 + (digit - '0');
        }
        if (scale > 0) value *= PowerOfTen(static_cast<int>(scale));
        if (scale < 0) value /= PowerOfTen(static_cast<int>(-scale));
    } else {
        // More digits or a larger power than extended holds exactly: rounded
        // once from the exact value, so that the truncation of 1.000...01 or
        // of 0.999...9 keeps the whole part the text writes.
        std::string digits;
        digits.reserve(wholeDigits.size() + fractionDigits.size());
        digits.append(wholeDigits).append(fractionDigits);
        value = detail::DecimalToExtended(digits, scale);
    }
    if (std::isinf(value)) throw fail();
    return negative ? -value : value;
}

std::string FloatToStr(long double value) {
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15L) {
        return WholeNumberText(value);
    }
    return GeneralFormatText(value);
}

}  // namespace tavrolin
