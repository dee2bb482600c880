// The walks for a gap, forward and backward through stretches of the list's bytes.

#include "tavrolin/text/gap_seek.h"

#include <algorithm>

#include "tavrolin/text/line_time.h"

namespace tavrolin::toolkit {

GapSeek::GapSeek(const MemoText& text, LineNumber from, std::int64_t gapSeconds, bool backward)
    : TimeWalk(text), from_(from.value()), gap_(gapSeconds), backward_(backward) {
    Restart();
}

// Clears the readers and carried times, so the next Walk sets up afresh from `from_`, held to the
// last line.
void GapSeek::Restart() {
    from_ = std::min(from_, text_.PieceCount() - 1);
    lines_.reset();
    previous_.reset();
    later_.reset();
    gapStart_.reset();
    back_.reset();
}

void GapSeek::Walk(std::size_t bytes) { backward_ ? WalkBackward(bytes) : WalkForward(bytes); }

// Returning without Finish means there is more to walk: `lines_` and `previous_` carry over, so a
// gap split between two calls is still found.
void GapSeek::WalkForward(std::size_t bytes) {
    if (!lines_) {
        // The gap before the first stamped line after `from` is measured
        // from the record `from` belongs to.
        if (from_ + 1 >= text_.PieceCount()) return Finish(std::nullopt);
        // With no record found, `previous_` stays empty and the first stamped line only sets the
        // time to measure from.
        if (const std::optional<StampedLine> record = RecordStart(text_, LineNumber(from_))) previous_ = record->time;
        lines_.emplace(text_, LineNumber(from_ + 1));
    }
    std::size_t read = 0;
    std::string_view line;
    while (lines_->Next(line)) {
        read += line.size() + 2;
        if (const std::optional<StampTime> time = LineTime(line)) {
            if (previous_ && AtLeastAfter(*previous_, *time, gap_)) {
                gapStart_ = previous_;
                return Finish(lines_->Line() - 1);
            }
            previous_ = time;
        }
        if (read >= bytes) return;
    }
    Finish(std::nullopt);
}

// Times come latest first, so the hit is the line read before this one. With a gap of 60 and
// stamps 100, 170, 175, reading 100 ends the walk at the line stamped 170.
void GapSeek::WalkBackward(std::size_t bytes) {
    if (!back_) back_.emplace(text_, LineNumber(from_));
    std::size_t read = 0;
    std::string_view bytesOfLine;
    while (back_->Previous(bytesOfLine)) {
        read += bytesOfLine.size() + 2;
        if (const std::optional<StampTime> time = LineTime(bytesOfLine)) {
            if (later_ && AtLeastAfter(*time, later_->time, gap_)) {
                gapStart_ = time;
                return Finish(later_->line);
            }
            later_ = StampedLine{back_->Line(), *time};
        }
        // Tested after the line is handled, so even a tiny budget moves the walk on.
        if (read >= bytes) return;
    }
    Finish(std::nullopt);
}

double GapSeek::Progress() const {
    if (backward_) {
        const std::size_t from = text_.PieceStart(LineNumber(from_));
        return !back_ || from == 0 ? 0.0 : static_cast<double>(from - back_->Offset()) / static_cast<double>(from);
    }
    if (!lines_) return 0.0;
    const std::size_t size = text_.Size();
    const std::size_t from = text_.PieceStart(LineNumber(from_));
    // From byte 200 of 1000, a reader at 600 gives 400 / 800, or 0.5.
    return size <= from ? 1.0 : static_cast<double>(lines_->Offset() - from) / static_cast<double>(size - from);
}

}  // namespace tavrolin::toolkit
