/*
 * Finds the line breaks of a file's bytes and keeps where each line starts, both in the file and
 * in a view that shows a one-byte break as two bytes. ScanLines hands each break to EndLine, which
 * checks the line's UTF-8 and calls Add; Add gathers starts in an open block that CloseBlock packs
 * into base and offsets. Publish releases the count of packed starts, and Refresh takes it over
 * into visible_, which bounds the search in LineOfView. A reader must therefore call Refresh to
 * see newly published lines.
 */
#include "tavrolin/toolkit/memo_line_index.h"

#include <algorithm>
#include <bit>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/utf8.h"

namespace tavrolin::toolkit {

LineIndex::LineIndex(std::size_t maxStarts) {
    // The outer tables get their full size here, for maxStarts lines; the chunks they point to are
    // allocated by CloseBlock when first needed.
    const std::size_t maxBlocks = maxStarts / kBlockLines + 1;
    blocks_.resize(maxBlocks / kChunkBlocks + 1);
    wide_.resize(maxBlocks / kChunkWide + 1);
    openCount_ = 1;  // line 0 starts at 0
}

bool LineIndex::Refresh() {
    // Acquire pairs with the release in Publish: whoever sees the new count also sees the blocks
    // written before it.
    const std::size_t now = published_.load(std::memory_order_acquire);
    if (now == visible_) return false;
    visible_ = now;
    return true;
}

std::uint64_t LineIndex::FileStart(std::size_t line) const {
    const Block& block = BlockAt(line / kBlockLines);
    const std::size_t k = line % kBlockLines;
    if (k == 0) return block.fileStart;
    // The block's first start is fileStart itself and has no offset stored, so line k uses slot k
    // - 1. block.wide is one more than the entry's number, as 0 means the narrow offsets are in
    // use.
    if (block.wide != 0) return block.fileStart + wide_[(block.wide - 1) / kChunkWide][(block.wide - 1) % kChunkWide][k - 1];
    return block.fileStart + block.narrow[k - 1];
}

std::uint64_t LineIndex::ViewStart(std::size_t line) const {
    const Block& block = BlockAt(line / kBlockLines);
    const std::size_t k = line % kBlockLines;
    const std::uint64_t below = k == 0 ? 0 : block.shortBreaks & ((std::uint64_t{1} << k) - 1);
    return FileStart(line) + (block.viewStart - block.fileStart) + static_cast<unsigned>(std::popcount(below));
}

unsigned LineIndex::BreakLength(std::size_t line) const {
    return (BlockAt(line / kBlockLines).shortBreaks >> (line % kBlockLines) & 1) != 0 ? 1 : 2;
}

// Searches the blocks, then the lines within one, keeping the lower bound at or before `view`. A
// position past the last visible start gives the last visible line, and with no visible lines the
// result is 0 without a block being read.
std::size_t LineIndex::LineOfView(std::uint64_t view) const {
    const std::size_t blocks = (visible_ + kBlockLines - 1) / kBlockLines;
    std::size_t low = 0, high = blocks;  // the first block starting after `view` lies in (low, high]
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (BlockAt(mid).viewStart <= view) low = mid; else high = mid;
    }
    const std::size_t first = low * kBlockLines;
    std::size_t lo = first, hi = std::min(visible_, first + kBlockLines);
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (ViewStart(mid) <= view) lo = mid; else hi = mid;
    }
    return lo;
}

std::size_t LineIndex::MemoryBytes() const {
    std::size_t chunks = 0, wides = 0;
    for (const auto& chunk : blocks_) chunks += chunk != nullptr;
    for (const auto& chunk : wide_) wides += chunk != nullptr;
    // Chunks count at their full size, however few of their blocks are filled.
    return chunks * kChunkBlocks * sizeof(Block) + wides * kChunkWide * sizeof(Wide) +
           (blocks_.size() + wide_.size()) * sizeof(void*);
}

bool LineIndex::Add(std::uint64_t nextStart, unsigned length) {
    // The length is that of the break ending the newest line in the open block, hence bit
    // openCount_ - 1. viewExtra_ must grow before openView_ is computed below, so that a new
    // block's view start includes this break.
    if (length == 1) {
        openShort_ |= std::uint64_t{1} << (openCount_ - 1);
        ++viewExtra_;
    }
    // A full block is closed when the next start arrives, so one start is always left open for the
    // next break to belong to.
    if (openCount_ == kBlockLines) {
        if (!CloseBlock()) return false;
        open_[0] = nextStart;
        openCount_ = 1;
        openView_ = nextStart + viewExtra_;
        return true;
    }
    open_[openCount_++] = nextStart;
    return true;
}

bool LineIndex::CloseBlock() {
    const std::uint64_t first = open_[0];
    const std::uint64_t span = open_[openCount_ - 1] - first;
    // Offsets have at most 32 bits. A block spanning more is refused, and the false travels
    // through Add to EndLine, which sets tooLong.
    if (span > 0xFFFFFFFFu) return false;
    const std::size_t b = blockCount_;
    auto& chunk = blocks_[b / kChunkBlocks];
    if (chunk == nullptr) chunk = std::make_unique<Block[]>(kChunkBlocks);
    Block& block = chunk[b % kChunkBlocks];
    block.fileStart = first;
    block.viewStart = openView_;
    block.shortBreaks = openShort_;
    // A span of 65535 still fits 16 bits; one of 65536 sends the whole block to a wide entry.
    if (span <= 0xFFFF) {
        block.wide = 0;
        for (std::size_t k = 1; k < openCount_; ++k) block.narrow[k - 1] = static_cast<std::uint16_t>(open_[k] - first);
    } else {
        const std::size_t w = wideCount_++;
        auto& wideChunk = wide_[w / kChunkWide];
        if (wideChunk == nullptr) wideChunk = std::make_unique<Wide[]>(kChunkWide);
        Wide& entry = wideChunk[w % kChunkWide];
        for (std::size_t k = 1; k < openCount_; ++k) entry[k - 1] = static_cast<std::uint32_t>(open_[k] - first);
        block.wide = static_cast<std::uint32_t>(w + 1);
    }
    ++blockCount_;
    closedStarts_ += openCount_;
    openCount_ = 0;
    openShort_ = 0;
    return true;
}

void LineIndex::Publish(bool final) {
    // Until the final call, lines in the open block stay unpublished. The final call closes it
    // partly filled, after which Add must not be called, as it relies on an open start.
    if (final && openCount_ > 0 && !CloseBlock()) return;
    published_.store(closedStarts_, std::memory_order_release);
}

namespace {

// Ends the line [state.lineStart, end) whose break runs to `next`.
bool EndLine(const char* data, std::uint64_t end, std::uint64_t next, LineIndex& index, ScanState& state) {
    // Pure ASCII lines skip decoding, and so does every line after the first bad one, since utf8
    // is not set back to true.
    if (state.lineHasHigh && state.utf8) {
        const std::string_view line(data + state.lineStart, end - state.lineStart);
        for (std::size_t at = 0; at < line.size();) {
            if (static_cast<unsigned char>(line[at]) < 0x80) {
                ++at;
                continue;
            }
            char32_t codePoint = 0;
            const std::size_t length = DecodeUtf8(line, at, codePoint);
            if (length == 0) {
                state.utf8 = false;
                break;
            }
            at += length;
        }
    }
    state.longest = std::max<std::size_t>(state.longest, end - state.lineStart);
    state.lineStart = next;
    state.lineHasHigh = false;
    if (!index.Add(next, static_cast<unsigned>(next - end))) {
        state.tooLong = true;
        return false;
    }
    return true;
}

}  // namespace

// Returns where the next call should start: `until`, or one past it when a CR LF straddles it,
// because the look for an LF goes as far as `size`. On failure it returns the break's position
// with tooLong set. A line still unfinished stays in `state`.
std::size_t ScanLines(const char* data, std::size_t size, std::size_t from, std::size_t until, LineIndex& index,
                      ScanState& state) {
    std::size_t at = from;
    // Handles the break byte at p; returns where scanning goes on, or 0 on failure.
    const auto onBreak = [&](std::size_t p) -> std::size_t {
        std::size_t next = p + 1;
        if (data[p] == '\r' && next < size && data[next] == '\n') ++next;
        if (!EndLine(data, p, next, index, state)) return 0;
        return next;
    };
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    while (at + 16 <= until) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
        const auto high = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (breaks == 0) {
            state.lineHasHigh |= high != 0;
            at += 16;
            continue;
        }
        std::size_t resume = at + 16;
        while (breaks != 0) {
            const auto bit = static_cast<unsigned>(std::countr_zero(breaks));
            const std::size_t p = at + bit;
            breaks &= breaks - 1;
            if (p < state.lineStart) continue;  // the LF of a CR LF already taken
            // Keeps the high bits from the line's start up to the break. With the line starting at
            // byte 3 and the break at byte 10, the mask is 0x3FF without 0x7, that is bytes 3 to
            // 9.
            state.lineHasHigh |= (high & ((1u << bit) - 1) & ~((1u << (state.lineStart > at ? state.lineStart - at : 0)) - 1)) != 0;
            const std::size_t next = onBreak(p);
            if (next == 0) return p;
            if (next > resume) resume = next;  // a CR LF across the 16 bytes
        }
        // The bytes after the last break belong to the line just begun, whose end may lie in a
        // later round.
        if (state.lineStart < at + 16) {
            const unsigned skip = static_cast<unsigned>(state.lineStart - at);
            state.lineHasHigh |= (high >> skip) != 0;
        }
        at = resume;
    }
#endif
    for (; at < until; ++at) {
        const char c = data[at];
        if (c == '\n' || c == '\r') {
            const std::size_t next = onBreak(at);
            if (next == 0) return at;
            // The loop's own ++at then lands on `next`.
            at = next - 1;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            state.lineHasHigh = true;
        }
    }
    return std::max(at, until);
}

}  // namespace tavrolin::toolkit
