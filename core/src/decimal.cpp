// Decimal digits and a power of ten to the nearest extended value, rounded once.

#include "decimal.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavrolin::detail {

namespace {

// Enough digits for every value that can be told apart in extended precision
// but the rarest halfway cases; digits beyond count only as "something more".
constexpr std::size_t kMaxDigits = 1000;
// Beyond these decimal exponents the value is certainly infinite or zero.
constexpr long long kOverflowExponent = 4933;
// A tested exponent of -4953 means a value under 10^-4953, less than half the smallest denormal
// (about 3.6e-4951), so zero is its nearest value.
constexpr long long kUnderflowExponent = -4952;

// An unsigned integer of any size, 32-bit limbs, least significant first.
class BigUnsigned {
public:
    // Schoolbook multiplication from the lowest limb up. On an empty number, which is zero, only
    // the addend remains, so MultiplyAdd(1, 1) makes a one.
    void MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
        std::uint64_t carry = addend;
        for (std::uint32_t& limb : limbs_) {
            // Cannot overflow: (2^32 - 1)^2 plus a carry of at most 2^32 - 1 is still below 2^64.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        // Pushing only a nonzero carry keeps the top limb nonzero, which BitLength, Compare and
        // IsZero rely on. No caller passes a factor of 0, which would break that.
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfTen(long long exponent) {
        // 10^9 is the largest power of ten that fits a limb, so 10^20 takes two passes with it and
        // two with 10.
        for (; exponent >= 9; exponent -= 9) MultiplyAdd(1000000000U, 0);
        for (; exponent > 0; --exponent) MultiplyAdd(10, 0);
    }

    void ShiftLeft(std::size_t bits) {
        if (limbs_.empty()) return;
        const std::size_t words = bits / 32;
        const unsigned rest = bits % 32;
        // A 32-bit limb may not be shifted by 32, so whole-limb shifts skip this step. A shift by
        // 37 is 5 bits here and one zero limb below.
        if (rest != 0) {
            std::uint32_t carry = 0;
            for (std::uint32_t& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - rest);
                limb = (limb << rest) | carry;
                carry = next;
            }
            if (carry != 0) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), words, 0U);
    }

    std::size_t BitLength() const {
        if (limbs_.empty()) return 0;
        // __builtin_clz is undefined for 0; the top limb never being zero is what makes this call
        // valid.
        return (limbs_.size() - 1) * 32 + (32 - static_cast<std::size_t>(__builtin_clz(limbs_.back())));
    }

    bool Bit(std::size_t index) const {
        return index / 32 < limbs_.size() && ((limbs_[index / 32] >> (index % 32)) & 1U) != 0;
    }

    // Looks at the whole limbs under the index first, then at the low bits of the limb the index
    // falls in.
    bool AnyBitBelow(std::size_t index) const {
        const std::size_t words = std::min(index / 32, limbs_.size());
        for (std::size_t i = 0; i < words; ++i) {
            if (limbs_[i] != 0) return true;
        }
        const unsigned rest = index % 32;
        return rest != 0 && words < limbs_.size() && (limbs_[words] & ((1U << rest) - 1)) != 0;
    }

    bool IsZero() const { return limbs_.empty(); }

    friend int Compare(const BigUnsigned& a, const BigUnsigned& b) {
        // More limbs means a larger number only because neither number has a zero limb on top.
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;) {
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        }
        return 0;
    }

    // *this -= other, where other <= *this.
    void Subtract(const BigUnsigned& other) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t difference = static_cast<std::int64_t>(limbs_[i]) - borrow -
                                      (i < other.limbs_.size() ? static_cast<std::int64_t>(other.limbs_[i]) : 0);
            borrow = difference < 0 ? 1 : 0;
            // Adding 2^32 brings a negative difference back into a limb's range; the borrow takes
            // it from the next limb.
            if (difference < 0) difference += std::int64_t{1} << 32;
            limbs_[i] = static_cast<std::uint32_t>(difference);
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    void SetBit(std::size_t index) {
        // The quotient's highest bit is set first, so the vector grows once and its top limb is
        // nonzero from the start.
        if (limbs_.size() <= index / 32) limbs_.resize(index / 32 + 1, 0U);
        limbs_[index / 32] |= 1U << (index % 32);
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// value × 2^binaryExponent rounded to a 64-bit significand; `sticky` says that
// something nonzero lies below the value's last bit.
long double RoundToExtended(const BigUnsigned& value, long long binaryExponent, bool sticky) {
    const std::size_t length = value.BitLength();
    if (length == 0) return 0.0L;
    std::uint64_t significand = 0;
    long long exponent = binaryExponent;
    // Up to 64 bits fit exactly, and `sticky` is not looked at. DecimalToExtended sets it only
    // with longer values: over 1000 digits, or a quotient of at least 66 bits.
    if (length <= 64) {
        for (std::size_t i = length; i-- > 0;) significand = (significand << 1) | (value.Bit(i) ? 1U : 0U);
    } else {
        // With 66 bits, low is 2: bits 65 to 2 form the significand, bit 1 is the half and bit 0
        // counts as below.
        const std::size_t low = length - 64;
        for (std::size_t i = length; i-- > low;) significand = (significand << 1) | (value.Bit(i) ? 1U : 0U);
        exponent += static_cast<long long>(low);
        const bool half = value.Bit(low - 1);
        const bool below = sticky || value.AnyBitBelow(low - 1);
        // Over half rounds up; exactly half rounds up only from an odd significand, which gives
        // ties to even.
        if (half && (below || (significand & 1U) != 0)) {
            if (++significand == 0) {  // carried out of 64 bits
                significand = std::uint64_t{1} << 63;
                ++exponent;
            }
        }
    }
    // ldexp takes an int. The bounds lie far outside the extended exponent range, so clamping
    // still ends in infinity or zero.
    const int clamped = static_cast<int>(std::clamp<long long>(exponent, -20000, 20000));
    return std::ldexp(static_cast<long double>(significand), clamped);
}

}  // namespace

long double DecimalToExtended(std::string_view digits, long long scale) {
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    if (digits.empty()) return 0.0L;
    bool sticky = false;
    if (digits.size() > kMaxDigits) {
        sticky = digits.substr(kMaxDigits).find_first_not_of('0') != std::string_view::npos;
        // Each digit cut off raises the power of ten by one: 1003 digits with scale -3 become 1000
        // digits with scale 0.
        scale += static_cast<long long>(digits.size() - kMaxDigits);
        digits = digits.substr(0, kMaxDigits);
    }
    // The first digit is not zero, so the value lies from 10^(decimalExponent - 1) up to
    // 10^decimalExponent. "123" with scale -5 gives -2, and 0.00123 is between 0.001 and 0.01.
    // This also bounds the work below.
    const long long decimalExponent = static_cast<long long>(digits.size()) + scale;
    if (decimalExponent > kOverflowExponent) return std::numeric_limits<long double>::infinity();
    if (decimalExponent < kUnderflowExponent) return 0.0L;

    BigUnsigned number;
    for (const char digit : digits) number.MultiplyAdd(10, static_cast<std::uint32_t>(digit - '0'));
    if (scale >= 0) {
        number.MultiplyByPowerOfTen(scale);
        return RoundToExtended(number, 0, sticky);
    }
    // number / 10^-scale: shift the dividend so that the quotient has at least
    // 66 bits, then divide bit by bit; the remainder only matters as sticky.
    BigUnsigned divisor;
    divisor.MultiplyAdd(1, 1);
    divisor.MultiplyByPowerOfTen(-scale);
    const std::size_t wanted = divisor.BitLength() + 66;
    // For 0.1 ("1", scale -1) the divisor 10 has 4 bits, so 70 are wanted and the 1 is shifted by
    // 69. The quotient of 2^69 / 10 has 66 bits, and the shift is taken back as the exponent -69.
    const std::size_t shift = number.BitLength() < wanted ? wanted - number.BitLength() : 0;
    number.ShiftLeft(shift);
    BigUnsigned quotient;
    // The quotient is below 2^top, so no higher bit needs a try.
    const std::size_t top = number.BitLength() - divisor.BitLength() + 1;
    for (std::size_t bit = top; bit-- > 0;) {
        BigUnsigned shifted = divisor;
        shifted.ShiftLeft(bit);
        // Before each step number is less than twice shifted, so one subtraction at most is needed
        // and each quotient bit is 0 or 1.
        if (Compare(number, shifted) >= 0) {
            number.Subtract(shifted);
            quotient.SetBit(bit);
        }
    }
    return RoundToExtended(quotient, -static_cast<long long>(shift), sticky || !number.IsZero());
}

}  // namespace tavrolin::detail
