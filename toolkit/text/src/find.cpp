// Horspool's search, forward and backward, over bytes folded by a table: the
// identity, or ASCII upper case to lower case.

#include "tavrolin/text/find.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using Table = std::array<std::uint8_t, 256>;

Table FoldTable(bool matchCase) {
    Table fold{};
    for (std::size_t c = 0; c < fold.size(); ++c) {
        fold[c] = static_cast<std::uint8_t>(!matchCase && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return fold;
}

class Searcher {
public:
    Searcher(std::string_view needle, bool matchCase) : fold_(FoldTable(matchCase)), needle_(needle.size(), '\0') {
        const std::size_t n = needle.size();
        for (std::size_t i = 0; i < n; ++i) needle_[i] = static_cast<char>(Fold(needle[i]));
        // Forward: how far a window may move when its last byte is c; backward,
        // when its first byte is c. Bytes not in the needle skip it whole.
        forward_.fill(n);
        backward_.fill(n);
        for (std::size_t i = 0; i + 1 < n; ++i) forward_[static_cast<std::uint8_t>(needle_[i])] = n - 1 - i;
        for (std::size_t i = n; i-- > 1;) backward_[static_cast<std::uint8_t>(needle_[i])] = i;
    }

    // The first match lying wholly within [begin, end) of text.
    std::size_t First(std::string_view text, std::size_t begin, std::size_t end, const FindAccept& accept) const {
        const std::size_t n = needle_.size();
        if (n == 0 || end > text.size() || begin > end || end - begin < n) return FindHit::kNone;
        const auto last = static_cast<std::uint8_t>(needle_[n - 1]);
        std::size_t at = begin;
#if defined(__SSE2__)
        // Sixteen places at a time: those where the needle's first and last
        // bytes both match are compared whole. A letter of the needle matches
        // either case when its text byte is set lower case by its 0x20 bit.
        const auto firstByte = static_cast<std::uint8_t>(needle_[0]);
        const auto letterBit = [&](std::uint8_t c) { return fold_['A'] != 'A' && c >= 'a' && c <= 'z' ? 0x20 : 0; };
        const __m128i first = _mm_set1_epi8(static_cast<char>(firstByte));
        const __m128i firstFold = _mm_set1_epi8(static_cast<char>(letterBit(firstByte)));
        const __m128i lastVector = _mm_set1_epi8(static_cast<char>(last));
        const __m128i lastFold = _mm_set1_epi8(static_cast<char>(letterBit(last)));
        const char* const data = text.data();
        for (; at + n - 1 + 16 <= end; at += 16) {
            const __m128i heads = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), firstFold);
            const __m128i tails = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + n - 1)),
                                               lastFold);
            auto candidates = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, first), _mm_cmpeq_epi8(tails, lastVector))));
            while (candidates != 0) {
                const std::size_t place = at + static_cast<unsigned>(std::countr_zero(candidates));
                candidates &= candidates - 1;
                if (Equal(text, place) && (!accept || accept(place))) return place;
            }
        }
#endif
        while (at + n <= end) {
            const std::uint8_t c = Fold(text[at + n - 1]);
            if (c == last && Equal(text, at) && (!accept || accept(at))) return at;
            at += forward_[c];
        }
        return FindHit::kNone;
    }

    // The last match lying wholly within [begin, end) of text.
    std::size_t Last(std::string_view text, std::size_t begin, std::size_t end, const FindAccept& accept) const {
        const std::size_t n = needle_.size();
        if (n == 0 || end > text.size() || begin > end || end - begin < n) return FindHit::kNone;
        const auto first = static_cast<std::uint8_t>(needle_[0]);
        for (std::size_t at = end - n;;) {
            const std::uint8_t c = Fold(text[at]);
            if (c == first && Equal(text, at) && (!accept || accept(at))) return at;
            const std::size_t skip = backward_[c];
            if (at - begin < skip) return FindHit::kNone;
            at -= skip;
        }
    }

    std::size_t Size() const { return needle_.size(); }

private:
    std::uint8_t Fold(char c) const { return fold_[static_cast<std::uint8_t>(c)]; }

    bool Equal(std::string_view text, std::size_t at) const {
        for (std::size_t i = 0; i < needle_.size(); ++i) {
            if (Fold(text[at + i]) != static_cast<std::uint8_t>(needle_[i])) return false;
        }
        return true;
    }

    Table fold_;
    std::string needle_;
    std::array<std::size_t, 256> forward_{};
    std::array<std::size_t, 256> backward_{};
};

}  // namespace

struct PreparedNeedle::Prepared {
    Searcher searcher;
};

PreparedNeedle::PreparedNeedle(std::string_view needle, bool matchCase)
    : prepared_(std::make_unique<Prepared>(Prepared{Searcher(needle, matchCase)})) {}

PreparedNeedle::~PreparedNeedle() = default;

std::size_t PreparedNeedle::FirstIn(std::string_view text) const {
    return prepared_->searcher.First(text, 0, text.size(), {});
}

FindHit FindForward(std::string_view text, std::string_view needle, std::size_t from, bool matchCase,
                    const FindAccept& accept) {
    const Searcher searcher(needle, matchCase);
    from = std::min(from, text.size());
    if (const std::size_t at = searcher.First(text, from, text.size(), accept); at != FindHit::kNone)
        return {at, false};
    // Round again from the start, over the matches that begin before `from`.
    const std::size_t end = std::min(text.size(), from + searcher.Size() - (searcher.Size() > 0 ? 1 : 0));
    if (const std::size_t at = searcher.First(text, 0, end, accept); at != FindHit::kNone) return {at, true};
    return {};
}

FindHit FindBackward(std::string_view text, std::string_view needle, std::size_t before, bool matchCase,
                     const FindAccept& accept) {
    const Searcher searcher(needle, matchCase);
    before = std::min(before, text.size());
    const std::size_t end = std::min(text.size(), before + searcher.Size() - (searcher.Size() > 0 ? 1 : 0));
    if (const std::size_t at = searcher.Last(text, 0, end, accept); at != FindHit::kNone) return {at, false};
    if (const std::size_t at = searcher.Last(text, before, text.size(), accept); at != FindHit::kNone)
        return {at, true};
    return {};
}

namespace {

// The list is searched a window at a time: its pieces are read, never copied whole.
constexpr std::size_t kWindow = std::size_t{4} << 20;
constexpr std::size_t kShortWindow = std::size_t{64} << 10;

std::string_view Window(const MemoText& text, std::size_t begin, std::size_t end, std::string& buffer) {
    // A short window is read where it lies; a long one is copied, as a file
    // is read faster into a buffer than through pages mapped for the first time.
    if (end - begin < kShortWindow) {
        const std::string_view run = text.RunFrom(begin, end);
        if (run.size() == end - begin) return run;
    }
    buffer.clear();
    text.ForEachRun(begin, end - begin, [&](std::string_view part) { buffer.append(part); });
    return buffer;
}

// The first match starting in [begin, end), or kNone.
std::size_t FirstIn(const MemoText& text, const Searcher& searcher, std::size_t begin, std::size_t end,
                    const FindAccept& accept) {
    std::string buffer;
    const std::size_t reach = searcher.Size() - 1;
    for (std::size_t low = begin; low < end; low += kWindow) {
        const std::size_t high = std::min(end, low + kWindow);
        const std::string_view window = Window(text, low, std::min(text.Size(), high + reach), buffer);
        const FindAccept shifted = accept ? FindAccept([&](std::size_t at) { return accept(low + at); }) : FindAccept();
        if (const std::size_t at = searcher.First(window, 0, window.size(), shifted); at != FindHit::kNone)
            return low + at;
    }
    return FindHit::kNone;
}

// The last match starting in [begin, end), or kNone.
std::size_t LastIn(const MemoText& text, const Searcher& searcher, std::size_t begin, std::size_t end,
                   const FindAccept& accept) {
    std::string buffer;
    const std::size_t reach = searcher.Size() - 1;
    for (std::size_t high = end; high > begin;) {
        const std::size_t low = high - std::min(kWindow, high - begin);
        const std::string_view window = Window(text, low, std::min(text.Size(), high + reach), buffer);
        const FindAccept shifted = accept ? FindAccept([&](std::size_t at) { return accept(low + at); }) : FindAccept();
        if (const std::size_t at = searcher.Last(window, 0, window.size(), shifted); at != FindHit::kNone)
            return low + at;
        high = low;
    }
    return FindHit::kNone;
}

}  // namespace

FindHit FindForward(const MemoText& text, std::string_view needle, std::size_t from, bool matchCase,
                    const FindAccept& accept) {
    if (needle.empty()) return {};
    const Searcher searcher(needle, matchCase);
    from = std::min(from, text.Size());
    if (const std::size_t at = FirstIn(text, searcher, from, text.Size(), accept); at != FindHit::kNone)
        return {at, false};
    if (const std::size_t at = FirstIn(text, searcher, 0, from, accept); at != FindHit::kNone) return {at, true};
    return {};
}

FindHit FindBackward(const MemoText& text, std::string_view needle, std::size_t before, bool matchCase,
                     const FindAccept& accept) {
    if (needle.empty()) return {};
    const Searcher searcher(needle, matchCase);
    before = std::min(before, text.Size());
    if (const std::size_t at = LastIn(text, searcher, 0, before, accept); at != FindHit::kNone) return {at, false};
    if (const std::size_t at = LastIn(text, searcher, before, text.Size(), accept); at != FindHit::kNone)
        return {at, true};
    return {};
}

// --- FindRun: the same passes, a window at a time -----------------------------

struct FindRun::State {
    State(const MemoText& text, std::string_view needle, bool matchCase) : text(text), searcher(needle, matchCase) {}

    const MemoText& text;
    const Searcher searcher;
    FindAccept accept;
    std::uint64_t version = 0;
    bool backward = false;
    bool empty = false;
    std::size_t at = 0;    // where the search started: `from` or `before`
    int pass = 0;          // 0: the first pass, 1: round past the end (or start), 2: ended
    std::size_t next = 0;  // the window's low end (forward) or high end (backward)
    std::size_t done = 0;  // bytes searched
    FindHit hit;
};

FindRun::FindRun(const MemoText& text, std::string_view needle, std::size_t at, bool backward, bool matchCase,
                 FindAccept accept)
    : state_(std::make_unique<State>(text, needle, matchCase)) {
    State& s = *state_;
    s.accept = std::move(accept);
    s.version = text.Version();
    s.backward = backward;
    s.at = std::min(at, text.Size());
    s.next = s.at;
    if (needle.empty()) s.pass = 2;
}

FindRun::~FindRun() = default;

bool FindRun::Ended() const { return state_->pass == 2; }

FindHit FindRun::Hit() const { return state_->hit; }

double FindRun::Progress() const {
    const std::size_t size = state_->text.Size();
    if (Ended() || size == 0) return 1.0;
    return std::min(1.0, static_cast<double>(state_->done) / static_cast<double>(size));
}

bool FindRun::Step(std::size_t bytes) {
    State& s = *state_;
    if (s.pass == 2) return true;
    if (s.text.Version() != s.version) {  // changed under the search: nothing it found would hold
        s.hit = {};
        s.pass = 2;
        return true;
    }
    const std::size_t size = s.text.Size();
    for (std::size_t taken = 0; taken < bytes && s.pass < 2;) {
        // The pass's range: forward [at, size) then [0, at); backward [0, at) then [at, size).
        const bool first = s.pass == 0;
        const std::size_t begin = (first != s.backward) ? s.at : 0;
        const std::size_t end = (first != s.backward) ? size : s.at;
        std::size_t found = FindHit::kNone;
        std::size_t low = 0, high = 0;
        if (!s.backward) {
            low = s.next;
            high = std::min(end, low + kWindow);
            if (low < high) found = FirstIn(s.text, s.searcher, low, high, s.accept);
            s.next = high;
        } else {
            high = s.next;
            low = high - std::min(kWindow, high - begin);
            if (low < high) found = LastIn(s.text, s.searcher, low, high, s.accept);
            s.next = low;
        }
        taken += high - low;
        s.done += high - low;
        if (found != FindHit::kNone) {
            s.hit = {found, !first};
            s.pass = 2;
            break;
        }
        if (s.backward ? s.next <= begin : s.next >= end) {
            ++s.pass;
            s.next = s.backward ? size : 0;
        }
    }
    return s.pass == 2;
}

}  // namespace tavrolin::toolkit
