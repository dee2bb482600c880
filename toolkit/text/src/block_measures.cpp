// Joining the measures of runs of lines taken apart.

#include "tavrolin/text/block_measures.h"

namespace tavrolin::toolkit {

void BlockMeasures::Append(const BlockMeasures& next) {
    for (std::size_t b = 0; b < next.starts_.size(); ++b) {
        baseStarts_.push_back(baseAt_ + next.baseStarts_[b]);
        starts_.push_back(size_ + next.starts_[b]);
        firstLines_.push_back(lines_ + next.firstLines_[b]);
    }
    baseAt_ += next.baseAt_;
    size_ += next.size_;
    lines_ += next.lines_;
    longest_ = std::max(longest_, next.longest_);
}

}  // namespace tavrolin::toolkit
