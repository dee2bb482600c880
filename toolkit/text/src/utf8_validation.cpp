// UTF-8 checked by looking at each byte with the one and the two before it in
// 32-byte vectors: three table lookups by nibble give the errors a pair of
// bytes can show, and the bytes two and three after a lead byte are checked
// to be the continuations that such a pair cannot tell.

#include "tavrolin/text/utf8_validation.h"

#include <cstdint>
#include <cstring>

#include "tavrolin/utf8.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TAVROLIN_UTF8_AVX2 1
#endif

namespace tavrolin::toolkit {

bool detail::IsUtf8Scalar(std::string_view bytes) {
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    for (std::size_t at = 0; at < size;) {
        if (size - at >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, data + at, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                at += 8;
                continue;
            }
        }
        if (static_cast<unsigned char>(data[at]) < 0x80) {
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(bytes, at, codePoint);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

#ifdef TAVROLIN_UTF8_AVX2
namespace {

// The error bits of a pair of bytes (the byte before, the byte): each table
// gives, for one nibble, the errors that nibble takes part in; a pair is an
// error when all three agree on a bit.
constexpr std::uint8_t kTooShort = 1 << 0;      // a lead byte, then no continuation
constexpr std::uint8_t kTooLong = 1 << 1;       // an ASCII byte, then a continuation
constexpr std::uint8_t kOverlong3 = 1 << 2;     // E0 then 80..9F
constexpr std::uint8_t kTooLarge = 1 << 3;      // F4 then 90..BF, or F5..FF
constexpr std::uint8_t kSurrogate = 1 << 4;     // ED then A0..BF
constexpr std::uint8_t kOverlong2 = 1 << 5;     // C0 or C1
constexpr std::uint8_t kTooLarge1000 = 1 << 6;  // F5..FF then 80..8F
constexpr std::uint8_t kOverlong4 = 1 << 6;     // F0 then 80..8F
constexpr std::uint8_t kTwoConts = 1 << 7;      // a continuation after a continuation
constexpr std::uint8_t kCarry = kTooShort | kTooLong | kTwoConts;

__attribute__((target("avx2"))) inline __m256i Table(std::uint8_t t0, std::uint8_t t1, std::uint8_t t2, std::uint8_t t3,
                                                     std::uint8_t t4, std::uint8_t t5, std::uint8_t t6, std::uint8_t t7,
                                                     std::uint8_t t8, std::uint8_t t9, std::uint8_t t10,
                                                     std::uint8_t t11, std::uint8_t t12, std::uint8_t t13,
                                                     std::uint8_t t14, std::uint8_t t15) {
    return _mm256_setr_epi8(static_cast<char>(t0), static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3),
                            static_cast<char>(t4), static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7),
                            static_cast<char>(t8), static_cast<char>(t9), static_cast<char>(t10),
                            static_cast<char>(t11), static_cast<char>(t12), static_cast<char>(t13),
                            static_cast<char>(t14), static_cast<char>(t15), static_cast<char>(t0),
                            static_cast<char>(t1), static_cast<char>(t2), static_cast<char>(t3), static_cast<char>(t4),
                            static_cast<char>(t5), static_cast<char>(t6), static_cast<char>(t7), static_cast<char>(t8),
                            static_cast<char>(t9), static_cast<char>(t10), static_cast<char>(t11),
                            static_cast<char>(t12), static_cast<char>(t13), static_cast<char>(t14),
                            static_cast<char>(t15));
}

// The 32 bytes before `input` shifted in by `N`: each byte's Nth predecessor.
template <int N>
__attribute__((target("avx2"))) inline __m256i Before(__m256i input, __m256i previous) {
    return _mm256_alignr_epi8(input, _mm256_permute2x128_si256(previous, input, 0x21), 16 - N);
}

class Avx2Checker {
public:
    __attribute__((target("avx2"))) Avx2Checker()
        : byte1High_(Table(kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTooLong, kTwoConts,
                           kTwoConts, kTwoConts, kTwoConts, kTooShort | kOverlong2, kTooShort,
                           kTooShort | kOverlong3 | kSurrogate, kTooShort | kTooLarge | kTooLarge1000 | kOverlong4)),
          byte1Low_(Table(kCarry | kOverlong3 | kOverlong2 | kOverlong4, kCarry | kOverlong2, kCarry, kCarry,
                          kCarry | kTooLarge, kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                          kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                          kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                          kCarry | kTooLarge | kTooLarge1000, kCarry | kTooLarge | kTooLarge1000,
                          kCarry | kTooLarge | kTooLarge1000 | kSurrogate, kCarry | kTooLarge | kTooLarge1000,
                          kCarry | kTooLarge | kTooLarge1000)),
          byte2High_(Table(kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort, kTooShort,
                           kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge1000 | kOverlong4,
                           kTooLong | kOverlong2 | kTwoConts | kOverlong3 | kTooLarge,
                           kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge,
                           kTooLong | kOverlong2 | kTwoConts | kSurrogate | kTooLarge, kTooShort, kTooShort, kTooShort,
                           kTooShort)) {}

    // Takes the next 32 bytes.
    __attribute__((target("avx2"))) void Take(__m256i input) {
        if (_mm256_movemask_epi8(input) == 0) {  // ASCII: only a character cut before it can be wrong
            error_ = _mm256_or_si256(error_, incomplete_);
            previous_ = input;
            incomplete_ = _mm256_setzero_si256();
            return;
        }
        const __m256i nibble = _mm256_set1_epi8(0x0F);
        const __m256i prev1 = Before<1>(input, previous_);
        const __m256i high1 = _mm256_shuffle_epi8(byte1High_, _mm256_and_si256(_mm256_srli_epi16(prev1, 4), nibble));
        const __m256i low1 = _mm256_shuffle_epi8(byte1Low_, _mm256_and_si256(prev1, nibble));
        const __m256i high2 = _mm256_shuffle_epi8(byte2High_, _mm256_and_si256(_mm256_srli_epi16(input, 4), nibble));
        const __m256i special = _mm256_and_si256(_mm256_and_si256(high1, low1), high2);
        // The third byte of a character of three or four and the fourth of one of four must continue it.
        const __m256i third = _mm256_subs_epu8(Before<2>(input, previous_),
                                               _mm256_set1_epi8(static_cast<char>(0xE0 - 0x80)));
        const __m256i fourth = _mm256_subs_epu8(Before<3>(input, previous_),
                                                _mm256_set1_epi8(static_cast<char>(0xF0 - 0x80)));
        const __m256i must = _mm256_and_si256(_mm256_or_si256(third, fourth),
                                              _mm256_set1_epi8(static_cast<char>(0x80)));
        error_ = _mm256_or_si256(error_, _mm256_xor_si256(must, special));
        // A lead byte among the last three, with too few bytes after it here.
        const __m256i limits = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                                -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, static_cast<char>(0xF0 - 1),
                                                static_cast<char>(0xE0 - 1), static_cast<char>(0xC0 - 1));
        incomplete_ = _mm256_subs_epu8(input, limits);
        previous_ = input;
    }
    __attribute__((target("avx2"))) bool Failed() const { return _mm256_testz_si256(error_, error_) == 0; }

private:
    __m256i byte1High_, byte1Low_, byte2High_;
    __m256i previous_ = _mm256_setzero_si256();
    __m256i incomplete_ = _mm256_setzero_si256();
    __m256i error_ = _mm256_setzero_si256();
};

__attribute__((target("avx2"))) bool IsUtf8Avx2(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    Avx2Checker checker;
    // Errors are looked for every 1 KiB, so that a file of another encoding stops soon.
    while (end - p >= 32) {
        const char* const stretchEnd = p + std::min<std::ptrdiff_t>((end - p) / 32 * 32, 1024);
        for (; p < stretchEnd; p += 32) checker.Take(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
        if (checker.Failed()) return false;
    }
    // The rest and then zeros: a character cut at the end meets a zero, no continuation.
    alignas(32) char last[32] = {};
    std::memcpy(last, p, static_cast<std::size_t>(end - p));
    checker.Take(_mm256_load_si256(reinterpret_cast<const __m256i*>(last)));
    checker.Take(_mm256_setzero_si256());
    return !checker.Failed();
}

}  // namespace
#endif

bool IsUtf8(std::string_view bytes) {
#ifdef TAVROLIN_UTF8_AVX2
    static const bool avx2 = __builtin_cpu_supports("avx2") != 0;
    if (avx2) return IsUtf8Avx2(bytes);
#endif
    return detail::IsUtf8Scalar(bytes);
}

}  // namespace tavrolin::toolkit
