#pragma once
// One pass of the filters over the list's lines, record by record, a slice
// of lines at a time: the kept lines' bits (KeptLines) are its result. It
// goes on over a list that grows (an index still built, a followed file):
// the last record stays open, decided for now and taken back as it goes on.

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
    // `open`: the list may still grow, so that its last line without a
    // break is not read till it has one.
    FilterRun(std::shared_ptr<const RangeLines> list, const FilterRules& rules, bool open = false);
    // Keeps the lines `same` keeps, of a list with as many lines (a batch
    // converted them): only where they lie in the new list is found.
    FilterRun(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same);

    // Filters about `lines` more lines; true once every line is (Result).
    bool Step(std::size_t lines);
    bool Ended() const { return line_ >= total_ && sealed_; }
    // The next line to read.
    std::size_t Line() const { return line_; }
    // The share of the lines filtered, 0 to 1.
    double Progress() const { return total_ == 0 ? 1.0 : static_cast<double>(line_) / static_cast<double>(total_); }
    // The kept lines, once Ended; before, of the lines decided, once Publish
    // counted them.
    std::shared_ptr<const KeptLines> Result() const { return kept_; }
    void Publish() { kept_->Seal(); }
    const std::shared_ptr<const RangeLines>& List() const { return list_; }

    // The list grew: `list` holds the same lines and more (`open`: it may
    // grow again). The last record, decided at the end, opens again; the
    // view over Result must be made again once Step or Publish counted it.
    void Extend(std::shared_ptr<const RangeLines> list, bool open);
    // Whether Extend may go on with the run (not one that keeps the lines
    // of another list).
    bool Extendable() const { return same_ == nullptr; }
    // Takes over a pass made in parts: its kept lines up to the open record,
    // which starts at `recordLine` (`recordAt`) and matched as `record` did.
    void Resume(std::shared_ptr<KeptLines> kept, const FilterRules& record, std::size_t recordLine,
                std::uint64_t recordAt);
    // Hands its kept lines, none decided yet, to a pass in parts (Resume
    // gives them back), so that the lines' bits are never held twice.
    std::shared_ptr<KeptLines> TakeKept() { return std::move(kept_); }

private:
    void Take(std::string_view line);
    // Where line `line` starts, the list's end past its last.
    std::uint64_t StartOf(std::size_t line) const { return line < list_->Lines() ? list_->Start(line) : list_->Size(); }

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
    // The open record decided at the end, taken back when the list grows.
    struct Tentative {
        std::size_t first = 0;
        std::size_t end = 0;
        std::uint64_t from = 0;
        std::uint64_t to = 0;
        bool kept = false;
    };
    std::optional<Tentative> tentative_;
};

}  // namespace tavrolin::toolkit
