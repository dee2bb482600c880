// The bisection by line number and the walk to the first record at or after
// a time, with the check of the records' disorder on the way.

#include "tavrolin/text/time_seek.h"

#include <algorithm>
#include <vector>

namespace tavrolin::toolkit {
namespace {

// Below this many lines the bisection stops: the walk reads them.
constexpr std::size_t kBisectionStopLines = 64;
// How far a probe reads for a stamped line. One that finds none is taken as
// a time not early enough, which only makes the walk start sooner: so a
// list with few stamps is walked in slices, not read whole by the probes.
constexpr std::size_t kProbeBytes = std::size_t{1} << 20;

}  // namespace

TimeSeek::TimeSeek(const MemoText& text, StampTime target, std::int64_t disorderSeconds)
    : TimeWalk(text), target_(target), disorder_(disorderSeconds) {}

std::optional<StampedLine> TimeSeek::Probe(std::size_t from, std::size_t to) const {
    ForwardLines lines(text_, LineNumber(from));
    const std::size_t stop = lines.Offset() + kProbeBytes;
    std::string_view line;
    while (lines.Line().value() < to && lines.Offset() < stop && lines.Next(line)) {
        if (const std::optional<StampTime> time = LineTime(line)) return StampedLine{lines.Line() - 1, *time};
    }
    return std::nullopt;
}

std::size_t TimeSeek::Bisect() {
    const StampTime bound = AddSeconds(target_, -disorder_);
    std::size_t lo = 0;
    std::size_t hi = text_.LineCount();
    std::size_t best = 0;
    // The probes made, to tell disorder beyond the window among them: a
    // list out of order is then read from its start.
    std::vector<StampedLine> probes;
    while (hi - lo > kBisectionStopLines) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const std::optional<StampedLine> probe = Probe(mid, hi);
        if (probe) {
            for (const StampedLine& other : probes) {
                const bool laterLine = probe->line > other.line;
                const StampedLine& early = laterLine ? other : *probe;
                const StampedLine& late = laterLine ? *probe : other;
                if (late.time < AddSeconds(early.time, -disorder_)) {
                    readFromStart_ = true;
                    return 0;
                }
            }
            probes.push_back(*probe);
        }
        if (probe && probe->time < bound) {
            best = std::max(best, probe->line.value());
            lo = mid;
        } else {
            hi = mid;
        }
    }
    return best;
}

void TimeSeek::Restart() {
    lines_.reset();
    latest_.reset();
    walkStart_ = 0;
    readFromStart_ = false;
}

void TimeSeek::Walk(std::size_t bytes) {
    if (!lines_) {
        walkStart_ = Bisect();
        lines_.emplace(text_, LineNumber(walkStart_));
    }
    std::size_t read = 0;
    std::string_view line;
    while (lines_->Next(line)) {
        read += line.size() + 2;
        if (const std::optional<StampTime> time = LineTime(line)) {
            if (latest_ && *time < AddSeconds(*latest_, -disorder_) && walkStart_ != 0) {
                // The records before the walk's start may hold the answer:
                // all of them are read.
                readFromStart_ = true;
                walkStart_ = 0;
                latest_.reset();
                lines_.emplace(text_, LineNumber(0));
                continue;
            }
            if (*time >= target_) return Finish(lines_->Line() - 1);
            if (!latest_ || *latest_ < *time) latest_ = time;
        }
        if (read >= bytes) return;
    }
    Finish(std::nullopt);
}

double TimeSeek::Progress() const {
    if (!lines_ || text_.Size() == 0) return 0.0;
    const std::size_t from = text_.PieceStart(LineNumber(walkStart_));
    const std::size_t at = lines_->Offset();
    return at <= from || text_.Size() <= from
               ? 0.0
               : static_cast<double>(at - from) / static_cast<double>(text_.Size() - from);
}

}  // namespace tavrolin::toolkit
