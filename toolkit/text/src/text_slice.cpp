// A kept stretch of the list's text, read from the pieces it is made of.

#include "tavrolin/text/text_slice.h"

#include <algorithm>

namespace tavrolin::toolkit {

void TextSlice::ForEachRun(const std::function<void(std::string_view)>& take) const {
    for (const SourceRange& part : parts_) part.source->ForEachRun(part.from, part.to, take);
}

std::string TextSlice::Bytes() const {
    std::string bytes;
    bytes.reserve(size_);
    ForEachRun([&](std::string_view run) { bytes.append(run); });
    return bytes;
}

bool TextSlice::Intact() const {
    return std::all_of(parts_.begin(), parts_.end(),
                       [](const SourceRange& part) { return part.source->IntactUpTo() >= part.to; });
}

}  // namespace tavrolin::toolkit
