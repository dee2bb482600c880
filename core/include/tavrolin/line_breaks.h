#pragma once
// The one rule by which text is split into lines, in the window and in the
// CLI alike: a line ends at CR LF, at an LF, or at a CR not followed by LF.
// Inline, since the CLI's stream and the window's scans run it per byte.

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrolin {

inline constexpr bool IsBreakByte(char c) { return c == '\n' || c == '\r'; }

// The length of the break at `at` (a CR or an LF) in bytes that go on to
// `end`: 2 for CR LF, else 1. A CR at `end - 1` counts 1: the caller that
// does not yet see the byte after it keeps that in mind (LineSplitter).
inline std::size_t BreakLength(const char* at, const char* end) {
    return *at == '\r' && at + 1 < end && at[1] == '\n' ? 2 : 1;
}

// The first CR or LF in [p, end); `end` when none.
inline const char* FindBreak(const char* p, const char* end) {
#if defined(__SSE2__)
    // Sixty-four bytes are tested at once and the break found by its bit.
    // Lines of a log have much the same length, so each line takes as many
    // steps as the one before and the branches are foreseen.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto bits = [&lf, &cr](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)))));
    };
    for (; end - p >= 64; p += 64) {
        const std::uint64_t mask = bits(p) | bits(p + 16) << 16 | bits(p + 32) << 32 | bits(p + 48) << 48;
        if (mask != 0) return p + std::countr_zero(mask);
    }
#endif
    for (; p < end; ++p)
        if (IsBreakByte(*p)) return p;
    return end;
}

// Splits bytes that come in pieces into lines. A CR at the end of a piece
// ends its line at once (a lone CR is a break); an LF at the start of the
// next piece is then the rest of that break, not an empty line.
class LineSplitter {
public:
    // Calls onLine(begin, contentEnd, breakEnd) for each line of [begin, end)
    // that ends there, breakEnd being the byte after its break; returns the
    // start of the unfinished rest (end when none).
    template <typename OnLine>
    const char* Split(const char* begin, const char* end, OnLine&& onLine) {
        const char* line = SkipRestOfBreak(begin, end);
        for (const char* at = FindBreak(line, end); at != end; at = FindBreak(line, end)) {
            const char* const next = PassBreak(at, end);
            onLine(line, at, next);
            line = next;
        }
        return line;
    }

    // The byte after the break that ends the line at `begin`; nullptr when
    // [begin, end) holds no break.
    const char* PassLine(const char* begin, const char* end) {
        const char* const at = FindBreak(begin, end);
        return at == end ? nullptr : PassBreak(at, end);
    }

    // The byte after the break at `at`, noting a CR at the piece's end.
    const char* PassBreak(const char* at, const char* end) {
        afterCr_ = *at == '\r' && at + 1 == end;
        return at + BreakLength(at, end);
    }

    // Where the bytes at `begin` start anew: past an LF that completes a CR
    // at the end of the piece before.
    const char* SkipRestOfBreak(const char* begin, const char* end) {
        if (!afterCr_ || begin == end) return begin;
        afterCr_ = false;
        return *begin == '\n' ? begin + 1 : begin;
    }

    // The next bytes start a line whatever came before.
    void Reset() { afterCr_ = false; }

private:
    bool afterCr_ = false;
};

}  // namespace tavrolin
