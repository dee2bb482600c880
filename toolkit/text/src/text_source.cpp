// What every source of the list's bytes does alike: reading a range segment
// by segment, and what a cut of a file leaves of it.

#include "tavrolin/text/text_source.h"

#include <algorithm>

#include "tavrolin/text/file_source.h"

namespace tavrolin::toolkit {

void TextSource::ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const {
    while (from < to) {
        const Segment segment = SegmentAt(from);
        const std::size_t end = std::min(segment.end, to);
        take(std::string_view(segment.data + (from - segment.begin), end - from));
        from = end;
    }
}

std::size_t TextSource::KeptAfterCut(const FileSource* file, std::size_t keep) const {
    return static_cast<const TextSource*>(file) == this ? keep : Size();
}

}  // namespace tavrolin::toolkit
