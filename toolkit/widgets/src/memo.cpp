// The memo control's core: the text, the cursor and the selection, and the
// edits that change them. The view, the keys, the mouse, the clipboard, the
// menus, the find bar's glue and drops each have a file of their own
// (see memo.h).

#include <QScrollBar>

#include <algorithm>

#include "tavrolin/lines.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent), lines_(*this) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setAcceptDrops(true);
    CreateFollowIndicator();
    CreateEncodingIndicator();
    UpdateMetrics();
}

// --- encoding -------------------------------------------------------------------

void TMemo::SetEncoding(TextEncoding encoding) {
    if (encoding == text_.Encoding()) return;
    text_.SetEncoding(encoding);
    // The filters' texts are read as bytes in the encoding: they run again.
    if (filtered_) whole_.SetEncoding(encoding);
    if (!filters_.empty()) RunFilters(filters_);
    text_.CloseStep();
    selection_.anchor = text_.BoundaryAtOrBefore(selection_.anchor);
    selection_.cursor = text_.BoundaryAtOrBefore(selection_.cursor);
    column_ = -1;
    layout_.MeasureAll();
    UpdateScrollBars();
    UpdateEncodingIndicator();
    EnsureCursorVisible();
    viewport()->update();
}

// --- cursor and selection -----------------------------------------------------

void TMemo::SetCursorPosition(std::size_t at, bool keepAnchor) { MoveTo(std::min(at, text_.Size()), keepAnchor); }

std::pair<std::size_t, std::size_t> TMemo::Selection() const { return {selection_.Begin(), selection_.End()}; }

std::string TMemo::SelectedText() const {
    const auto [begin, end] = Selection();
    // A copy of much of a full list: its pages come in 2 MiB at a time.
    std::string bytes;
    bytes.reserve(end - begin);
    AdviseHugePages(bytes.data(), bytes.capacity());
    text_.ForEachRun(begin, end - begin, [&](std::string_view run) { bytes.append(run); });
    return bytes;
}

TextSlice TMemo::SelectedSlice() const {
    const auto [begin, end] = Selection();
    return text_.Slice(begin, end - begin);
}

void TMemo::MoveTo(std::size_t at, bool keepAnchor, bool keepColumn) {
    selection_.MoveTo(at, keepAnchor);
    if (!keepColumn) column_ = -1;
    text_.CloseStep();
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
    if (goToBar_ != nullptr) goToBar_->ShowCursor();
    if (filtered_) ShowFilterStatus();
}

void TMemo::SelectAll() {
    selection_.anchor = 0;
    MoveTo(text_.Size(), true);
}

// --- editing ------------------------------------------------------------------

void TMemo::ReplaceText(std::string crlfText, TEditHistory history, TextEncoding encoding) {
    CancelWalk();  // a go-to's reading was of the list replaced
    if (ReplaceFiltered(history, [&] {
            whole_.SetEncoding(encoding);
            whole_.Assign(std::move(crlfText), true);
        }))
        return;
    const bool newEncoding = encoding != text_.Encoding();
    text_.SetEncoding(encoding);
    text_.Assign(std::move(crlfText), history == TEditHistory::Undoable);
    AfterReplace(history, newEncoding);
}

void TMemo::ReplaceSource(std::shared_ptr<const TextSource> source, TEditHistory history, TextEncoding encoding) {
    CancelWalk();
    if (ReplaceFiltered(history, [&] {
            whole_.SetEncoding(encoding);
            whole_.AssignSource(std::move(source), true);
        }))
        return;
    const bool newEncoding = encoding != text_.Encoding();
    text_.SetEncoding(encoding);
    text_.AssignSource(std::move(source), history == TEditHistory::Undoable);
    AfterReplace(history, newEncoding);
}

bool TMemo::ReplaceFiltered(TEditHistory history, const std::function<void()>& replace) {
    if (!filtered_ && !FilterRunning()) return false;
    // A load starts a new list: the filters were for the old one.
    if (history == TEditHistory::Fresh) {
        RemoveFilters();
        return false;
    }
    // A batch or a clear replaces the list as an edit: the filters run again over it.
    if (!filtered_) {
        filterWorker_.reset();
        liveRun_.reset();
        liveRunning_ = false;
        return false;
    }
    replace();
    // A batch converts line for line: the same lines stay shown, over the
    // converted list (their stamps are no longer Unix times to filter by).
    if (List().LineCount() == shownSource_->Kept().Lines()) {
        RunFilters(filters_, shownSource_->SharedKept());
    } else {
        RunFilters(filters_);
    }
    return true;
}

void TMemo::SourceGrew(const std::shared_ptr<const TextSource>& source, std::size_t oldSize, std::size_t newSize) {
    if (filtered_) {
        if (whole_.Grow(source, oldSize, newSize)) FilterListGrew();
        return;
    }
    if (!text_.Grow(source, oldSize, newSize)) return;
    AfterChange();
    viewport()->update();
    FilterListGrew();
}

std::size_t TMemo::CutSource(const FileSource* file, std::size_t keep, const KeptTail::Frozen* kept) {
    // The kept lines may lie in what was cut: the whole list is shown, cut,
    // and the filters run again over it.
    std::vector<LineFilter> filters = filters_;
    if (filtered_ || FilterRunning()) RunFilters({});
    const std::size_t rescued = text_.CutSource(file, keep, kept);
    const auto within = [&](std::size_t at) { return text_.BoundaryAtOrBefore(std::min(at, text_.Size())); };
    selection_.anchor = within(selection_.anchor);
    selection_.cursor = within(selection_.cursor);
    column_ = -1;
    AfterChange();
    viewport()->update();
    if (!filters.empty()) RunFilters(std::move(filters));
    return rescued;
}

void TMemo::AppendArrived(std::string_view crlfBytes) {
    ShowArrived([&] { text_.AppendArrived(crlfBytes); });
}

void TMemo::AppendArrived(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to) {
    ShowArrived([&] { text_.AppendArrived(std::move(source), from, to); });
}

void TMemo::ShowArrived(const std::function<void()>& append) {
    if (filtered_) {  // the lines go to the list; the filters read them
        std::swap(text_, whole_);
        append();
        std::swap(text_, whole_);
        FilterListGrew();
        return;
    }
    // The view follows the end only when it was showing it.
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    append();
    AfterChange();
    if (atEnd) bar->setValue(bar->maximum());
    viewport()->update();
    FilterListGrew();
}

void TMemo::AfterReplace(TEditHistory history, bool newEncoding) {
    if (newEncoding) UpdateEncodingIndicator();
    selection_.CollapseTo(0);
    column_ = -1;
    AfterChange();
    if (history == TEditHistory::Fresh) {
        verticalScrollBar()->setValue(0);
        horizontalScrollBar()->setValue(0);
    }
    viewport()->update();
    if (goToBar_ != nullptr && !goToBar_->isHidden()) goToBar_->ShowCursor();
}

void TMemo::HoldDisplay(bool held) {
    setUpdatesEnabled(!held);
    if (!held) viewport()->repaint();
}

void TMemo::Edit(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind) {
    if (lines_.Loading()) return;                     // the text is still growing at its end: read only till then
    if (filtered_ || FilterRunning()) return;         // a filter shows or reads the list: read only till it goes
    if (Finding() || lines_.ReadByCommand()) return;  // a search, a save or a batch reads it: read only till then
    selection_.CollapseTo(text_.Replace(at, length, crlfBytes, kind));
    column_ = -1;
    AfterChange();
    EnsureCursorVisible();
    RestartBlink();
    viewport()->update();
}

void TMemo::AfterChange() {
    layout_.AfterChange();
    UpdateScrollBars();
}

void TMemo::InsertText(std::string_view bytes) {
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, ToCrLf(bytes), TEditKind::Typing);
}

void TMemo::TypeText(const QString& text) {
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, BytesOf(text), TEditKind::Typing);
}

std::string TMemo::BytesOf(const QString& text) const { return ToCrLf(QStringToBytes(text, text_.Encoding())); }

void TMemo::DeleteSelection() {
    const auto [begin, end] = Selection();
    if (begin != end) Edit(begin, end - begin, {}, TEditKind::Separate);
}

void TMemo::Undo() {
    if (!text_.CanUndo() || Finding() || lines_.ReadByCommand() || filtered_ || FilterRunning()) return;
    const std::size_t at = text_.Undo();
    AfterChange();
    MoveTo(at, false);
}

void TMemo::Redo() {
    if (!text_.CanRedo() || Finding() || lines_.ReadByCommand() || filtered_ || FilterRunning()) return;
    const std::size_t at = text_.Redo();
    AfterChange();
    MoveTo(at, false);
}

}  // namespace tavrolin::toolkit
