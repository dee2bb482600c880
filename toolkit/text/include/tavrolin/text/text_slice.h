#pragma once
// A stretch of the list's text kept as the pieces of it, not a copy.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

class MemoText;

// A stretch of the text kept as it stood, as the pieces of it rather than a
// copy of its bytes: sources only grow, so they go on holding those bytes
// whatever the text does later. What the clipboard holds of a copy.
class TextSlice {
public:
    std::size_t Size() const { return size_; }
    // Hands the bytes to `take` in order, a stretch at a time.
    void ForEachRun(const std::function<void(std::string_view)>& take) const;
    std::string Bytes() const;
    // Whether the files the slice reads still hold what was loaded from them,
    // as far as their check tells: a file cut or written over since is not
    // read as if it were the slice.
    bool Intact() const;
    // The ranges of sources it is made of, in order.
    const std::vector<SourceRange>& Ranges() const { return parts_; }

private:
    friend class MemoText;
    std::vector<SourceRange> parts_;
    std::size_t size_ = 0;
};

}  // namespace tavrolin::toolkit
