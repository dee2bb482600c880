// The memo's filters: a run over the whole list, the kept lines shown as a
// view in place of the list, the list put back on the same line, and the
// filter bar at the top of the text.

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>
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
    filterWorker_.reset();
    filterTimer_.stop();
    filters_ = std::move(filters);
    if (filters_.empty()) {
        if (OnLongCommand) OnLongCommand(false, 1.0);
        ShowWhole();
        FilterChanged();
        return;
    }
    lines_.WaitLoaded({});  // a filter reads the whole list: all of it first
    filterListLine_ = listLine;
    const MemoText& list = List();
    auto ranges = std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges());
    filterWorker_ = same != nullptr
                        ? std::make_unique<FilterWorker>(std::move(ranges), std::move(same))
                        : std::make_unique<FilterWorker>(std::move(ranges), FilterRules(filters_, list.Encoding()));
    // A short list is filtered at once; a long one while the window answers.
    if (!filterWorker_->OnThread() && filterWorker_->Poll()) return ShowFiltered();
    if (OnLongCommand) OnLongCommand(true, filterWorker_->Progress());
    filterTimer_.start(kFilterTickMs, this);
    FilterChanged();
}

void TMemo::StepFilter() {
    if (filterWorker_ == nullptr) return filterTimer_.stop();
    if (filterWorker_->Poll()) return ShowFiltered();
    if (OnLongCommand) OnLongCommand(true, filterWorker_->Progress());
}

void TMemo::CancelFilter() {
    if (filterWorker_ == nullptr) return;
    filterTimer_.stop();
    filterWorker_.reset();
    filters_ = shownFilters_;  // the filter the run was for is taken off again
    if (OnLongCommand) OnLongCommand(false, 0.0);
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
    if (!filtered_) {
        // The list with its history stays as it is, aside, till the filters go.
        whole_ = text_;
        filtered_ = true;
        lines_.HoldArrivals(true);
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
}

void TMemo::ShowWhole() {
    shownFilters_.clear();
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
    lines_.HoldArrivals(false);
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
