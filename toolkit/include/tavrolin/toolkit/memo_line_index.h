#pragma once
// Where the lines of a loaded file start, kept compact (about 2.5 bytes a
// line): per block of 64 lines the file offset of its first line, where that
// line falls in the list's text (every break there is CR LF, so a lone LF or
// CR of the file counts one byte more), which breaks are one byte long, and
// the other 63 starts as 16-bit distances (32-bit for blocks of long lines).
//
// One thread adds lines while another reads those already published: blocks
// are stored in chunks that never move, and the published count is the only
// thing both touch.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavrolin::toolkit {

class LineIndex {
public:
    static constexpr std::size_t kBlockLines = 64;

    // `maxStarts`: the most line starts there can be (the file's size plus one),
    // so that the table of chunks is made once.
    explicit LineIndex(std::size_t maxStarts);

    // --- the reading side: only what Publish made visible ----------------------
    // Line starts published so far (the last one starts the line still open).
    std::size_t Starts() const { return visible_; }
    // Takes in what the writer has published; returns whether anything came.
    bool Refresh();
    std::uint64_t FileStart(std::size_t line) const;
    std::uint64_t ViewStart(std::size_t line) const;
    // Length of the break ending line `line` (line + 1 < Starts()): 1 or 2.
    unsigned BreakLength(std::size_t line) const;
    // Calls take(fileStart, nextFileStart, oneByteBreak) for each of the
    // lines [first, last), last < Starts(), in order: a walk along the blocks
    // without looking each line up.
    template <class Take>
    void ForEachStart(std::size_t first, std::size_t last, Take&& take) const {
        for (std::size_t line = first; line < last;) {
            const std::size_t b = line / kBlockLines;
            const Block& block = BlockAt(b);
            const std::uint64_t blockEnd = b * kBlockLines + kBlockLines < visible_ ? BlockAt(b + 1).fileStart : 0;
            const std::size_t stop = std::min(last, (b + 1) * kBlockLines);
            const std::uint32_t* wide = block.wide != 0 ? wide_[(block.wide - 1) / kChunkWide][(block.wide - 1) % kChunkWide].data() : nullptr;
            const auto startOf = [&](std::size_t k) -> std::uint64_t {
                if (k == 0) return block.fileStart;
                if (k == kBlockLines) return blockEnd;
                return block.fileStart + (wide != nullptr ? wide[k - 1] : block.narrow[k - 1]);
            };
            std::size_t k = line % kBlockLines;
            std::uint64_t start = startOf(k);
            for (; line < stop; ++line, ++k) {
                const std::uint64_t next = startOf(k + 1);
                take(start, next, (block.shortBreaks >> k & 1) != 0);
                start = next;
            }
        }
    }
    // The last line whose view start is at or before `view`.
    std::size_t LineOfView(std::uint64_t view) const;
    // Bytes held by the index.
    std::size_t MemoryBytes() const;

    // --- the writing side ------------------------------------------------------
    // A break of `length` bytes (1 or 2) ended at `nextStart`. Returns false
    // when lines this long cannot be indexed (64 lines over 4 GiB).
    bool Add(std::uint64_t nextStart, unsigned length) {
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
        std::uint32_t wide = 0;         // 0, or 1 + the block's entry in wide_
        std::uint16_t narrow[kBlockLines - 1] = {};
    };
    static constexpr std::size_t kChunkBlocks = 4096;
    using Wide = std::array<std::uint32_t, kBlockLines - 1>;
    static constexpr std::size_t kChunkWide = 256;

    const Block& BlockAt(std::size_t b) const { return blocks_[b / kChunkBlocks][b % kChunkBlocks]; }
    bool CloseBlock();
    // Closes the full open block and opens the next with `nextStart`.
    bool StartBlock(std::uint64_t nextStart);

    std::vector<std::unique_ptr<Block[]>> blocks_;  // sized once: never moves
    std::vector<std::unique_ptr<Wide[]>> wide_;
    std::size_t blockCount_ = 0;
    std::size_t wideCount_ = 0;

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

// What a scan carries from one stretch of bytes to the next.
struct ScanState {
    bool utf8 = true;             // every byte validated so far is UTF-8
    bool tooLong = false;         // the index could not take a block of lines
    std::uint64_t lineStart = 0;  // where the open line starts
    std::uint64_t scanned = 0;    // the bytes before are scanned for breaks
    std::uint64_t validated = 0;  // the bytes before are checked as UTF-8
    std::size_t longest = 0;      // the longest line so far, in bytes
};
// Scans the `length` bytes at `data`, the file's bytes from offset `base`
// (at most state.validated), from state.scanned for line breaks (LF, CR LF,
// a lone CR) into `index`, and checks them as UTF-8 while state.utf8 holds;
// `last`: they run to the file's end. Returns the offset the next bytes must
// start from: past them, or a little before when a CR or a character is cut
// at their end (the scan takes it up with the next bytes), or where a line
// ends that the index cannot take (state.tooLong).
std::uint64_t ScanBytes(const char* data, std::uint64_t base, std::size_t length, bool last, LineIndex& index,
                        ScanState& state);

}  // namespace tavrolin::toolkit
