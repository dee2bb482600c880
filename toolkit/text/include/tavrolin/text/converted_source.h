#pragma once
// A batch's result as a view over the text it converted. The batch converts
// every line once, to find the line that stops it and where each block of
// lines of the result starts (64 lines, fewer when they are long); the bytes
// of a block are made again from the converted text whenever they are read. So the result of a batch over a
// loaded file of any size is no copy of it, in memory or on disk, and a save
// converts while it writes.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/text/block_measures.h"
#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

// How one line is converted by a batch: appends the converted line, without
// a break, to `out`. The same line must give the same bytes every time, and
// none of them a CR or LF.
using LineConverter = std::function<void(std::string& out, std::string_view line)>;
// How a batch measures one line without converting it: the length the
// converter appends for it. A line measured at its own length must be one the
// converter leaves as it is. Called from several threads at once; none where
// the rule must convert a line to know its length.
using LineMeasure = std::function<std::size_t(std::string_view line)>;

class ConvertedSource final : public TextSource, public BlockMeasures {
public:
    // `base`: the text converted, its ranges in order (every break CR LF);
    // `lines`: how many lines it has, the last perhaps without a break. Its
    // lines are then measured, one call of Add (or Append) after another.
    ConvertedSource(std::vector<SourceRange> base, LineConverter convert, std::size_t lines);

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override;
    Segment SegmentAt(std::size_t at) const override;
    std::size_t MemoryBytes() const override;
    void ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const override;
    std::size_t LongestLine() const override { return longest_; }
    void ForEachBase(const std::function<void(const std::shared_ptr<const TextSource>&)>& take) const override;
    std::size_t KeptAfterCut(const FileSource* file, std::size_t keep) const override;
    std::size_t IntactUpTo() const override;

private:
    // A block's converted lines, each followed by CR LF; ends[k] is where
    // line k's break ends.
    struct Block {
        std::string bytes;
        std::array<std::size_t, kBlockLines> ends{};
    };
    std::size_t BlockCount() const { return starts_.size(); }
    std::size_t BlockOf(std::size_t at) const;
    std::size_t BlockEnd(std::size_t b) const { return b + 1 < BlockCount() ? starts_[b + 1] : size_; }
    std::size_t BaseEnd(std::size_t b) const { return b + 1 < BlockCount() ? baseStarts_[b + 1] : baseSize_; }
    std::size_t LinesIn(std::size_t b) const {
        return (b + 1 < BlockCount() ? firstLines_[b + 1] : lines_) - firstLines_[b];
    }
    // The block holding line `k`.
    std::size_t BlockOfLine(std::size_t k) const;
    // Hands the lines of the base's [from, to) to `take`.
    void ForEachBaseLine(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const;
    // Appends `line` converted; a line the converter now refuses (its file
    // written over since the batch) as it is.
    void Convert(std::string& out, std::string_view line) const;
    // Makes blocks [first, end) one after another for take(b, block).
    void MakeBlocks(std::size_t first, std::size_t end, const std::function<void(std::size_t, Block&)>& take) const;
    // A block made from `produced` lines fitted to the size and line count
    // the batch measured: when its base was written over since, the lines
    // that still fit are kept and the rest laid out in the room left.
    void Fit(Block& block, std::size_t produced, std::size_t b) const;
    // Block `b`, from the few made last or made now.
    std::shared_ptr<const Block> Made(std::size_t b) const;
    // The offset of the result up to which its lines are made only from the
    // base's [0, baseTrusted).
    std::size_t ResultUpTo(std::size_t baseTrusted) const;
    // The base's offset from which its bytes are no longer trusted, where
    // keptOf(source) tells up to which of its own offsets a source is; the
    // base's size when all of it is.
    template <class KeptOf>
    std::size_t BaseTrusted(KeptOf keptOf) const;

    std::vector<SourceRange> base_;
    std::vector<std::size_t> baseEnds_;  // of each range, its end in the base
    std::size_t baseSize_ = 0;
    LineConverter convert_;

    // Blocks made lately are kept, up to this many and, but for the last
    // one, this many bytes.
    static constexpr std::size_t kMadeKept = 8;
    static constexpr std::size_t kMadeBytes = std::size_t{8} << 20;
    mutable std::array<std::shared_ptr<const Block>, kMadeKept> made_;
    mutable std::array<std::size_t, kMadeKept> madeBlock_{};
    mutable std::size_t nextMade_ = 0;
};

}  // namespace tavrolin::toolkit
