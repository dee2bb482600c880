#pragma once
// Where the lines of a loaded file start, kept compact. Per block of 64
// lines: the file offset of its first line, where that line falls in the
// list's text (every break there is CR LF, so a lone LF or CR of the file
// counts one byte more), which breaks are one byte long: 32 bytes, half a
// byte a line. The other starts of a block of short lines are found again,
// when asked for, by reading the block's bytes (under 64 KiB), and checked
// against where its last line starts and a 16-bit sum of the others; only
// blocks of long lines keep them, as 32-bit distances.
//
// One thread adds lines while another reads those already published: blocks
// are stored in chunks that never move, and the published count is the only
// thing both touch. The reading side is one thread.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

class LineIndex {
public:
    static constexpr std::size_t kBlockLines = 64;
    // Where a block's lines start, from its first line's start: entry k - 1
    // for line k of the block.
    using Starts63 = std::array<std::uint32_t, kBlockLines - 1>;

    // `maxStarts`: the most line starts there can be (the file's size plus one),
    // so that the table of chunks is made once.
    explicit LineIndex(std::size_t maxStarts);

    // The bytes the lines were found in, as one run from the file's offset 0
    // (a mapping): blocks of short lines are read there again. The same
    // bytes may move (a copy of the file); they must stay readable.
    void SetBytes(const char* bytes);

    // --- the reading side: only what Publish made visible ----------------------
    // Line starts published so far (the last one starts the line still open).
    std::size_t Starts() const { return visible_; }
    // Takes in what the writer has published; returns whether anything came.
    bool Refresh();
    FileOffset FileStart(LineNumber number) const;
    ViewOffset ViewStart(LineNumber line) const;
    // ViewStart(line) - FileStart(line): the one-byte breaks before the line,
    // known without reading the file.
    std::uint64_t ShortBreaksBefore(LineNumber number) const;
    // Length of the break ending line `number` (number + 1 < Starts()): 1 or 2.
    unsigned BreakLength(LineNumber number) const;
    // Calls take(fileStart, nextFileStart, oneByteBreak) for each of the
    // lines [first, last), last < Starts(), in order: a walk along the blocks
    // without looking each line up. `bytes`, when given, holds the file's
    // bytes [bytesFrom, bytesTo), read there rather than again.
    template <class Take>
    void ForEachStart(LineNumber firstLine, LineNumber lastLine, Take&& take, const char* bytes = nullptr,
                      FileOffset bytesFrom = FileOffset(0), FileOffset bytesTo = FileOffset(0)) const {
        Starts63 found{};
        const std::size_t last = lastLine.value();
        for (std::size_t line = firstLine.value(); line < last;) {
            const std::size_t b = line / kBlockLines;
            const Block& block = BlockAt(b);
            const std::uint64_t blockEnd = b * kBlockLines + kBlockLines < visible_ ? BlockAt(b + 1).fileStart : 0;
            const std::size_t stop = std::min(last, (b + 1) * kBlockLines);
            const std::uint32_t* starts = found.data();
            if (block.wide != 0) {
                starts = WideAt(block.wide).data();
            } else {
                Find(b, found, bytes, bytesFrom.value(), bytesTo.value());
            }
            const auto startOf = [&](std::size_t k) -> std::uint64_t {
                if (k == 0) return block.fileStart;
                if (k == kBlockLines) return blockEnd;
                return block.fileStart + starts[k - 1];
            };
            std::size_t k = line % kBlockLines;
            std::uint64_t start = startOf(k);
            for (; line < stop; ++line, ++k) {
                const std::uint64_t next = startOf(k + 1);
                take(FileOffset(start), FileOffset(next), (block.shortBreaks >> k & 1) != 0);
                start = next;
            }
        }
    }
    // The last line whose view start is at or before `view`.
    LineNumber LineOfView(ViewOffset view) const;
    // The last line whose file start is at or before `offset`.
    LineNumber LineOfFile(FileOffset offset) const;
    // Bytes held by the index.
    std::size_t MemoryBytes() const;
    // The file offset of the first block whose bytes, read again, no longer
    // hold the breaks found there (the file written over); the largest
    // offset when none. Such a block's lines are then given a make-up that
    // keeps every offset in range.
    FileOffset FirstMismatch() const { return FileOffset(mismatch_.load(std::memory_order_relaxed)); }

    // --- the writing side ------------------------------------------------------
    // A break of `length` bytes (1 or 2) ended at `nextStart`. Returns false
    // when lines this long cannot be indexed (64 lines over 4 GiB), or more
    // than `maxStarts` were added.
    bool Add(FileOffset next, unsigned length) {
        const std::uint64_t nextStart = next.value();
        if (length == 1) {
            openShort_ |= std::uint64_t{1} << (openCount_ - 1);
            ++viewExtra_;
        }
        if (openCount_ == kBlockLines) return StartBlock(nextStart);
        open_[openCount_++] = nextStart;
        return true;
    }
    // Makes the complete blocks visible; with `final`, the open block too.
    void Publish(bool final);

private:
    struct Block {
        std::uint64_t fileStart = 0;
        std::uint64_t viewStart = 0;
        std::uint64_t shortBreaks = 0;  // bit k: line k's break is one byte
        std::uint16_t lastStart = 0;    // found again: the block's last line start, from fileStart
        std::uint16_t startsSum = 0;    // found again: StartsSum of the other starts, to tell them moved
        std::uint32_t wide = 0;         // 0: found again from the bytes; else 1 + the block's entry in wide_
    };
    static constexpr std::size_t kChunkBlocks = 4096;
    static constexpr std::size_t kChunkWide = 256;
    // The longest run of a block's lines (all but its last) found again from
    // the bytes rather than kept.
    static constexpr std::uint64_t kFoundSpan = 0xFFFF;
    static constexpr std::size_t kFoundCache = 16;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

    const Block& BlockAt(std::size_t b) const { return blocks_[b / kChunkBlocks][b % kChunkBlocks]; }
    const Starts63& WideAt(std::uint32_t wide) const { return wide_[(wide - 1) / kChunkWide][(wide - 1) % kChunkWide]; }
    // The starts of block `b`'s lines, read from `bytes` (the file's
    // [bytesFrom, bytesTo)) when they hold the block's, else from the bytes set.
    void Find(std::size_t b, Starts63& starts, const char* bytes, std::uint64_t bytesFrom, std::uint64_t bytesTo) const;
    // The last line whose key is at or before `value`: a search of the
    // blocks by their first line's key, then of the block's lines.
    template <class BlockKey, class LineKey>
    std::size_t LastLineAtOrBefore(std::uint64_t value, BlockKey blockKey, LineKey lineKey) const;
    // A sum of a block's starts (but its first) that changes when any one of them moves.
    static std::uint16_t StartsSum(const std::uint32_t* starts, std::size_t count);
    // Start k + 1 of block `b` (k < kBlockLines - 1), from its block's
    // start: kept, or found again and cached.
    std::uint32_t StartIn(std::size_t b, std::size_t k) const;
    bool CloseBlock();
    // Closes the full open block and opens the next with `nextStart`.
    bool StartBlock(std::uint64_t nextStart);

    std::vector<std::unique_ptr<Block[]>> blocks_;  // sized once: never moves
    std::vector<std::unique_ptr<Starts63[]>> wide_;
    std::size_t blockCount_ = 0;
    std::size_t wideCount_ = 0;
    const char* bytes_ = nullptr;

    // The blocks whose starts were found last, by block number modulo the
    // size. Reads of a complete index may come from several threads at
    // once (the batch's pass), so the cache has a lock and the mismatch is
    // atomic: nothing else a read touches changes.
    mutable std::mutex cacheLock_;
    mutable std::array<std::size_t, kFoundCache> cachedBlock_{};
    mutable std::array<Starts63, kFoundCache> cached_{};
    mutable std::atomic<std::uint64_t> mismatch_{std::numeric_limits<std::uint64_t>::max()};

    // The writer's open block.
    std::array<std::uint64_t, kBlockLines> open_{};
    std::size_t openCount_ = 0;
    std::uint64_t openShort_ = 0;
    std::uint64_t openView_ = 0;
    std::uint64_t viewExtra_ = 0;  // one-byte breaks so far: the view runs this much ahead
    std::size_t closedStarts_ = 0;

    std::atomic<std::size_t> published_{0};
    std::size_t visible_ = 0;
};

}  // namespace tavrolin::toolkit
