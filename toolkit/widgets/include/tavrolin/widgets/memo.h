#pragma once
// The memo control over the text (MemoText), its layout (MemoLayout) and its
// lines as the commands see them (TMemoLines). Its parts live in files of
// their own: memo.cpp (text, cursor, edits), view.cpp (painting,
// scrolling), command_table.cpp (its commands, their keys and handlers),
// keys.cpp (the key map, input method), mouse.cpp, clipboard.cpp, menus.cpp,
// find_target.cpp, go_to_target.cpp (moves by time and line), drop.cpp,
// filtering.cpp (filters and their bar).

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "tavrolin/text/memo_command.h"
#include "tavrolin/text/filter_rules.h"
#include "tavrolin/text/filter_worker.h"
#include "tavrolin/text/filtered_source.h"
#include "tavrolin/text/find.h"
#include "tavrolin/widgets/filter_target.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/text/memo_layout.h"
#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/selection.h"
#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/time_walk.h"

class QMenu;
class QMimeData;
class QPainter;
class QTimer;
class QToolButton;

class QLabel;

namespace tavrolin::toolkit {

struct TCommand;
class TMemoFilterBar;
class TTimelineStrip;

// A multi-line field: no wrapping, both scroll bars, Tab types a tab. It
// draws only the rows in view and, of a long line, only the part in view,
// straight from the bytes; so a list of millions of lines, or one line of
// hundreds of megabytes, loads and scrolls at once. The bytes are read as
// UTF-8 or as GB18030, as the user or the loaded file chose; bytes that are
// no character show as U+FFFD and control characters as framed names; both
// stay the bytes they were. The encoding in force shows at the end of the
// horizontal scroll bar.
class TMemo : public QAbstractScrollArea,
              private TMemoDisplay,
              private TFindTarget,
              private TGoToTarget,
              private TFilterTarget {
public:
    // The command table's handlers (command_table.cpp) run on the memo's insides.
    friend std::span<const TCommand> MemoCommands();

    explicit TMemo(QWidget* parent);

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }
    // The list's whole text, also while a filter shows only some of its lines.
    const MemoText& Text() const override { return filtered_ ? whole_ : text_; }
    // What the memo shows: the whole text, or a filter's kept lines.
    const MemoText& ShownText() const override { return text_; }

    // How the bytes are read. Changing it changes no byte: the characters are
    // drawn, measured, stepped over, copied and typed in the new encoding,
    // and the cursor and the selection move back to character boundaries.
    TextEncoding Encoding() const { return text_.Encoding(); }
    void SetEncoding(TextEncoding encoding);

    // The cursor and the selection, as byte offsets on character boundaries.
    std::size_t CursorPosition() const { return selection_.cursor; }
    void SetCursorPosition(std::size_t at, bool keepAnchor = false);
    std::string SelectedText() const;
    // The selection kept as it is, without a copy of its bytes.
    TextSlice SelectedSlice() const;
    // The selection as (begin, end); empty when the anchor is at the cursor.
    std::pair<std::size_t, std::size_t> Selection() const;

    // The editing commands, as keys and the context menu run them.
    void Undo();
    void Redo();
    bool IsUndoAvailable() const { return text_.CanUndo(); }
    bool IsRedoAvailable() const { return text_.CanRedo(); }
    // A selection above CopyLimit() is neither copied nor cut: a box says
    // so and points to saving the list instead, since a program pasting it
    // would have the whole text made in memory.
    void Cut();
    void Copy() const;
    static constexpr std::size_t kCopyLimitBytes = std::size_t{128} << 20;
    std::size_t CopyLimit() const { return copyLimit_; }
    // A lower limit, for tests.
    void SetCopyLimit(std::size_t bytes) { copyLimit_ = bytes; }
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Types `bytes` over the selection, as the keyboard does; breaks become CR LF.
    void InsertText(std::string_view bytes);
    // `text` (typed, pasted, dropped, searched for) as the memo's bytes: in
    // its encoding, breaks as CR LF.
    std::string BytesOf(const QString& text) const;

    // The menu the right button opens; the caller owns it.
    QMenu* CreateContextMenu();
    // The owner's own entries, added after a separator at the end of the
    // context menu each time it is made. Unset, the menu has none.
    std::function<void(QMenu& menu)> OnContextMenu;

    // Selects the next match of `needle` (bytes, breaks as CR LF) that starts
    // and ends on character boundaries after the
    // selection, or with `backward` the one before it, going round the ends,
    // and scrolls it into view. The selection stays when there is none.
    FindHit Find(std::string_view needle, bool backward, bool matchCase);
    // The find bar, made on first use; Ctrl+F opens it.
    TMemoFindBar* FindBar();
    void OpenFindBar() override;
    // Also cancels a long command still going on, leaving the selection.
    void CloseFindBar() override;
    // The find bar's search of a long text goes on a slice at a time while
    // the window answers, the list taking no edits meanwhile; Escape (closing
    // the bar) cancels it. OnLongCommand: at its start, after each slice and
    // at its end (running false), with the share done.
    bool Finding() const { return findRun_ != nullptr; }
    void CancelFind();
    std::function<void(bool running, double done)> OnLongCommand;
    // The bytes a slice of the search takes.
    static constexpr std::size_t kFindSliceBytes = std::size_t{16} << 20;

    // Going to a time (go_to_target.cpp): the cursor to the start of the
    // first record at or after `time` by the CLI's rule, disorder window
    // included (TimeSeek), scrolled into view near the top; to the end when
    // none is. It works on the lines indexed while a file is still loading.
    // A list more out of order than the window is read a slice at a time,
    // as a long search is (OnLongCommand, Escape in the go-to bar cancels);
    // `done`, when given, hears where it went.
    void GoToTime(StampTime time, std::function<void(const TGoToOutcome&)> done = {}) override;
    TGoToOutcome GoToLine(std::size_t line) override;
    void GoToGap(std::int64_t seconds, bool backward, std::function<void(const TGoToOutcome&)> done) override;
    TCursorTimes CursorTimes() const override;
    // The go-to bar, made on first use; Ctrl+G opens it.
    TMemoGoToBar* GoToBar();
    void OpenGoToBar() override;
    void CloseGoToBar() override;
    // A walk by time still going on a slice at a time, and its end.
    bool Walking() const { return walk_ != nullptr; }
    void CancelWalk();
    // The bytes a slice of such a walk reads.
    static constexpr std::size_t kWalkSliceBytes = std::size_t{16} << 20;
    // A smaller slice, for tests of a walk in slices.
    void SetWalkSlice(std::size_t bytes) { walkSlice_ = bytes; }
    // Escape's end of any long command going on (a walk, a search, a
    // filter's run), whichever bar started it: from the list, and as the find
    // and go-to bars close.
    void CancelLongCommands();
    // Filters: the list shows only the records every filter keeps (a record:
    // a stamped line and the lines after it without a stamp, LineTime). They
    // run over the whole list while the window answers, on a thread of their
    // own when the list's sources allow it; the bar moves (OnLongCommand) and
    // Escape or removing a filter cancels the run. Over a list still indexed
    // they run on the part in, the kept lines shown as they grow; lines that
    // arrive later are filtered as they come. While a filter is on the
    // list takes no edits; a batch or a change of the file replacing the list
    // runs the filters again over the new list; a load removes them.
    // Adds a filter; false (nothing changes) when it is not one (an empty
    // text, a regular expression that does not compile: `error` says why).
    bool AddFilter(const LineFilter& filter, QString* error = nullptr) override;
    // Removes filter `index` of Filters(), or all of them: the cursor stays on
    // the same line of the list.
    void RemoveFilter(std::size_t index) override;
    void RemoveFilters() override;
    // Shows only the records with from <= time < to: the timeline's entry.
    void ShowTimeRange(StampTime from, StampTime to);
    // The filters asked for, applied or still running.
    const std::vector<LineFilter>& Filters() const override { return filters_; }
    // Whether the memo shows a filter's kept lines; whether a run is going on.
    bool Filtered() const { return filtered_; }
    bool FilterRunning() const override { return filterWorker_ != nullptr || liveRunning_; }
    // Stops a run going on: the filter it was for is taken off again.
    void CancelFilter() override;
    // Lines shown, and the line of the list (0-based) shown as `line`.
    std::size_t ShownLineCount() const override { return text_.LineCount(); }
    std::size_t ListLineCount() const override { return Text().LineCount(); }
    std::size_t ListLineOf(std::size_t shownLine) const;
    // The line shown for line `listLine` of the list: the first kept one at or
    // after it (the last shown when none is).
    std::size_t ShownLineOf(std::size_t listLine) const;
    // The cursor's line in the list, 0-based.
    std::size_t CursorListLine() const override;
    // What the kept lines' bits and places take, in bytes (0 unfiltered).
    std::size_t FilterMemoryBytes() const { return shownSource_ != nullptr ? shownSource_->MemoryBytes() : 0; }
    // After the filters or what they keep changed (Label9 shows the counts).
    std::function<void()> OnFilterChanged;
    // The context menu's 保存显示的行: unset, it is not offered.
    std::function<void()> OnSaveShown;
    // The filter bar, made on first use; Ctrl+Shift+L opens it.
    TMemoFilterBar* FilterBar();
    void OpenFilterBar();
    void CloseFilterBar() override;
    // How often a run going on is looked at.
    static constexpr int kFilterTickMs = 30;
    // How long a tick filters what the list gained before the window answers.
    static constexpr int kLiveSliceMs = 6;
    // Lines left for the run when the index ends past which it goes on threads.
    static constexpr std::size_t kLiveToThreadsLines = std::size_t{1} << 20;
    // The timeline strip below the text (timeline_strip.h), made on first
    // use; hidden, the memo looks as declared.
    TTimelineStrip* TimelineStrip();
    bool TimelineShown() const;
    void ShowTimeline(bool shown);
    // The first and last line (piece) in view.
    std::pair<std::size_t, std::size_t> PiecesInView() const;
    // The find bar when it is open, else nothing.
    TMemoFindBar* OpenedFindBar() const { return findBar_ != nullptr && !findBar_->isHidden() ? findBar_ : nullptr; }
    // The height the find and go-to bars take at the foot of the text, when open.
    int FootBarsHeight() const;

    // A local file dropped on the memo: its name, in the file system's
    // encoding. Unset, file drops are refused.
    std::function<void(const std::string& name)> OnDropFile;

    // The x offset, in pixels from the start of its line, of the boundary `at`.
    double XOf(std::size_t at) const { return layout_.XOf(at); }

    // Where the cursor is, among what an input method asks.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ReplaceText(std::string crlfText, TEditHistory history, TextEncoding encoding) override;
    void ReplaceSource(std::shared_ptr<const TextSource> source, TEditHistory history, TextEncoding encoding) override;
    void SourceGrew(const std::shared_ptr<const TextSource>& source, std::size_t oldSize, std::size_t newSize) override;
    void ShowInEncoding(TextEncoding encoding) override { SetEncoding(encoding); }
    void HoldDisplay(bool held) override;
    std::size_t CutSource(const FileSource* file, std::size_t keep, const KeptTail::Frozen* kept) override;
    void AppendArrived(std::string_view crlfBytes) override;
    void AppendArrived(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to) override;
    // Adds what arrived by `append`, the view following the end when it showed it.
    void ShowArrived(const std::function<void()>& append);
    // A replacement while a filter is on or running: true when `replace`
    // changed the list aside and the filters run again over it.
    bool ReplaceFiltered(TEditHistory history, const std::function<void()>& replace);
    // After the whole text was replaced.
    void AfterReplace(TEditHistory history, bool newEncoding);
    void FindNeedle(const QString& needle, bool backward, bool matchCase,
                    std::function<void(const FindHit& hit)> found) override;
    // Runs `filters` over the whole list (none: shows it whole); with
    // `same`, keeps the lines it keeps (a list converted line for line).
    void RunFilters(std::vector<LineFilter> filters, std::shared_ptr<const KeptLines> same = nullptr);
    // The pass over the whole list as it is (the loaded file's, on threads when it can).
    void StartFilterWorker(std::shared_ptr<const RangeLines> ranges, std::shared_ptr<const KeptLines> same);
    void StepFilter();
    // The filters on, over what the list gained: a slice of lines at a time,
    // the view made again over the kept lines grown.
    void StepLive();
    void ShowLive();
    // The list grew while the filters are on or run: they read what it gained.
    void FilterListGrew();
    // Whether the list may still grow at its end (indexed, followed, a stream).
    bool ListOpen() const;
    // Shows the run's kept lines, the cursor on the same list line (or the next kept one).
    void ShowFiltered();
    // Shows the whole list again, the cursor on the same line.
    void ShowWhole();
    // The list's text as a filter reads it and a replacement changes it.
    MemoText& List() { return filtered_ ? whole_ : text_; }
    void FilterChanged();
    // The cursor's line in the file, in the bar and beside the scroll bar.
    void ShowFilterStatus();
    // The search's next slice, and its end.
    void StepFind();
    void EndFind();
    // Runs `walk` to its end, at once or a slice at a time; then `ended`.
    void StartWalk(std::unique_ptr<TimeWalk> walk, std::function<void(const TimeWalk& walk)> ended);
    void StepWalk();
    // The cursor to the start of line `line`, that line near the top of the view.
    void MoveToLineShown(std::size_t line);
    // The room the bars take from the text, inside the frame (the filter bar
    // at the top; the find bar, the go-to bar and the timeline at the foot,
    // in that order), and their places.
    void PlaceBars();

    void Edit(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind);
    // What a paste from the clipboard or the selection puts in, as CR LF bytes.
    std::string ClipboardBytesToPaste(QClipboard::Mode mode) const;
    // Brings measures and scroll range up to the text's latest change.
    void AfterChange();
    void MoveTo(std::size_t at, bool keepAnchor, bool keepColumn = false);
    // To the line `piece`, at the x that Up and Down keep.
    void MoveToPiece(std::size_t piece, bool keepAnchor);
    // The local file a drop would load, or empty.
    static QString DroppedFile(const QMimeData* mime);
    bool CanTake(const QMimeData* mime) const;

    // Types `text` (keys, an input method) over the selection in the memo's encoding.
    void TypeText(const QString& text);
    // A choice between the encodings, checked on the one in force.
    QMenu* CreateEncodingMenu(QWidget* parent);
    void CreateEncodingIndicator();
    void UpdateEncodingIndicator();
    // Beside it, shown while the list follows its file's end.
    void CreateFollowIndicator();

    void UpdateMetrics();
    void UpdateScrollBars();
    void EnsureCursorVisible();
    void RestartBlink();
    int VisibleRows() const;
    double ScrollX() const;
    double TextLeft() const;
    // The cursor's box in the viewport.
    QRectF CursorBox() const;

    std::size_t OffsetAtPoint(QPoint point) const;
    void DrawPiece(QPainter& painter, LineNumber piece, int y, std::size_t selectionBegin,
                   std::size_t selectionEnd) const;

    MemoText text_;
    MemoLayout layout_{text_};
    TMemoLines lines_;
    TSelection selection_;
    double column_ = -1;  // the x Up and Down keep; below 0 when unset
    bool selecting_ = false;
    bool cursorShown_ = true;
    QBasicTimer blink_;
    QString preedit_;
    TMemoFindBar* findBar_ = nullptr;
    TTimelineStrip* timeline_ = nullptr;
    std::size_t copyLimit_ = kCopyLimitBytes;
    // False, with the box, for a selection above the copy limit.
    bool SelectionFitsClipboard() const;
    std::unique_ptr<FindRun> findRun_;
    std::size_t findNeedleSize_ = 0;
    std::function<void(const FindHit& hit)> findFound_;
    QBasicTimer findTimer_;
    TMemoGoToBar* goToBar_ = nullptr;
    std::unique_ptr<TimeWalk> walk_;
    std::function<void(const TimeWalk& walk)> walkEnded_;
    QTimer* walkTimer_ = nullptr;
    std::size_t walkSlice_ = kWalkSliceBytes;
    // While filtered: the whole list (text_ shows the kept lines).
    MemoText whole_;
    bool filtered_ = false;
    std::vector<LineFilter> filters_;                    // asked for
    std::vector<LineFilter> shownFilters_;               // those text_ shows
    std::shared_ptr<const FilteredSource> shownSource_;  // what text_ shows while filtered
    std::unique_ptr<FilterWorker> filterWorker_;
    // The pass of the filters shown, going on over the lines the list gains;
    // while another runs, the one it replaces (taken back by a cancel).
    std::unique_ptr<FilterRun> liveRun_;
    std::unique_ptr<FilterRun> priorRun_;
    std::vector<LineFilter> priorFilters_;  // what priorRun_ is for
    bool liveRunning_ = false;              // liveRun_ catches up with a list still indexed
    bool priorRunning_ = false;             // and priorRun_ did, when set aside
    bool liveOpen_ = false;                 // liveRun_ read the list as one that may grow
    bool placeCursor_ = false;              // the cursor goes to filterListLine_ once it is decided
    std::size_t filterListLine_ = 0;        // the cursor's list line when the run started
    QBasicTimer filterTimer_;
    TMemoFilterBar* filterBar_ = nullptr;
    QLabel* filterIndicator_ = nullptr;  // beside the scroll bar while filtered
    QToolButton* encodingIndicator_ = nullptr;
    QLabel* followIndicator_ = nullptr;

    // The font drawn with, kerning off so that a run draws as wide as its
    // characters' advances added up, and its metrics.
    QFont drawFont_;
    QFont markFont_;  // the control marks' names
    int lineHeight_ = 1;
    int ascent_ = 0;
    int horizontalUnit_ = 1;  // pixels per scroll bar step, so that any width fits an int
};

}  // namespace tavrolin::toolkit
