#pragma once
// What a filter shows: the kept lines of the list, as a view over the list's
// own sources through the kept lines' bits (KeptLines), never a copy of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "tavrolin/text/kept_lines.h"
#include "tavrolin/text/range_lines.h"
#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

class FilteredSource final : public TextSource {
public:
    // `list`: the whole list's lines; `kept`: sealed, of as many lines.
    FilteredSource(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> kept);

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override;
    Segment SegmentAt(std::size_t at) const override;
    std::size_t MemoryBytes() const override;
    void ForEachBase(const std::function<void(const std::shared_ptr<const TextSource>&)>& take) const override;
    std::size_t LongestLine() const override;

    // The list's line shown as line `k`, and the shown line of the list's
    // line `line` (the next kept one when it is not kept).
    std::size_t ListLine(std::size_t k) const { return kept_->Select(k); }
    std::size_t ShownLine(std::size_t line) const { return kept_->Rank(line); }
    const KeptLines& Kept() const { return *kept_; }
    const std::shared_ptr<const KeptLines>& SharedKept() const { return kept_; }
    const RangeLines& List() const { return *list_; }

private:
    // The shown line holding `at` (< Size()) and where it starts.
    std::size_t LineAt(std::size_t at, std::size_t& start) const;
    // Where shown line `k` starts.
    std::size_t ShownStart(std::size_t k) const;
    // The shown starts of the kept lines of block `b`, from the last block read.
    struct BlockStarts {
        std::size_t block = ~std::size_t{0};
        std::size_t count = 0;
        std::array<std::uint64_t, KeptLines::kBlock> starts{};  // shown offsets
        std::array<std::uint32_t, KeptLines::kBlock> lines{};   // of the block's lines
    };
    const BlockStarts& Block(std::size_t b) const;

    std::shared_ptr<const RangeLines> list_;
    std::shared_ptr<const KeptLines> kept_;
    std::size_t size_ = 0;
    std::size_t breaks_ = 0;
    mutable BlockStarts block_;
};

}  // namespace tavrolin::toolkit
