// The filters' pass: each line's time tells where a record starts, and a
// record is kept or dropped whole once the next one starts.

#include "tavrolin/text/filter_run.h"

#include <algorithm>
#include <utility>

#include "tavrolin/text/line_time.h"
#include "tavrolin/text/line_walk.h"

namespace tavrolin::toolkit {

// An open list is walked only up to its last break, as a line without one may still grow. The
// rules are a copy and may carry another record's state, hence the fresh start.
FilterRun::FilterRun(std::shared_ptr<const RangeLines> list, const FilterRules& rules, bool open)
    : list_(std::move(list)),
      rules_(rules),
      kept_(std::make_shared<KeptLines>(list_->Lines())),
      total_(open ? list_->Breaks() : list_->Lines()) {
    rules_.StartRecord(std::nullopt);
}

FilterRun::FilterRun(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same)
    : FilterRun(std::move(list), FilterRules({}, TextEncoding::Utf8)) {
    same_ = std::move(same);
}

void FilterRun::Take(std::string_view line) {
    if (line_ % KeptLines::kBlock == 0) kept_->BlockAt(line_, at_);
    // A break counts two bytes. The cap is for a last line without one: at 7 with 3 bytes in a
    // list of 10, the sum 12 becomes 10.
    const std::uint64_t next = std::min<std::uint64_t>(at_ + line.size() + 2, list_->Size());
    if (same_ != nullptr) {
        // Each line takes its decision from the earlier result, with no look at times or rules.
        // Lines past the end of that result are dropped.
        kept_->Decide(line_, line_ + 1, at_, next, line_ < same_->Lines() && same_->Kept(line_));
        at_ = next;
        ++line_;
        return;
    }
    if (const std::optional<StampTime> time = LineTime(line); time || line_ == 0) {
        if (line_ > recordLine_) kept_->Decide(recordLine_, line_, recordAt_, at_, rules_.Keep());
        rules_.StartRecord(time);
        recordLine_ = line_;
        recordAt_ = at_;
    }
    if (rules_.ReadsText()) rules_.Line(line);
    at_ = next;
    ++line_;
}

// Takes at least one line while some are left, and returns true once the result is sealed. With
// line_ already at total_, as Resume leaves it, it only decides the last record and seals.
bool FilterRun::Step(std::size_t lines) {
    if (Ended()) return true;
    if (line_ < total_) {
        const std::size_t end = std::min(total_, line_ + std::max<std::size_t>(lines, 1));
        const std::size_t from = StartOf(line_);
        const std::size_t to = StartOf(end);
        at_ = from;
        ForEachLineOf([&](const PieceVisitor& visit) { list_->ForEachPiece(from, to, visit); },
                      [this](std::string_view line) { Take(line); });
        line_ = end;
        if (line_ < total_) return false;
    }
    if (same_ == nullptr && line_ > recordLine_) {
        // The last record as read so far: it may go on if the list grows.
        const Tentative last{recordLine_, line_, recordAt_, StartOf(line_), rules_.Keep()};
        // The rules are not reset, so the record can go on after Extend. The arguments are stored
        // because Undo is given the same ones.
        kept_->Decide(last.first, last.end, last.from, last.to, last.kept);
        tentative_ = last;
    }
    kept_->Seal();
    sealed_ = true;
    return true;
}

void FilterRun::Extend(std::shared_ptr<const RangeLines> list, bool open) {
    if (tentative_) {
        const Tentative last = *std::exchange(tentative_, std::nullopt);
        kept_->Undo(last.first, last.end, last.from, last.to, last.kept);
        // Its blocks hold their places in the list again, as the walk left them.
        for (std::size_t b = (last.first + KeptLines::kBlock - 1) / KeptLines::kBlock; b * KeptLines::kBlock < last.end;
             ++b)
            kept_->BlockAt(b * KeptLines::kBlock, list_->Start(b * KeptLines::kBlock));
    }
    // Replaced only now, as the block starts above are read from the list the walk went through.
    list_ = std::move(list);
    kept_->Grow(list_->Lines());
    // Never below the lines already taken: after a full pass over 5 lines, an open list with 4
    // breaks still gives 5.
    total_ = std::max(line_, open ? list_->Breaks() : list_->Lines());
    sealed_ = false;
}

// Takes over a result decided elsewhere up to recordLine, with the flags and time of the record
// still open there. All lines count as read, so the next Step has only that record left to decide.
void FilterRun::Resume(std::shared_ptr<KeptLines> kept, const FilterRules& record, std::size_t recordLine,
                       std::uint64_t recordAt) {
    kept_ = std::move(kept);
    rules_.Resume(record.Time(), record.Matched());
    line_ = total_;
    at_ = StartOf(line_);
    recordLine_ = recordLine;
    recordAt_ = recordAt;
    sealed_ = false;
    tentative_.reset();
}

}  // namespace tavrolin::toolkit
