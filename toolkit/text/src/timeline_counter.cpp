// The timeline's count of a run of bytes: line ends found 64 bytes at a time,
// each line's head read for its stamp and level.

#include "tavrolin/text/timeline_counter.h"

#include "tavrolin/text/line_time.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/stamp_rules.h"

namespace tavrolin::toolkit {
const char* TimelineCounter::FindBreak(const char* p, const char* end) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto bits = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        if (bits != 0) return p + std::countr_zero(bits);
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n' || *p == '\r') return p;
    }
    return end;
}

void TimelineCounter::CountLine(std::string_view head, bool remove) {
    // LineTime's rule, its seconds alone: an interval is whole seconds. A
    // stamp's seconds are read without its fraction (most lines have one);
    // the Beijing time text is tried only after a digit that starts none.
    std::size_t length = HeadStamps::Run(head);
    std::int64_t seconds = 0;
    if (length != 0) {
        seconds = tavrolin::detail::TenDigitsValue(head.data());
    } else {
        if (head.empty() || head[0] < '0' || head[0] > '9') return;
        const std::optional<StampTime> time = detail::BeijingTextTime(head, &length);
        if (!time) return;
        seconds = time->seconds;
    }
    const LogLevel level = LevelAfterStamp(head.substr(length));
    remove ? counts_->Remove(seconds, level) : counts_->Add(seconds, level);
}

const char* TimelineCounter::CountLines(const char* p, const char* end) {
    const char* line = p;  // the start of the line whose break is looked for
#if defined(__SSE2__)
    // The breaks of 64 bytes at a time, each line counted at its break.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto bits = [&](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)))));
    };
    for (; end - p >= 64; p += 64) {
        std::uint64_t breaks = bits(p) | bits(p + 16) << 16 | bits(p + 32) << 32 | bits(p + 48) << 48;
        while (breaks != 0) {
            const char* const at = p + std::countr_zero(breaks);
            breaks &= breaks - 1;
            CountLine(std::string_view(line, std::min<std::size_t>(kHeadBytes, static_cast<std::size_t>(at - line))));
            line = at + 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p != '\n' && *p != '\r') continue;
        CountLine(std::string_view(line, std::min<std::size_t>(kHeadBytes, static_cast<std::size_t>(p - line))));
        line = p + 1;
    }
    return line;
}

void TimelineCounter::ResumeLine(std::string_view line) {
    const std::string_view head = line.substr(0, kHeadBytes);
    CountLine(head, true);
    if (head.size() == kHeadBytes) {
        CountLine(head);  // its head was whole: the same count again
        ContinueLine();
        return;
    }
    std::memcpy(head_.data(), head.data(), head.size());
    headLength_ = head.size();
    state_ = State::Head;
}

void TimelineCounter::Feed(std::string_view bytes) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p < end) {
        if (state_ == State::Skipping) {
            p = FindBreak(p, end);
            if (p == end) return;
            ++p;
            state_ = State::LineStart;
            continue;
        }
        if (state_ == State::Head) {
            // A line begun in the bytes before: its head is put together.
            const std::size_t room = kHeadBytes - headLength_;
            const char* const stop = FindBreak(p, p + std::min<std::size_t>(room, static_cast<std::size_t>(end - p)));
            std::memcpy(head_.data() + headLength_, p, static_cast<std::size_t>(stop - p));
            headLength_ += static_cast<std::size_t>(stop - p);
            p = stop;
            if (p == end && headLength_ < kHeadBytes) return;
            CountLine(std::string_view(head_.data(), headLength_));
            headLength_ = 0;
            state_ = State::Skipping;
            continue;
        }
        // At a line's start: every line whose break the bytes hold, then the
        // last one, its head counted when whole or kept for the next bytes.
        const char* const line = CountLines(p, end);
        if (end - line >= static_cast<std::ptrdiff_t>(kHeadBytes)) {
            CountLine(std::string_view(line, kHeadBytes));
            state_ = State::Skipping;
        } else {
            std::memcpy(head_.data(), line, static_cast<std::size_t>(end - line));
            headLength_ = static_cast<std::size_t>(end - line);
            state_ = State::Head;
        }
        return;
    }
}

void TimelineCounter::Finish() {
    if (state_ == State::Head) CountLine(std::string_view(head_.data(), headLength_));
    headLength_ = 0;
    state_ = State::LineStart;
}

}  // namespace tavrolin::toolkit
