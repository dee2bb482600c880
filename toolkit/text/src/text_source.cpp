// What every source of the list's bytes does alike: reading a range segment
// by segment.

#include "tavrolin/text/text_source.h"

#include <algorithm>

namespace tavrolin::toolkit {

void TextSource::ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const {
    while (from < to) {
        const Segment segment = SegmentAt(from);
        const std::size_t end = std::min(segment.end, to);
        take(std::string_view(segment.data + (from - segment.begin), end - from));
        from = end;
    }
}

}  // namespace tavrolin::toolkit
