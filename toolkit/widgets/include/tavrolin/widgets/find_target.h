#pragma once
// What the find bar needs of the text it searches: a search from the
// selection, and the bar shown and hidden. The memo is one (find_target.cpp).

#include <functional>
#include <QString>

#include "tavrolin/text/find.h"

namespace tavrolin::toolkit {

// What the bar needs of the text it searches.
class TFindTarget {
public:
    // Selects the next match of `needle` after the selection, or with
    // `backward` the one before it, going round the ends; `found` is called
    // with what was found, at once or, after a long search, later (not at
    // all when the search is cancelled).
    virtual void FindNeedle(const QString& needle, bool backward, bool matchCase,
                            std::function<void(const FindHit& hit)> found) = 0;
    // Shows the bar with the focus in its needle; hides it and gives the
    // focus back to the text.
    virtual void OpenFindBar() = 0;
    virtual void CloseFindBar() = 0;

protected:
    ~TFindTarget() = default;
};

}  // namespace tavrolin::toolkit
