#pragma once
// The cursor and the selection of a text: two byte offsets on character
// boundaries. The anchor is where the selection started; the cursor is where
// it ends and where typing goes.

#include <algorithm>
#include <cstddef>

namespace tavrolin::toolkit {

struct TSelection {
    std::size_t anchor = 0;
    std::size_t cursor = 0;

    std::size_t Begin() const { return std::min(anchor, cursor); }
    std::size_t End() const { return std::max(anchor, cursor); }
    bool Empty() const { return anchor == cursor; }
    // The cursor put at `at`; the anchor follows unless the selection extends.
    void MoveTo(std::size_t at, bool extend) {
        cursor = at;
        if (!extend) anchor = at;
    }
    // Both ends at `at`: nothing selected.
    void CollapseTo(std::size_t at) { anchor = cursor = at; }
};

}  // namespace tavrolin::toolkit
