// The timeline's count of a run of bytes: line ends found 16 bytes at a time,
// each line's head read for its stamp and level.

#include "tavrolin/text/timeline_counter.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/text/line_time.h"

namespace tavrolin::toolkit {
namespace {

// The first LF or CR in [p, end), or `end`.
const char* FindBreak(const char* p, const char* end) {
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

}  // namespace

void TimelineCounter::CountLine(std::string_view head, bool remove) {
    const std::optional<StampTime> time = LineTime(head);
    if (!time) return;
    std::size_t digits = 0;
    while (digits < head.size() && head[digits] >= '0' && head[digits] <= '9') ++digits;
    const LogLevel level = LevelAfterStamp(head.substr(digits));
    remove ? counts_->Remove(time->seconds, level) : counts_->Add(time->seconds, level);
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
        // At a line's start: its head is read where it lies when the bytes hold it.
        const char* const lineEnd = FindBreak(p,
                                              p + std::min<std::size_t>(kHeadBytes, static_cast<std::size_t>(end - p)));
        if (lineEnd == end && lineEnd - p < static_cast<std::ptrdiff_t>(kHeadBytes)) {
            std::memcpy(head_.data(), p, static_cast<std::size_t>(end - p));
            headLength_ = static_cast<std::size_t>(end - p);
            state_ = State::Head;
            return;
        }
        CountLine(std::string_view(p, static_cast<std::size_t>(lineEnd - p)));
        p = lineEnd;
        state_ = State::Skipping;
    }
}

void TimelineCounter::Finish() {
    if (state_ == State::Head) CountLine(std::string_view(head_.data(), headLength_));
    headLength_ = 0;
    state_ = State::LineStart;
}

}  // namespace tavrolin::toolkit
