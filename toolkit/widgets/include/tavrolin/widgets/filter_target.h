#pragma once
// What the filter bar needs of the list it filters: filters added and
// removed, a run cancelled, the counts and the cursor's line. The memo is
// one (filtering.cpp).

#include <QString>

#include <cstddef>
#include <vector>

#include "tavrolin/text/filter_rules.h"

namespace tavrolin::toolkit {

class TFilterTarget {
public:
    // False, with the reason in `error`, for a filter that is none.
    virtual bool AddFilter(const LineFilter& filter, QString* error) = 0;
    virtual void RemoveFilter(std::size_t index) = 0;
    virtual void RemoveFilters() = 0;
    virtual const std::vector<LineFilter>& Filters() const = 0;
    virtual bool FilterRunning() const = 0;
    virtual void CancelFilter() = 0;
    virtual void CloseFilterBar() = 0;
    // The lines shown and in the list, and the cursor's line of the list (0-based).
    virtual std::size_t ShownLineCount() const = 0;
    virtual std::size_t ListLineCount() const = 0;
    virtual std::size_t CursorListLine() const = 0;

protected:
    ~TFilterTarget() = default;
};

}  // namespace tavrolin::toolkit
