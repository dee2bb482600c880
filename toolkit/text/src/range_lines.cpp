// Lines of a text of source ranges, by the sources' indexes.

#include "tavrolin/text/range_lines.h"

#include <algorithm>
#include <utility>

namespace tavrolin::toolkit {

// Treats a row of source ranges as one text, with running sums of bytes and breaks per range, so
// that a lookup finds its range by binary search and leaves the rest to that range's source.
RangeLines::RangeLines(std::vector<SourceRange> ranges) : ranges_(std::move(ranges)) {
    for (const SourceRange& range : ranges_) {
        const std::size_t before = range.source->BreaksBefore(range.from);
        sourceBreaks_.push_back(before);
        breaks_ += range.source->BreaksBefore(range.to) - before;
        breaksEnd_.push_back(breaks_);
        ends_.push_back(size_ += range.to - range.from);
    }
}

// An offset where two ranges meet belongs to the later one.
std::size_t RangeLines::RangeOf(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(ends_.begin(), ends_.end(), at) - ends_.begin());
}

// k counts from 0. With breaksEnd_ 2 and 5, k = 2 is the first break of range 1; ranges without
// breaks are passed over.
std::size_t RangeLines::BreakEnd(std::size_t k) const {
    const auto r = static_cast<std::size_t>(std::upper_bound(breaksEnd_.begin(), breaksEnd_.end(), k) -
                                            breaksEnd_.begin());
    const std::size_t before = r == 0 ? 0 : breaksEnd_[r - 1];
    const SourceRange& range = ranges_[r];
    const std::size_t start = r == 0 ? 0 : ends_[r - 1];
    return start + (range.source->BreakEnd(sourceBreaks_[r] + (k - before)) - range.from);
}

Segment RangeLines::SegmentAt(std::size_t at) const {
    const std::size_t r = RangeOf(at);
    const SourceRange& range = ranges_[r];
    const std::size_t start = r == 0 ? 0 : ends_[r - 1];
    Segment segment = range.source->SegmentAt(range.from + (at - start));
    // A segment can reach past the range on both sides, so it is clipped before its offsets are
    // shifted into this text.
    const std::size_t from = std::max(segment.begin, range.from);
    const std::size_t to = std::min(segment.end, range.to);
    return {start + (from - range.from), start + (to - range.from), segment.data + (from - segment.begin),
            std::move(segment.keep)};
}

}  // namespace tavrolin::toolkit
