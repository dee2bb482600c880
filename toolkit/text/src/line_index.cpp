// The compact index of a loaded file's line starts: blocks of 64 lines, their
// short lines' starts found again from the bytes when asked.

#include "tavrolin/text/line_index.h"

#include <algorithm>
#include <bit>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tavrolin/line_breaks.h"

namespace tavrolin::toolkit {

// Turns line numbers into file and view offsets and back, where the view counts every break as two
// bytes. New starts gather in an open block, which CloseBlock moves into chunks made on demand,
// and Publish then releases the new line count. Lookups see those lines only once Refresh has
// copied the count to visible_. They pick a block by number or binary search, then take a line's
// start from a wide entry or from Find, which scans the bytes and checks them against the block's
// record.
LineIndex::LineIndex(std::size_t maxStarts) {
    const std::size_t maxBlocks = maxStarts / kBlockLines + 1;
    blocks_.resize(maxBlocks / kChunkBlocks + 1);
    wide_.resize(maxBlocks / kChunkWide + 1);
    cachedBlock_.fill(kNone);
    openCount_ = 1;  // line 0 starts at 0
}

// Clears the cache under the lock StartIn holds, so that no start found in the former bytes is
// served. The pointer stands for file offset 0.
void LineIndex::SetBytes(const char* bytes) {
    const std::lock_guard lock(cacheLock_);
    bytes_ = bytes;
    cachedBlock_.fill(kNone);
}

bool LineIndex::Refresh() {
    // Pairs with the release in Publish: once the new count is seen, so are the blocks written
    // before it. Lookups keep to visible_ until the next call.
    const std::size_t now = published_.load(std::memory_order_acquire);
    if (now == visible_) return false;
    visible_ = now;
    return true;
}

// Fills in the starts of the lines after the block's first, relative to fileStart. The given bytes
// serve only if they reach from the block's first line start to its last; otherwise those of
// SetBytes do.
void LineIndex::Find(std::size_t b, Starts63& starts, const char* bytes, std::uint64_t bytesFrom,
                     std::uint64_t bytesTo) const {
    const Block& block = BlockAt(b);
    const std::size_t breaks = std::min(kBlockLines, visible_ - b * kBlockLines) - 1;
    const std::uint64_t from = block.fileStart;
    const std::uint64_t to = from + block.lastStart;
    const char* at = bytes != nullptr && from >= bytesFrom && to <= bytesTo ? bytes + (from - bytesFrom)
                     : bytes_ != nullptr                                    ? bytes_ + from
                                                                            : nullptr;
    const char* const begin = at;
    const char* const end = at == nullptr ? nullptr : at + block.lastStart;
    std::size_t found = 0;
    bool same = true;
    for (at = at == nullptr ? nullptr : FindBreak(at, end); at < end && found < breaks; at = FindBreak(at, end)) {
        // A CR LF lies whole before the last line's start; a CR there at the
        // end stood alone.
        const auto length = static_cast<unsigned>(tavrolin::BreakLength(at, end));
        at += length;
        same = same && (length == 1) == ((block.shortBreaks >> found & 1) != 0);
        starts[found++] = static_cast<std::uint32_t>(at - begin);
    }
    // The last start and the break lengths would not show a break that moved inside the block, so
    // the sum is compared too.
    if (same && found == breaks && (breaks == 0 || starts[breaks - 1] == block.lastStart) &&
        StartsSum(starts.data(), breaks) == block.startsSum)
        return;
    // The bytes were written over since they were indexed: the breaks are
    // put at the block's known ends, so that every line still lies in it
    // with a break of its known length, and the file is noted as changed.
    for (std::uint64_t seen = mismatch_.load(std::memory_order_relaxed);
         from < seen && !mismatch_.compare_exchange_weak(seen, from, std::memory_order_relaxed);) {
    }
    // Steps back from lastStart by one break's length at a time. With three breaks, lastStart 100
    // and shortBreaks 0b010, the starts become 97, 98 and 100: the first line takes all the text
    // and the next two are empty.
    std::uint64_t start = block.lastStart;
    for (std::size_t k = breaks; k > 0; --k) {
        starts[k - 1] = static_cast<std::uint32_t>(start);
        start -= (block.shortBreaks >> (k - 1) & 1) != 0 ? 1 : 2;
    }
}

std::uint16_t LineIndex::StartsSum(const std::uint32_t* starts, std::size_t count) {
    // Each start weighed by an odd power of 31: one start moved by less than
    // 64 KiB always changes the sum.
    std::uint16_t sum = 0;
    for (std::size_t k = 0; k < count; ++k) sum = static_cast<std::uint16_t>(sum * 31 + starts[k]);
    return sum;
}

// Entry k belongs to the block's line k + 1, as the first line's start is fileStart itself. Wide
// starts need no lock; found ones share cache slots, where a block replaces another with the same
// remainder.
std::uint32_t LineIndex::StartIn(std::size_t b, std::size_t k) const {
    const Block& block = BlockAt(b);
    if (block.wide != 0) return WideAt(block.wide)[k];
    const std::lock_guard lock(cacheLock_);
    const std::size_t slot = b % kFoundCache;
    if (cachedBlock_[slot] != b) {
        Find(b, cached_[slot], nullptr, 0, 0);
        cachedBlock_[slot] = b;
    }
    return cached_[slot][k];
}

FileOffset LineIndex::FileStart(LineNumber number) const {
    const std::size_t line = number.value();
    const std::size_t b = line / kBlockLines;
    const std::size_t k = line % kBlockLines;
    if (k == 0) return FileOffset(BlockAt(b).fileStart);
    return FileOffset(BlockAt(b).fileStart + StartIn(b, k - 1));
}

// The gap between viewStart and fileStart is the number of short breaks before the block. A gap of
// 10 with shortBreaks 0b1011 and k = 3 gives 10 + 2 = 12.
std::uint64_t LineIndex::ShortBreaksBefore(LineNumber number) const {
    const std::size_t line = number.value();
    const Block& block = BlockAt(line / kBlockLines);
    const std::size_t k = line % kBlockLines;
    const std::uint64_t below = k == 0 ? 0 : block.shortBreaks & ((std::uint64_t{1} << k) - 1);
    return block.viewStart - block.fileStart + static_cast<unsigned>(std::popcount(below));
}

ViewOffset LineIndex::ViewStart(LineNumber line) const {
    return ViewOffset(FileStart(line).value() + ShortBreaksBefore(line));
}

unsigned LineIndex::BreakLength(LineNumber number) const {
    const std::size_t line = number.value();
    return (BlockAt(line / kBlockLines).shortBreaks >> (line % kBlockLines) & 1) != 0 ? 1 : 2;
}

// Both keys must grow with the line. The first search reads block records only, and the second
// takes at most six steps inside one block, so no other block's starts are looked up. With no
// visible lines the result is 0; a value past the end gives the last visible line.
template <class BlockKey, class LineKey>
std::size_t LineIndex::LastLineAtOrBefore(std::uint64_t value, BlockKey blockKey, LineKey lineKey) const {
    const std::size_t blocks = (visible_ + kBlockLines - 1) / kBlockLines;
    std::size_t low = 0, high = blocks;  // the first block starting after `value` lies in (low, high]
    while (high - low > 1) {
        const std::size_t mid = low + (high - low) / 2;
        if (blockKey(BlockAt(mid)) <= value) low = mid;
        else high = mid;
    }
    const std::size_t first = low * kBlockLines;
    std::size_t lo = first, hi = std::min(visible_, first + kBlockLines);
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (lineKey(mid) <= value) lo = mid;
        else hi = mid;
    }
    return lo;
}

// An offset inside a break belongs to the line that break ends, as the next line starts only
// behind it.
LineNumber LineIndex::LineOfView(ViewOffset view) const {
    return LineNumber(LastLineAtOrBefore(
        view.value(), [](const Block& block) { return block.viewStart; },
        [this](std::size_t line) { return ViewStart(LineNumber(line)).value(); }));
}

LineNumber LineIndex::LineOfFile(FileOffset offset) const {
    return LineNumber(LastLineAtOrBefore(
        offset.value(), [](const Block& block) { return block.fileStart; },
        [this](std::size_t line) { return FileStart(LineNumber(line)).value(); }));
}

std::size_t LineIndex::MemoryBytes() const {
    std::size_t chunks = 0, wides = 0;
    for (const auto& chunk : blocks_) chunks += chunk != nullptr;
    for (const auto& chunk : wide_) wides += chunk != nullptr;
    return chunks * kChunkBlocks * sizeof(Block) + wides * kChunkWide * sizeof(Starts63) +
           (blocks_.size() + wide_.size()) * sizeof(void*) + sizeof(cached_);
}

// On failure the open block is left as it was, because CloseBlock makes its checks before it
// writes.
bool LineIndex::StartBlock(std::uint64_t nextStart) {
    if (!CloseBlock()) return false;
    open_[0] = nextStart;
    openCount_ = 1;
    openView_ = nextStart + viewExtra_;
    return true;
}

bool LineIndex::CloseBlock() {
    const std::uint64_t first = open_[0];
    const std::uint64_t span = open_[openCount_ - 1] - first;
    if (span > 0xFFFFFFFFu) return false;
    const std::size_t b = blockCount_;
    // More lines than it was made for (a growing file's index is made for fewer than it may reach).
    if (b / kChunkBlocks >= blocks_.size() || (span > kFoundSpan && wideCount_ / kChunkWide >= wide_.size()))
        return false;
    auto& chunk = blocks_[b / kChunkBlocks];
    if (chunk == nullptr) chunk = std::make_unique<Block[]>(kChunkBlocks);
    Block& block = chunk[b % kChunkBlocks];
    block.fileStart = first;
    block.viewStart = openView_;
    block.shortBreaks = openShort_;
    block.wide = 0;
    if (span <= kFoundSpan) {
        Starts63 starts{};
        for (std::size_t k = 1; k < openCount_; ++k) starts[k - 1] = static_cast<std::uint32_t>(open_[k] - first);
        block.lastStart = static_cast<std::uint16_t>(span);
        block.startsSum = StartsSum(starts.data(), openCount_ - 1);
    } else {
        // Long lines: reading them again would cost more than keeping their starts.
        const std::size_t w = wideCount_++;
        auto& wideChunk = wide_[w / kChunkWide];
        if (wideChunk == nullptr) wideChunk = std::make_unique<Starts63[]>(kChunkWide);
        Starts63& entry = wideChunk[w % kChunkWide];
        for (std::size_t k = 1; k < openCount_; ++k) entry[k - 1] = static_cast<std::uint32_t>(open_[k] - first);
        // Stored one higher than the index, since 0 tells StartIn to find the starts from the
        // bytes.
        block.wide = static_cast<std::uint32_t>(w + 1);
    }
    ++blockCount_;
    closedStarts_ += openCount_;
    openCount_ = 0;
    openShort_ = 0;
    return true;
}

// Only closed blocks count: with 130 starts taken in, a call before the end shows 128 and the
// final one 130. If the last block cannot be closed, the earlier count stands.
void LineIndex::Publish(bool final) {
    if (final && openCount_ > 0 && !CloseBlock()) return;
    published_.store(closedStarts_, std::memory_order_release);
}

}  // namespace tavrolin::toolkit
