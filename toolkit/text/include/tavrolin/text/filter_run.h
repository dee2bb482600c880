#pragma once
// One pass of the filters over the list's lines, record by record, a slice
// of lines at a time: the kept lines' bits (KeptLines) are its result.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "tavrolin/text/filter_rules.h"
#include "tavrolin/text/kept_lines.h"
#include "tavrolin/text/range_lines.h"

namespace tavrolin::toolkit {

class FilterRun {
public:
    FilterRun(std::shared_ptr<const RangeLines> list, const FilterRules& rules);
    // Keeps the lines `same` keeps, of a list with as many lines (a batch
    // converted them): only where they lie in the new list is found.
    FilterRun(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same);

    // Filters about `lines` more lines; true once every line is (Result).
    bool Step(std::size_t lines);
    bool Ended() const { return line_ >= total_ && sealed_; }
    // The share of the lines filtered, 0 to 1.
    double Progress() const { return total_ == 0 ? 1.0 : static_cast<double>(line_) / static_cast<double>(total_); }
    // The kept lines, once Ended.
    std::shared_ptr<const KeptLines> Result() const { return kept_; }
    const std::shared_ptr<const RangeLines>& List() const { return list_; }

private:
    void Take(std::string_view line);

    std::shared_ptr<const RangeLines> list_;
    FilterRules rules_;
    std::shared_ptr<KeptLines> kept_;
    std::shared_ptr<const KeptLines> same_;
    std::size_t total_ = 0;
    std::size_t line_ = 0;        // the next line to read
    std::uint64_t at_ = 0;        // where it starts
    std::size_t recordLine_ = 0;  // the open record's first line
    std::uint64_t recordAt_ = 0;  // and where it starts
    bool sealed_ = false;
};

}  // namespace tavrolin::toolkit
