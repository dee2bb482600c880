// The memo's filters: a run over the whole list, the kept lines shown as a
// view in place of the list and growing with it (an index still built, lines
// arriving), the list put back on the same line, and the filter bar at the
// top of the text.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "tavrolin/text/filter_worker.h"
#include "tavrolin/text/filtered_source.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/texts.h"
#include "tavrolin/widgets/timeline_strip.h"

namespace tavrolin::toolkit {

bool TMemo::AddFilter(const LineFilter& filter, QString* error) {
    try {
        (void)FilterRules({filter}, text_.Encoding());  // refuses what is no filter before anything changes
    } catch (const std::invalid_argument& refused) {
        if (error != nullptr) *error = QString::fromUtf8(refused.what());
        return false;
    }
    std::vector<LineFilter> filters = filters_;
    filters.push_back(filter);
    RunFilters(std::move(filters));
    return true;
}

void TMemo::RemoveFilter(std::size_t index) {
    if (index >= filters_.size()) return;
    std::vector<LineFilter> filters = filters_;
    filters.erase(filters.begin() + static_cast<std::ptrdiff_t>(index));
    RunFilters(std::move(filters));
}

void TMemo::RemoveFilters() {
    if (filters_.empty() && filterWorker_ == nullptr && !filtered_) return;
    RunFilters({});
}

void TMemo::ShowTimeRange(StampTime from, StampTime to) {
    AddFilter(LineFilter{LineFilter::Kind::Time, {}, false, false, from, to});
}

std::size_t TMemo::ListLineOf(std::size_t shownLine) const {
    if (!filtered_) return shownLine;
    const KeptLines& kept = shownSource_->Kept();
    return shownLine < kept.Count() ? shownSource_->ListLine(shownLine) : kept.Lines();
}

std::size_t TMemo::ShownLineOf(std::size_t listLine) const {
    if (!filtered_) return listLine;
    return std::min(shownSource_->ShownLine(listLine), text_.PieceCount() - 1);
}

std::size_t TMemo::CursorListLine() const { return ListLineOf(text_.PieceOf(selection_.cursor).value()); }

void TMemo::RunFilters(std::vector<LineFilter> filters, std::shared_ptr<const KeptLines> same) {
    CancelFind();
    CancelWalk();  // the lines shown change under a go-to's reading
    const std::size_t listLine = CursorListLine();
    // The pass shown stays aside, unread, till the new one shows: a cancel
    // takes it back (a run replaced by another leaves the one before it).
    // A run that goes on as the index grows, its kept lines shown, is one too.
    const bool liveShown = liveRun_ != nullptr && filtered_ && shownFilters_ == filters_;
    if (!FilterRunning() || liveShown) {
        priorRun_ = std::move(liveRun_);
        priorFilters_ = shownFilters_;
        priorRunning_ = liveRunning_;
    }
    filterWorker_.reset();
    filterTimer_.stop();
    liveRun_.reset();
    liveRunning_ = false;
    filters_ = std::move(filters);
    if (filters_.empty()) {
        if (OnLongCommand) OnLongCommand(false, 1.0);
        ShowWhole();
        FilterChanged();
        return;
    }
    filterListLine_ = listLine;
    const MemoText& list = List();
    auto ranges = std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges());
    if (same == nullptr && lines_.Indexing()) {
        // The index is still built: the part in is filtered, and what it
        // adds as it comes, the kept lines shown as they grow.
        liveOpen_ = true;
        liveRun_ = std::make_unique<FilterRun>(std::move(ranges), FilterRules(filters_, list.Encoding()), true);
        liveRunning_ = true;
        placeCursor_ = true;
        if (OnLongCommand) OnLongCommand(true, 0.0);
        filterTimer_.start(0, this);
        FilterChanged();
        return;
    }
    StartFilterWorker(std::move(ranges), std::move(same));
}

void TMemo::StartFilterWorker(std::shared_ptr<const RangeLines> ranges, std::shared_ptr<const KeptLines> same) {
    liveOpen_ = false;
    filterWorker_ = same != nullptr
                        ? std::make_unique<FilterWorker>(std::move(ranges), std::move(same))
                        : std::make_unique<FilterWorker>(std::move(ranges), FilterRules(filters_, List().Encoding()));
    // A short list is filtered at once; a long one while the window answers.
    if (!filterWorker_->OnThread() && filterWorker_->Poll()) return ShowFiltered();
    if (OnLongCommand) OnLongCommand(true, filterWorker_->Progress());
    filterTimer_.start(kFilterTickMs, this);
    FilterChanged();
}

void TMemo::StepFilter() {
    if (filterWorker_ != nullptr) {
        if (filterWorker_->Poll()) return ShowFiltered();
        if (OnLongCommand) OnLongCommand(true, filterWorker_->Progress());
        return;
    }
    if (liveRun_ == nullptr) return filterTimer_.stop();
    // A search, a walk, a save or a batch reads the view: it holds still till they end.
    if (Finding() || Walking() || lines_.ReadByCommand()) return;
    StepLive();
}

bool TMemo::ListOpen() const { return lines_.Loading() || lines_.Following(); }

void TMemo::FilterListGrew() {
    if (liveRun_ == nullptr || filterWorker_ != nullptr) return;
    if (!filterTimer_.isActive()) filterTimer_.start(liveRunning_ ? 0 : kFilterTickMs, this);
}

void TMemo::StepLive() {
    using Clock = std::chrono::steady_clock;
    const MemoText& list = List();
    const bool open = ListOpen();
    const bool grew = list.Size() != liveRun_->List()->Size() || open != liveOpen_;
    const bool moved = grew || !liveRun_->Ended();
    if (grew) {
        // Lines taken away, or a pass that keeps another list's lines: the filters run again.
        if (list.Size() < liveRun_->List()->Size() || !liveRun_->Extendable()) return RunFilters(filters_);
        liveRun_->Extend(std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges()), open);
        // Lines arriving are read quietly: Escape does not take the filters off for them.
        liveOpen_ = open;
    }
    // The index ended well ahead of the run: the rest is faster on threads,
    // over the whole list, the kept lines found so far shown meanwhile.
    if (liveRunning_ && !lines_.Indexing() && list.LineCount() - liveRun_->Line() > kLiveToThreadsLines && filtered_) {
        filterListLine_ = CursorListLine();
        liveRun_.reset();
        liveRunning_ = false;
        return StartFilterWorker(std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges()), nullptr);
    }
    // Slices for a while, then the window answers: the index goes on meanwhile.
    const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kLiveSliceMs);
    bool caughtUp = liveRun_->Ended();
    while (!caughtUp && Clock::now() < until) caughtUp = liveRun_->Step(FilterWorker::kSliceLines);
    if (!caughtUp) liveRun_->Publish();
    if (moved || !filtered_) ShowLive();
    const bool indexing = lines_.Indexing();
    if (caughtUp && !indexing) {
        filterTimer_.stop();  // till the list grows again
        if (liveRunning_) {
            liveRunning_ = false;
            priorRun_.reset();  // no cancel can take it back now
            if (OnLongCommand) OnLongCommand(false, 1.0);
            FilterChanged();
        }
        return;
    }
    // Behind: the next slices as soon as the window is idle; else the index's next lines, in a while.
    filterTimer_.start(caughtUp ? kFilterTickMs : 0, this);
    if (liveRunning_ && OnLongCommand)
        OnLongCommand(true, indexing ? std::min(lines_.LoadProgress(), liveRun_->Progress()) : liveRun_->Progress());
}

void TMemo::ShowLive() {
    auto shown = std::make_shared<const FilteredSource>(liveRun_->List(), liveRun_->Result());
    const bool first = !filtered_ || shownFilters_ != filters_;
    if (!filtered_) {
        // The list with its history stays as it is, aside, till the filters go.
        whole_ = text_;
        filtered_ = true;
        viewport()->setToolTip(texts::FilteredNoEdits());
    }
    shownFilters_ = filters_;
    // The view follows the end when it showed it; else it stays where it was.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = !first && !placeCursor_ && bar->value() >= bar->maximum() && bar->maximum() > 0;
    const int scrolled = bar->value();
    const std::size_t anchor = selection_.anchor;
    const std::size_t cursor = selection_.cursor;
    shownSource_ = shown;
    text_.AssignSource(shown, false);
    layout_.MeasureAll();
    if (placeCursor_) {
        // Once the pass is past the cursor's line it lands on it (or the next kept one).
        if (shown->Kept().Decided() > filterListLine_ || !liveRunning_) placeCursor_ = false;
        const std::size_t at = shown->ShownLine(filterListLine_);
        selection_.CollapseTo(at < text_.PieceCount() ? text_.PieceStart(LineNumber(at)) : text_.Size());
        column_ = -1;
        UpdateScrollBars();
        EnsureCursorVisible();
    } else {
        // The lines shown only grow at the end (the last record may go again).
        selection_.anchor = text_.BoundaryAtOrBefore(std::min(anchor, text_.Size()));
        selection_.cursor = text_.BoundaryAtOrBefore(std::min(cursor, text_.Size()));
        UpdateScrollBars();
        bar->setValue(atEnd ? bar->maximum() : scrolled);
    }
    viewport()->update();
    FilterChanged();
}

void TMemo::CancelFilter() {
    if (!FilterRunning()) return;
    filterTimer_.stop();
    filterWorker_.reset();
    // The run's own kept lines show (as they came, or those of a run it went on from).
    const bool shownPart = filtered_ && shownFilters_ == filters_;
    liveRun_.reset();
    liveRunning_ = false;
    filters_ = shownFilters_;  // the filter the run was for is taken off again
    if (OnLongCommand) OnLongCommand(false, 0.0);
    if (shownPart) {
        // Its kept lines showed as they came: what was shown before comes back.
        filters_ = priorFilters_;
        if (priorRun_ != nullptr) {
            liveRun_ = std::move(priorRun_);
            liveRunning_ = priorRunning_;  // it goes on where it was, the bar moving again if it did
            filterListLine_ = CursorListLine();
            placeCursor_ = true;
            ShowLive();
            if (liveRunning_ && OnLongCommand) OnLongCommand(true, liveRun_->Progress());
            FilterListGrew();
        } else {
            ShowWhole();
        }
    } else if (priorRun_ != nullptr) {
        liveRun_ = std::move(priorRun_);  // it shows still; it reads what the list gained
        liveRunning_ = priorRunning_;
        if (liveRunning_ && OnLongCommand) OnLongCommand(true, liveRun_->Progress());
        FilterListGrew();
    }
    FilterChanged();
}

void TMemo::ShowFiltered() {
    filterTimer_.stop();
    std::unique_ptr<FilterWorker> worker = std::move(filterWorker_);
    if (worker->Result() == nullptr) {  // the pass failed (memory ran out): as if cancelled
        filterWorker_ = std::move(worker);
        return CancelFilter();
    }
    auto shown = std::make_shared<const FilteredSource>(worker->List(), worker->Result());
    liveRun_ = std::make_unique<FilterRun>(worker->TakeRun());
    priorRun_.reset();
    if (!filtered_) {
        // The list with its history stays as it is, aside, till the filters go.
        whole_ = text_;
        filtered_ = true;
    }
    shownFilters_ = filters_;
    shownSource_ = shown;
    text_.AssignSource(shown, false);
    layout_.MeasureAll();
    const std::size_t at = shown->ShownLine(filterListLine_);
    selection_.CollapseTo(at < text_.PieceCount() ? text_.PieceStart(LineNumber(at)) : text_.Size());
    column_ = -1;
    UpdateScrollBars();
    EnsureCursorVisible();
    viewport()->setToolTip(texts::FilteredNoEdits());
    viewport()->update();
    if (OnLongCommand) OnLongCommand(false, 1.0);
    FilterChanged();
    FilterListGrew();  // lines that came while it ran
}

void TMemo::ShowWhole() {
    shownFilters_.clear();
    liveRun_.reset();
    priorRun_.reset();
    priorFilters_.clear();
    liveRunning_ = false;
    placeCursor_ = false;
    if (!filtered_) return;
    const std::size_t listLine = CursorListLine();
    text_ = std::move(whole_);
    whole_ = MemoText();
    filtered_ = false;
    shownSource_.reset();
    layout_.MeasureAll();
    const std::size_t at = std::min(listLine, text_.PieceCount() - 1);
    selection_.CollapseTo(text_.PieceStart(LineNumber(at)));
    column_ = -1;
    UpdateScrollBars();
    EnsureCursorVisible();
    viewport()->setToolTip({});
    viewport()->update();
}

void TMemo::FilterChanged() {
    ShowFilterStatus();
    // Showing the kept lines or the whole list again moves the cursor without MoveTo.
    if (goToBar_ != nullptr && !goToBar_->isHidden()) goToBar_->ShowCursor();
    // The stretch in view it marks changes with the lines shown, the scroll bar maybe not.
    if (timeline_ != nullptr && timeline_->isVisible()) timeline_->Refresh();
    if (OnFilterChanged) OnFilterChanged();
}

void TMemo::ShowFilterStatus() {
    if (filterBar_ != nullptr && filterBar_->isVisible()) filterBar_->Refresh();
    if (filterIndicator_ == nullptr) {
        if (!filtered_) return;
        // Quiet, beside the horizontal scroll bar like the encoding: it moves no control.
        filterIndicator_ = new QLabel(this);
        filterIndicator_->setObjectName(QStringLiteral("filterLine"));
        filterIndicator_->setContentsMargins(4, 0, 4, 0);
        QFont small = font();
        small.setPixelSize(std::max(8, horizontalScrollBar()->sizeHint().height() - 4));
        filterIndicator_->setFont(small);
        filterIndicator_->setForegroundRole(QPalette::PlaceholderText);
        filterIndicator_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);  // the scroll bar keeps the rest
        addScrollBarWidget(filterIndicator_, Qt::AlignRight);
    }
    filterIndicator_->setVisible(filtered_);
    if (filtered_) filterIndicator_->setText(texts::FilterLineIndicator().arg(CursorListLine() + 1));
}

TMemoFilterBar* TMemo::FilterBar() {
    if (filterBar_ == nullptr) {
        filterBar_ = new TMemoFilterBar(this, viewport(), *this);
        if (parentWidget() != nullptr) filterBar_->setFont(parentWidget()->font());
        filterBar_->hide();
    }
    return filterBar_;
}

void TMemo::OpenFilterBar() {
    TMemoFilterBar* bar = FilterBar();
    bar->Refresh();
    bar->show();
    PlaceBars();
    bar->Needle()->selectAll();
    bar->Needle()->setFocus(Qt::ShortcutFocusReason);
}

void TMemo::CloseFilterBar() {
    CancelLongCommands();  // a search or walk its keys started
    if (filterBar_ == nullptr || filterBar_->isHidden()) return;
    // The filters stay on: the bar is opened again to see or remove them.
    filterBar_->hide();
    PlaceBars();
    setFocus(Qt::OtherFocusReason);
    EnsureCursorVisible();
}

}  // namespace tavrolin::toolkit
