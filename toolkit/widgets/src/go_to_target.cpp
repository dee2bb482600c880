// The memo as the go-to bar's target: moves by time and by line number, the
// walks that take long run a slice at a time, and the bar shown at the foot.

#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

#include "tavrolin/text/gap_seek.h"
#include "tavrolin/text/time_seek.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {

void TMemo::MoveToLineShown(std::size_t line) {
    const std::size_t last = text_.PieceCount() - 1;
    line = std::min(line, last);
    // A quarter of the view above the line: what led to it shows too.
    const std::size_t above = static_cast<std::size_t>(std::max(0, VisibleRows() / 4));
    verticalScrollBar()->setValue(static_cast<int>(line > above ? line - above : 0));
    horizontalScrollBar()->setValue(0);
    MoveTo(text_.PieceStart(LineNumber(line)), false);
}

void TMemo::GoToTime(StampTime time, std::function<void(const TGoToOutcome&)> done) {
    StartWalk(std::make_unique<TimeSeek>(text_, time), [this, done = std::move(done)](const TimeWalk& walk) {
        const auto& seek = static_cast<const TimeSeek&>(walk);
        TGoToOutcome outcome;
        outcome.readFromStart = seek.ReadFromStart();
        outcome.stillIndexing = lines_.Loading();
        outcome.lineCount = ListLineCount();
        if (const std::optional<LineNumber> found = seek.Found()) {
            outcome.line = ListLineOf(found->value());
            if (const std::optional<StampedLine> record = RecordStart(text_, *found)) outcome.time = record->time;
            MoveToLineShown(found->value());
        } else {
            MoveTo(text_.Size(), false);
        }
        if (done) done(outcome);
    });
}

TGoToOutcome TMemo::GoToLine(std::size_t line) {
    CancelWalk();
    TGoToOutcome outcome;
    // Line numbers are the file's, filtered or not: filtered, the cursor goes
    // to the first line shown at or after the line asked for.
    outcome.lineCount = ListLineCount();
    const std::size_t index = std::min(line - 1, outcome.lineCount > 0 ? outcome.lineCount - 1 : 0);
    const std::size_t shown = ShownLineOf(index);
    MoveToLineShown(shown);
    outcome.line = ListLineOf(std::min(shown, text_.PieceCount() - 1));
    if (const std::optional<StampedLine> record = RecordStart(text_, LineNumber(shown))) outcome.time = record->time;
    return outcome;
}

void TMemo::GoToGap(std::int64_t seconds, bool backward, std::function<void(const TGoToOutcome&)> done) {
    const LineNumber from = text_.PieceOf(selection_.cursor);
    StartWalk(std::make_unique<GapSeek>(text_, from, seconds, backward),
              [this, done = std::move(done)](const TimeWalk& walk) {
                  const auto& seek = static_cast<const GapSeek&>(walk);
                  TGoToOutcome outcome;
                  outcome.stillIndexing = lines_.Loading();
                  outcome.lineCount = ListLineCount();
                  if (const std::optional<LineNumber> found = seek.Found()) {
                      outcome.line = ListLineOf(found->value());
                      outcome.gapStart = seek.GapStart();
                      if (const std::optional<StampedLine> record = RecordStart(text_, *found))
                          outcome.time = record->time;
                      MoveToLineShown(found->value());
                  }
                  if (done) done(outcome);
              });
}

TCursorTimes TMemo::CursorTimes() const {
    TCursorTimes times;
    times.record = RecordStart(text_, text_.PieceOf(selection_.cursor));
    if (times.record) times.previous = StampedBefore(text_, times.record->line);
    return times;
}

void TMemo::StartWalk(std::unique_ptr<TimeWalk> walk, std::function<void(const TimeWalk& walk)> ended) {
    CancelWalk();
    // A walk that ends within its first slices ends at once, with no
    // progress shown; a longer one goes on while the window answers.
    if (walk->Step(2 * walkSlice_)) return ended(*walk);
    walk_ = std::move(walk);
    walkEnded_ = std::move(ended);
    if (walkTimer_ == nullptr) {
        walkTimer_ = new QTimer(this);
        walkTimer_->setInterval(0);
        connect(walkTimer_, &QTimer::timeout, this, [this] { StepWalk(); });
    }
    if (OnLongCommand) OnLongCommand(true, walk_->Progress());
    walkTimer_->start();
}

void TMemo::StepWalk() {
    if (walk_ == nullptr) return walkTimer_->stop();
    if (!walk_->Step(walkSlice_)) {
        if (OnLongCommand) OnLongCommand(true, walk_->Progress());
        return;
    }
    walkTimer_->stop();
    const std::unique_ptr<TimeWalk> walk = std::move(walk_);
    const auto ended = std::exchange(walkEnded_, {});
    if (OnLongCommand) OnLongCommand(false, 1.0);
    ended(*walk);
}

void TMemo::CancelWalk() {
    if (walk_ == nullptr) return;
    walkTimer_->stop();
    walk_.reset();
    walkEnded_ = {};
    if (OnLongCommand) OnLongCommand(false, 0.0);
}

TMemoGoToBar* TMemo::GoToBar() {
    if (goToBar_ == nullptr) {
        // Below the find bar when both are open.
        goToBar_ = new TMemoGoToBar(this, viewport(), *this, [this] {
            return findBar_ != nullptr && !findBar_->isHidden() ? findBar_->sizeHint().height() : 0;
        });
        // The window's font, like the controls around the list.
        if (parentWidget() != nullptr) goToBar_->setFont(parentWidget()->font());
        goToBar_->hide();
    }
    return goToBar_;
}

void TMemo::OpenGoToBar() {
    TMemoGoToBar* bar = GoToBar();
    bar->show();
    PlaceBars();
    bar->ShowCursor();
    bar->Where()->selectAll();
    bar->Where()->setFocus(Qt::ShortcutFocusReason);
}

void TMemo::CloseGoToBar() {
    CancelLongCommands();
    if (goToBar_ == nullptr || goToBar_->isHidden()) return;
    goToBar_->hide();
    PlaceBars();
    setFocus(Qt::OtherFocusReason);
    EnsureCursorVisible();
}

}  // namespace tavrolin::toolkit
