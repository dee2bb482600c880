// The kept lines read through their bits: a shown offset is found by the
// block it falls in, then among that block's kept lines.

#include "tavrolin/text/filtered_source.h"

#include <algorithm>
#include <utility>

namespace tavrolin::toolkit {

FilteredSource::FilteredSource(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> kept)
    : list_(std::move(list)), kept_(std::move(kept)), size_(kept_->ShownSize()), breaks_(kept_->Count()) {
    // Only the list's last line can lack a break, and then only when kept.
    const std::size_t lines = list_->Lines();
    if (lines > list_->Breaks() && kept_->Count() > 0 && kept_->Kept(lines - 1)) --breaks_;
}

const FilteredSource::BlockStarts& FilteredSource::Block(std::size_t b) const {
    if (block_.block == b) return block_;
    block_.block = b;
    block_.count = 0;
    std::uint64_t at = kept_->ShownAtBlock(b);
    const std::size_t end = std::min(kept_->Lines(), (b + 1) * KeptLines::kBlock);
    for (std::size_t line = kept_->NextKept(b * KeptLines::kBlock); line < end; line = kept_->NextKept(line + 1)) {
        block_.starts[block_.count] = at;
        block_.lines[block_.count] = static_cast<std::uint32_t>(line - b * KeptLines::kBlock);
        ++block_.count;
        at += list_->End(line) - list_->Start(line);
    }
    return block_;
}

std::size_t FilteredSource::ShownStart(std::size_t k) const {
    if (k >= kept_->Count()) return size_;
    const std::size_t line = kept_->Select(k);
    const BlockStarts& block = Block(line / KeptLines::kBlock);
    const auto inBlock = static_cast<std::uint32_t>(line % KeptLines::kBlock);
    const auto* found = std::lower_bound(block.lines.data(), block.lines.data() + block.count, inBlock);
    return block.starts[static_cast<std::size_t>(found - block.lines.data())];
}

std::size_t FilteredSource::LineAt(std::size_t at, std::size_t& start) const {
    // The last block with kept lines starting at or before `at`.
    std::size_t b = 0;
    for (std::size_t low = 0, high = kept_->Blocks(); low < high;) {
        const std::size_t mid = low + (high - low) / 2;
        if (kept_->ShownAtBlock(mid) <= at) {
            b = mid;
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Blocks without kept lines share the offset of the next one that has.
    while (Block(b).count == 0 && b > 0) --b;
    const BlockStarts& block = Block(b);
    const std::size_t i = static_cast<std::size_t>(
                              std::upper_bound(block.starts.data(), block.starts.data() + block.count, at) -
                              block.starts.data()) -
                          1;
    start = block.starts[i];
    return kept_->Rank(b * KeptLines::kBlock + block.lines[i]);
}

std::size_t FilteredSource::BreaksBefore(std::size_t at) const {
    if (at >= size_) return breaks_;
    std::size_t start = 0;
    return LineAt(at, start);
}

std::size_t FilteredSource::BreakEnd(std::size_t k) const { return ShownStart(k + 1); }

Segment FilteredSource::SegmentAt(std::size_t at) const {
    std::size_t start = 0;
    const std::size_t k = LineAt(at, start);
    const std::size_t line = kept_->Select(k);
    const std::size_t listStart = list_->Start(line);
    const std::size_t lineLength = list_->End(line) - listStart;
    Segment part = list_->SegmentAt(listStart + (at - start));
    // Within the line: the next kept line lies elsewhere in the list.
    const std::size_t from = std::max(part.begin, listStart);
    const std::size_t to = std::min(part.end, listStart + lineLength);
    return {start + (from - listStart), start + (to - listStart), part.data + (from - part.begin),
            std::move(part.keep)};
}

std::size_t FilteredSource::MemoryBytes() const { return kept_->MemoryBytes(); }

void FilteredSource::ForEachBase(const std::function<void(const std::shared_ptr<const TextSource>&)>& take) const {
    for (const SourceRange& range : list_->Ranges()) take(range.source);
}

std::size_t FilteredSource::LongestLine() const {
    std::size_t longest = 0;
    for (const SourceRange& range : list_->Ranges()) longest = std::max(longest, range.source->LongestLine());
    return longest;
}

}  // namespace tavrolin::toolkit
