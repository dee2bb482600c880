// The filters' pass: each line's time tells where a record starts, and a
// record is kept or dropped whole once the next one starts.

#include "tavrolin/text/filter_run.h"

#include <algorithm>
#include <utility>

#include "tavrolin/text/line_time.h"
#include "tavrolin/text/line_walk.h"

namespace tavrolin::toolkit {

FilterRun::FilterRun(std::shared_ptr<const RangeLines> list, const FilterRules& rules)
    : list_(std::move(list)),
      rules_(rules),
      kept_(std::make_shared<KeptLines>(list_->Lines())),
      total_(list_->Lines()) {
    rules_.StartRecord(std::nullopt);
}

FilterRun::FilterRun(std::shared_ptr<const RangeLines> list, std::shared_ptr<const KeptLines> same)
    : FilterRun(std::move(list), FilterRules({}, TextEncoding::Utf8)) {
    same_ = std::move(same);
}

void FilterRun::Take(std::string_view line) {
    if (line_ % KeptLines::kBlock == 0) kept_->BlockAt(line_, at_);
    const std::uint64_t next = std::min<std::uint64_t>(at_ + line.size() + 2, list_->Size());
    if (same_ != nullptr) {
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

bool FilterRun::Step(std::size_t lines) {
    if (Ended()) return true;
    const std::size_t end = std::min(total_, line_ + std::max<std::size_t>(lines, 1));
    const std::size_t from = list_->Start(line_);
    const std::size_t to = end < total_ ? list_->Start(end) : list_->Size();
    at_ = from;
    ForEachLineOf([&](const PieceVisitor& visit) { list_->ForEachPiece(from, to, visit); },
                  [this](std::string_view line) { Take(line); });
    line_ = end;
    if (line_ < total_) return false;
    if (same_ == nullptr) kept_->Decide(recordLine_, total_, recordAt_, list_->Size(), rules_.Keep());
    kept_->Seal();
    sealed_ = true;
    return true;
}

}  // namespace tavrolin::toolkit
