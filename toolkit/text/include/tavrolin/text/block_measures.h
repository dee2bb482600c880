#pragma once
// The measures a batch's pass takes of its result, line by line: where each
// block of the result's lines starts, in the text converted and in the result.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrolin::toolkit {

// Where the blocks of a batch's result start, as its pass measures the lines
// one after another: in the text converted (the base), in the result, and by
// line number. Lines measured apart, on a thread of their own, are appended
// in order.
class BlockMeasures {
public:
    static constexpr std::size_t kBlockLines = 64;
    // A block ends early once its lines in the base reach this many bytes,
    // so that making one for a screenful of long lines stays cheap.
    static constexpr std::size_t kBlockBytes = std::size_t{256} << 10;

    // The next line's length in the base (without its break) and converted.
    void Add(std::size_t baseLength, std::size_t convertedLength) {
        if (lines_ == 0 || lines_ - firstLines_.back() == kBlockLines || baseAt_ - baseStarts_.back() >= kBlockBytes) {
            baseStarts_.push_back(baseAt_);
            starts_.push_back(size_);
            firstLines_.push_back(lines_);
        }
        baseAt_ += baseLength + 2;
        size_ += convertedLength + 2;
        ++lines_;
        longest_ = std::max(longest_, convertedLength);
    }
    // The measures of the lines after these, made apart: their first line
    // starts a block.
    void Append(const BlockMeasures& next);

    std::size_t Lines() const { return lines_; }

protected:
    std::vector<std::uint64_t> baseStarts_;  // of each block, its first line's start in the base
    std::vector<std::uint64_t> starts_;      // of each block, its first line's start in the result
    std::vector<std::uint64_t> firstLines_;  // of each block, its first line's number
    std::size_t baseAt_ = 0;
    std::size_t size_ = 0;
    std::size_t lines_ = 0;
    std::size_t longest_ = 0;
};

}  // namespace tavrolin::toolkit
