// A batch's result read as a view over the text it converted: blocks of its
// lines converted again when read, and cut with the files they came from.

#include "tavrolin/text/converted_source.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "tavrolin/text/file_source.h"
#include "tavrolin/text/line_walk.h"

namespace tavrolin::toolkit {

// Presents a converted text without holding it whole: the result is cut into blocks of lines with
// known starts in base and result, so offsets map to lines by search, and bytes come from
// converting a block's base lines again. Short reads take blocks from a small cache through Made,
// longer ones stream through MakeBlocks. On both ways Fit holds a block to its measured size and
// line count, since the offsets rest on them. When a base file changes, BaseTrusted and ResultUpTo
// turn the base bytes still good into the result's good prefix.
ConvertedSource::ConvertedSource(std::vector<SourceRange> base, LineConverter convert, std::size_t lines)
    : base_(std::move(base)), convert_(std::move(convert)) {
    for (const SourceRange& range : base_) baseEnds_.push_back(baseSize_ += range.to - range.from);
    baseStarts_.reserve(lines / kBlockLines + 1);
    starts_.reserve(lines / kBlockLines + 1);
    firstLines_.reserve(lines / kBlockLines + 1);
    // No block has this number, so an empty slot matches no lookup in Made.
    madeBlock_.fill(~std::size_t{0});
}

std::size_t ConvertedSource::BlockOf(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
}

std::size_t ConvertedSource::BlockOfLine(std::size_t k) const {
    // Most blocks are full: the guess is usually right.
    const std::size_t guess = std::min(k / kBlockLines, BlockCount() - 1);
    // A block with fewer than kBlockLines lines before this one makes the guess too low; the
    // search then finds the last block starting at or before k.
    if (firstLines_[guess] <= k && (guess + 1 == BlockCount() || k < firstLines_[guess + 1])) return guess;
    return static_cast<std::size_t>(std::upper_bound(firstLines_.begin(), firstLines_.end(), k) - firstLines_.begin()) -
           1;
}

std::size_t ConvertedSource::BreaksBefore(std::size_t at) const {
    if (at >= size_) return lines_;
    const std::size_t b = BlockOf(at);
    if (at == starts_[b]) return firstLines_[b];
    const std::shared_ptr<const Block> block = Made(b);
    const std::size_t n = LinesIn(b);
    const auto* ends = block->ends.data();
    // A break that ends exactly at `at` counts: with ends 5 and 12, offset 12 into the block gives
    // 2 lines and offset 11 gives 1.
    return firstLines_[b] + static_cast<std::size_t>(std::upper_bound(ends, ends + n, at - starts_[b]) - ends);
}

std::size_t ConvertedSource::BreakEnd(std::size_t k) const {
    const std::size_t b = BlockOfLine(k);
    const std::size_t inBlock = k - firstLines_[b];
    // The last line ends with its block, so its end is known without converting anything.
    if (inBlock + 1 == LinesIn(b)) return BlockEnd(b);
    return starts_[b] + Made(b)->ends[inBlock];
}

Segment ConvertedSource::SegmentAt(std::size_t at) const {
    const std::size_t b = BlockOf(at);
    std::shared_ptr<const Block> block = Made(b);
    const char* data = block->bytes.data();
    // The segment shares ownership of the block, so `data` stays valid after Made drops the block
    // from its slots.
    return {starts_[b], BlockEnd(b), data, std::move(block)};
}

std::size_t ConvertedSource::MemoryBytes() const {
    std::size_t held = (baseStarts_.capacity() + starts_.capacity() + firstLines_.capacity()) * sizeof(std::uint64_t) +
                       base_.capacity() * sizeof(SourceRange);
    for (const auto& block : made_)
        if (block != nullptr) held += block->bytes.capacity();
    return held;
}

void ConvertedSource::ForEachBase(const std::function<void(const std::shared_ptr<const TextSource>&)>& take) const {
    // A source that several ranges read from is handed over once for each of them.
    for (const SourceRange& range : base_) take(range.source);
}

void ConvertedSource::ForEachBaseLine(std::size_t from, std::size_t to,
                                      const std::function<void(std::string_view)>& take) const {
    ForEachLineOf(
        [&](const PieceVisitor& visit) {
            // From the range holding `from` on: a much edited text has many.
            auto r = static_cast<std::size_t>(std::upper_bound(baseEnds_.begin(), baseEnds_.end(), from) -
                                              baseEnds_.begin());
            for (; r < base_.size(); ++r) {
                const SourceRange& range = base_[r];
                // Where the range starts in the joined base. With ranges of 10 and 20 bytes, the
                // second from its source's offset 100, reading [15, 25) gives `at` 10 and visits
                // 105 to 115.
                const std::size_t at = baseEnds_[r] - (range.to - range.from);
                if (at >= to) break;
                const std::size_t begin = std::max(from, at);
                const std::size_t end = std::min(to, baseEnds_[r]);
                visit(*range.source, range.from + (begin - at), range.from + (end - at));
            }
        },
        take);
}

void ConvertedSource::Convert(std::string& out, std::string_view line) const {
    const std::size_t before = out.size();
    try {
        convert_(out, line);
    } catch (const std::exception&) {
        // What the converter wrote before it threw is dropped and the line stands unconverted; if
        // its size then differs from the measured one, Fit evens that out.
        out.resize(before);
        out.append(line);
    }
}

void ConvertedSource::Fit(Block& block, std::size_t produced, std::size_t b) const {
    const std::size_t n = LinesIn(b);
    const std::size_t size = BlockEnd(b) - starts_[b];
    if (produced == n && block.bytes.size() == size) return;
    // Each line left to lay out needs at least its CR LF; the batch measured
    // every line so, so `size` holds them all.
    std::size_t kept = std::min(produced, n);
    // Finds the longest run of leading lines that leaves 2 bytes for each line after it; when all
    // n are kept, they must also fill `size` exactly.
    while (kept > 0 && (block.ends[kept - 1] + 2 * (n - kept) > size || (kept == n && block.ends[n - 1] != size)))
        --kept;
    const std::size_t from = kept > 0 ? block.ends[kept - 1] : 0;
    // Cutting first lets the second resize write spaces over everything after the kept lines.
    block.bytes.resize(from);
    block.bytes.resize(size, ' ');
    for (std::size_t k = kept; k < n; ++k) {
        // Shares the rest out evenly, the last line ending at `size`. With 3 lines in 20 bytes and
        // one kept up to 8, the others end at 14 and 20.
        const std::size_t end = from + (size - from) * (k - kept + 1) / (n - kept);
        block.ends[k] = end;
        block.bytes[end - 2] = '\r';
        block.bytes[end - 1] = '\n';
    }
}

void ConvertedSource::MakeBlocks(std::size_t first, std::size_t end,
                                 const std::function<void(std::size_t, Block&)>& take) const {
    if (first >= end) return;
    Block block;
    std::size_t b = first;
    std::size_t k = 0;
    // Each block is made in room for the size the batch measured.
    block.bytes.reserve(BlockEnd(b) - starts_[b]);
    // Closes block b with the k lines it got. `take` may move the bytes away, so room is reserved
    // again after it. Blocks the base had no lines left for are closed with k 0, and Fit fills
    // them with blank lines.
    const auto finish = [&] {
        Fit(block, k, b);
        take(b, block);
        block.bytes.clear();
        if (++b < end) block.bytes.reserve(BlockEnd(b) - starts_[b]);
        k = 0;
    };
    ForEachBaseLine(baseStarts_[first], BaseEnd(end - 1), [&](std::string_view line) {
        if (b == end) return;  // more lines than measured: the base was written over
        Convert(block.bytes, line);
        block.bytes += "\r\n";
        block.ends[k++] = block.bytes.size();
        if (k == LinesIn(b)) finish();
    });
    while (b < end) finish();
}

std::shared_ptr<const ConvertedSource::Block> ConvertedSource::Made(std::size_t b) const {
    for (std::size_t i = 0; i < kMadeKept; ++i)
        if (madeBlock_[i] == b) return made_[i];
    auto block = std::make_shared<Block>();
    MakeBlocks(b, b + 1, [&](std::size_t, Block& made) { *block = std::move(made); });
    // The slot is taken after the block is made, so a failed read leaves the kept blocks as they
    // were.
    const std::size_t slot = nextMade_++ % kMadeKept;
    made_[slot] = block;
    madeBlock_[slot] = b;
    // Blocks of long lines: the oldest go first, so that a few of them do
    // not hold many megabytes (a block still in use stays alive where it is used).
    std::size_t held = block->bytes.size();
    for (std::size_t age = 1; age < kMadeKept; ++age) {
        // Goes from the newest kept block to the oldest. Once the sum passes kMadeBytes it stays
        // above, so all older blocks go too, while the new one stays whatever its size.
        const std::size_t i = (slot + kMadeKept - age) % kMadeKept;
        if (made_[i] == nullptr) continue;
        held += made_[i]->bytes.size();
        if (held > kMadeBytes) {
            made_[i].reset();
            madeBlock_[i] = ~std::size_t{0};
        }
    }
    return block;
}

void ConvertedSource::ForEachRun(std::size_t from, std::size_t to,
                                 const std::function<void(std::string_view)>& take) const {
    if (from >= to) return;
    const std::size_t first = BlockOf(from);
    // `to` is exclusive: when it falls on a block's start, that block is not made.
    const std::size_t end = BlockOf(to - 1) + 1;
    const auto takePart = [&](std::size_t b, const Block& block) {
        const std::size_t begin = std::max(from, starts_[b]);
        const std::size_t stop = std::min(to, BlockEnd(b));
        take(std::string_view(block.bytes).substr(begin - starts_[b], stop - begin));
    };
    // A read within a block or two (a character over a block's end, a line
    // copied) goes through the blocks kept, not made again.
    if (end - first <= 2) {
        for (std::size_t b = first; b < end; ++b) takePart(b, *Made(b));
        return;
    }
    // One buffer serves all the blocks here, so a view is good during its call of `take`, and a
    // long pass does not push out the kept blocks.
    MakeBlocks(first, end, takePart);
}

template <class KeptOf>
std::size_t ConvertedSource::BaseTrusted(KeptOf keptOf) const {
    std::size_t at = 0;
    for (const SourceRange& range : base_) {
        const std::size_t kept = keptOf(*range.source);
        // The first range not wholly kept ends the trusted bytes, whatever follows it. After a
        // range of 100 bytes, a range [50, 80) kept up to 60 gives 110; kept up to 20, it gives
        // 100.
        if (kept < range.to) return at + (std::max(kept, range.from) - range.from);
        at += range.to - range.from;
    }
    return baseSize_;
}

std::size_t ConvertedSource::ResultUpTo(std::size_t baseTrusted) const {
    if (baseTrusted >= baseSize_ || lines_ == 0) return size_;
    const std::size_t b = static_cast<std::size_t>(
                              std::upper_bound(baseStarts_.begin(), baseStarts_.end(), baseTrusted) -
                              baseStarts_.begin()) -
                          1;
    // The lines of the block whose breaks end before the untrusted bytes.
    std::size_t base = baseStarts_[b];
    std::size_t result = starts_[b];
    std::size_t k = 0;
    bool stopped = false;
    std::string converted;
    ForEachBaseLine(baseStarts_[b], baseTrusted, [&](std::string_view line) {
        base += line.size() + 2;
        // The 2 added for the break rules out a line cut short. In a block from 1000 with lines of
        // 50 and 30 bytes and 1070 trusted, the first ends at 1052; the second arrives as 18
        // bytes, reaches 1072 and is left out.
        if (stopped || base > baseTrusted || k == LinesIn(b)) {
            stopped = true;
            return;
        }
        converted.clear();
        Convert(converted, line);
        result += converted.size() + 2;
        ++k;
    });
    // Lines converted again may come out longer than measured, so the result is held within the
    // block.
    return std::min(result, BlockEnd(b));
}

std::size_t ConvertedSource::KeptAfterCut(const FileSource* file, std::size_t keep) const {
    return ResultUpTo(BaseTrusted([&](const TextSource& source) { return source.KeptAfterCut(file, keep); }));
}

std::size_t ConvertedSource::IntactUpTo() const {
    return ResultUpTo(BaseTrusted([](const TextSource& source) { return source.IntactUpTo(); }));
}

}  // namespace tavrolin::toolkit
