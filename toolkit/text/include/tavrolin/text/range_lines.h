#pragma once
// The lines of a text kept as ranges of sources (a TextSlice's): where each
// line starts and ends, found from the sources' own indexes.

#include <cstddef>
#include <vector>

#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

class RangeLines {
public:
    explicit RangeLines(std::vector<SourceRange> ranges);

    std::size_t Size() const { return size_; }
    // Its lines: the breaks, and one more when the text ends without one.
    std::size_t Lines() const { return breaks_ + (size_ > Start(breaks_) ? 1 : 0); }
    std::size_t Breaks() const { return breaks_; }
    // Where line `line` starts, and where it ends after its break (the
    // text's end for a last line without one).
    std::size_t Start(std::size_t line) const { return line == 0 ? 0 : BreakEnd(line - 1); }
    std::size_t End(std::size_t line) const { return line < breaks_ ? BreakEnd(line) : size_; }
    // The offset just past break `k`.
    std::size_t BreakEnd(std::size_t k) const;
    // The contiguous bytes holding `at` (< Size()), in the text's offsets.
    Segment SegmentAt(std::size_t at) const;
    const std::vector<SourceRange>& Ranges() const { return ranges_; }
    // Hands the bytes [from, to) to `take` a source's piece at a time.
    template <class Take>
    void ForEachPiece(std::size_t from, std::size_t to, const Take& take) const {
        for (std::size_t r = RangeOf(from); r < ranges_.size() && from < to; ++r) {
            const std::size_t start = r == 0 ? 0 : ends_[r - 1];
            const std::size_t stop = std::min(to, ends_[r]);
            if (stop > from)
                take(*ranges_[r].source, ranges_[r].from + (from - start), ranges_[r].from + (stop - start));
            from = stop;
        }
    }

private:
    std::size_t RangeOf(std::size_t at) const;

    std::vector<SourceRange> ranges_;
    std::vector<std::size_t> ends_;          // of each range, its end in the text
    std::vector<std::size_t> breaksEnd_;     // of each range, the breaks up to its end
    std::vector<std::size_t> sourceBreaks_;  // of each range, its source's breaks before it
    std::size_t size_ = 0;
    std::size_t breaks_ = 0;
};

}  // namespace tavrolin::toolkit
