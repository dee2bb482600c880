// The index scan's loop over a file's stretches, and the scan of one stretch
// for line breaks and UTF-8.

#include "tavrolin/text/index_scan.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/text/encoding.h"
#include "tavrolin/text/timeline_count_aside.h"
#include "tavrolin/text/timeline_counter.h"
#include "tavrolin/text/utf8_check_aside.h"

namespace tavrolin::toolkit {
namespace {

// The scan publishes its lines after every stretch of this many bytes.
constexpr std::size_t kStretch = std::size_t{4} << 20;
// The buffers read into while the check beside the scan still reads others:
// few, so that the check reads bytes the scan has just read, from the cache
// the cores share (with 16 it read them from memory, as slow as checking them
// on the scan's own thread), and more than two, so that a check held up a
// moment does not stop the scan at once.
constexpr std::size_t kBuffers = 4;

}  // namespace

bool IndexScan::Run(const Read& read, const std::atomic<bool>& stop, const Publishing& publishing) {
    ScanState state;
    // The bytes read go to the check beside the scan, so that each buffer is
    // used again only once its bytes are checked: a ring of them, made before
    // the check, which ends (and stops reading them) first.
    std::vector<char> buffers[kBuffers];
    std::uint64_t handed[kBuffers] = {};
    std::size_t slot = 0;
    std::optional<Utf8CheckAside> aside;
    if (size_ >= checkAsideFrom_ || grow_) {
        aside.emplace();
        state.checkAside = true;
    }
    // The timeline's count: beside the scan, reading the buffers it read
    // before they are read into again; a small file's on the scan's thread.
    std::uint64_t counted[kBuffers] = {};
    std::optional<TimelineCountAside> counting;
    std::optional<TimelineCounter> counter;
    if (timeline_ && (size_ >= checkAsideFrom_ || grow_)) {
        try {
            // Threads enough to keep up with the scan: one counts at about
            // 2.7 GB/s, the scan finds breaks at about 6.7.
            const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            counting.emplace(timeline_, std::min(3u, cores - 1));
        } catch (const std::system_error&) {
            // No thread to be had (a limit on the memory): here, then.
        }
    }
    if (timeline_ && !counting) counter.emplace(timeline_->counts);
    bool lineStarts = true;  // the bytes handed next start a line
    std::uint64_t published = 0;
    std::uint64_t at = 0;
    const auto publish = [&] {
        published = at;
        publishing(at, false);
        utf8_.store(state.utf8, std::memory_order_relaxed);
        longest_.store(state.longest, std::memory_order_relaxed);
        index_.Publish(false);
        scanned_.store(std::min<std::uint64_t>(at, size_), std::memory_order_release);
    };
    bool ended = !grow_;   // the size is final
    bool stalled = false;  // the bytes left at the end need more after them
    while (!stop.load(std::memory_order_relaxed)) {
        if (!ended && size_ - at < readSize_) {
            // Near the end written: what was written since, waited for when
            // nothing can be scanned without it.
            size_ = grow_(size_, at == size_ || stalled, ended);
            known_.store(size_, std::memory_order_release);
            if (at == size_ && !ended) continue;
        }
        // A cut (StopAt) ends the scan where the file was cut.
        const std::uint64_t end = std::min(size_, limit_.load(std::memory_order_relaxed));
        if (at >= end) break;
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(readSize_, end - at));
        if (aside) aside->WaitFor(handed[slot]);
        if (counting) counting->WaitFor(counted[slot]);
        const char* const bytes = read(FileOffset(at), want, buffers[slot]);
        const bool last = ended && at + want == size_;
        const std::uint64_t next = ScanBytes(bytes, at, want, last, index_, state);
        stalled = at + want == size_ && next < size_;
        // The bytes [at, next) are new; those after come again with the next read.
        if (next > at) {
            const std::string_view fresh(bytes, static_cast<std::size_t>(next - at));
            if (counting) {
                counted[slot] = counting->Hand(fresh, lineStarts);
                lineStarts = fresh.back() == '\n' || fresh.back() == '\r';
            } else if (counter) {
                const std::lock_guard lock(timeline_->lock);
                counter->Feed(fresh);
            }
        }
        if (counter) timeline_->Changed();
        if (aside) {
            if (!state.toCheck.empty()) handed[slot] = aside->Hand(state.toCheck);
            if (aside->Failed()) state.utf8 = false;
        }
        if (aside || counting) slot = (slot + 1) % kBuffers;
        if (state.tooLong) break;
        // Stopped at the limit with only a CR or part of a character left:
        // the lines before it are all there is to publish. (At the end of a
        // file still being written, what follows is waited for instead.)
        const bool stuck = next == at && !(stalled && !ended);
        at = next;  // a CR or a character cut at the end is read again with what follows
        if (at - published < kStretch && at < size_ && at < limit_.load(std::memory_order_relaxed) && !stuck) continue;
        publish();
        if (stuck) break;
    }
    if (state.tooLong) {
        tooLong_.store(true);
        return false;
    }
    if (stop.load()) return false;
    if (counting) counting->Complete();
    if (counter) {
        const std::lock_guard lock(timeline_->lock);
        counter->Finish();
    }
    if (at < size_) {  // at the limit: every line start found published, whenever the limit came
        publish();
        index_.Publish(true);
        return false;
    }
    if (aside) {
        aside->Finish();
        if (aside->Failed()) state.utf8 = false;
    }
    // The last line, with no break after it.
    state.longest = std::max<std::size_t>(state.longest, size_ - state.lineStart);
    publishing(size_, true);
    utf8_.store(state.utf8);
    longest_.store(state.longest);
    index_.Publish(true);
    scanned_.store(size_, std::memory_order_release);
    return true;
}

std::uint64_t ScanBytes(const char* data, std::uint64_t base, std::size_t length, bool last, LineIndex& index,
                        ScanState& state) {
    const char* const end = data + length;
    const char* p = data + (state.scanned - base);
    const std::uint64_t scanFrom = state.scanned;
    state.toCheck = {};
    bool high = false;  // a byte above 0x7F among those scanned
    // Kept here rather than in `state`: the index's stores cannot touch them.
    std::uint64_t lineStart = state.lineStart;
    std::size_t longest = state.longest;
    // Handles the break at `at`: returns where scanning goes on, `at` itself
    // when it must stop there (a CR whose next byte is not read yet, a full index).
    const auto onBreak = [&](const char* at) {
        unsigned breakLength = 1;
        if (*at == '\r') {
            if (at + 1 == end) {
                if (!last) return at;
            } else if (at[1] == '\n') {
                breakLength = 2;
            }
        }
        const std::uint64_t contentEnd = base + static_cast<std::uint64_t>(at - data);
        longest = std::max<std::size_t>(longest, contentEnd - lineStart);
        lineStart = contentEnd + breakLength;
        if (!index.Add(FileOffset(lineStart), breakLength)) {
            state.tooLong = true;
            return at;
        }
        return at + breakLength;
    };
    const char* stop = end;  // where the scan stopped
#if defined(__SSE2__)
    // The bytes are read once, 64 at a time, and each break of a chunk
    // taken by its bit; past the LF of a CR LF cut by a chunk's end, the
    // next chunk's first bit is passed over.
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto bits = [&](const char* at, std::uint64_t& highBits) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        highBits = static_cast<unsigned>(_mm_movemask_epi8(v));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)))));
    };
    const char* resume = p;  // where the next break may be
    for (; end - p >= 64; p += 64) {
        std::uint64_t h0 = 0, h1 = 0, h2 = 0, h3 = 0;
        std::uint64_t breaks = bits(p, h0) | bits(p + 16, h1) << 16 | bits(p + 32, h2) << 32 | bits(p + 48, h3) << 48;
        const std::uint64_t highBits = h0 | h1 << 16 | h2 << 32 | h3 << 48;
        if (resume > p) breaks &= ~std::uint64_t{0} << (resume - p);
        while (breaks != 0) {
            const auto bit = static_cast<unsigned>(std::countr_zero(breaks));
            const char* const next = onBreak(p + bit);
            if (next == p + bit) {
                stop = next;
                high = high || (highBits & ((std::uint64_t{1} << bit) - 1)) != 0;
                break;
            }
            resume = next;
            const auto taken = static_cast<unsigned>(next - p);
            breaks = taken >= 64 ? 0 : breaks & ~std::uint64_t{0} << taken;
        }
        if (stop != end) break;
        high = high || highBits != 0;
    }
    p = std::max(p, resume);
    if (stop == end)
#endif
    {
        for (; p < end; ++p) {
            if (*p == '\n' || *p == '\r') {
                const char* const next = onBreak(p);
                if (next == p) {
                    stop = p;
                    break;
                }
                p = next - 1;
            } else {
                high = high || static_cast<unsigned char>(*p) >= 0x80;
            }
        }
    }
    state.lineStart = lineStart;
    state.longest = longest;
    state.scanned = base + static_cast<std::uint64_t>(stop - data);
    if (!state.utf8) return state.scanned;
    // UTF-8 when every byte is: no sequence holds a CR or LF, so checking
    // the bytes as they come is checking every line.
    std::uint64_t until = state.scanned;
    if (high || state.validated < scanFrom) {
        if (!last || stop != end) {
            // A character cut at the end is checked with the bytes after it.
            for (std::uint64_t at = until; at > state.validated && until - at < 3;) {
                const auto byte = static_cast<unsigned char>(data[--at - base]);
                if ((byte & 0xC0) == 0x80) continue;
                if (byte >= 0xC0) until = at;
                break;
            }
        }
        const std::uint64_t from = state.validated;
        const std::string_view bytes(data + (from - base), until - from);
        if (state.checkAside) {
            state.toCheck = bytes;
        } else {
            state.utf8 = IsValidUtf8(bytes);
            if (!state.utf8) return state.scanned;
        }
    }
    state.validated = until;
    return until;
}

}  // namespace tavrolin::toolkit
