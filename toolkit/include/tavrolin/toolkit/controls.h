#pragma once
// The controls a form holds, each a thin layer over its Qt widget that speaks
// bytes. Setting a text compares first: equal text changes nothing at all, so
// no change notice goes out and nothing is redrawn.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrolin/line_source.h"
#include "tavrolin/toolkit/events.h"
#include "tavrolin/toolkit/memo_text.h"

namespace tavrolin::toolkit {

enum class TAlignment { LeftJustify, RightJustify };

// Draws only its text, over whatever lies behind it; takes no focus.
class TLabel : public QLabel {
public:
    explicit TLabel(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    // An auto-sized label follows its text; a right-aligned one keeps its
    // right edge and grows or shrinks on the left.
    void SetAutoSize(bool autoSize);
    void SetAlignment(TAlignment alignment);

private:
    void FitToText();

    bool autoSize_ = false;
    TAlignment alignment_ = TAlignment::LeftJustify;
};

// A single-line field with no length limit. Focus taken by Tab selects all.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent);

    std::string Text() const;
    void SetText(std::string_view text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
};

// Pressed by a click, or by Space or Enter while it has the focus.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent);

    std::string Caption() const;
    void SetCaption(std::string_view caption);
    TNotifyEvent OnClick;
};

// The most text the memo takes, in bytes. A file or a batch result above it
// is refused whole, so that the list and the undo history stay within memory.
inline constexpr std::size_t MemoCapacityBytes = std::size_t{256} << 20;

// How a replacement of the memo's whole text meets the undo history.
enum class TEditHistory {
    Undoable,  // one edit that Ctrl+Z takes back; earlier edits are forgotten
    Fresh,     // the history starts anew, as for a newly opened file
};

class TMemo;

// The memo's lines: one byte text whose lines are separated by CR LF, a final
// empty piece not counted. Count and line i are read straight from the bytes
// the memo shows, so a batch that asks for the count before every line costs
// nothing extra.
class TMemoLines final : public LineSource {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    std::size_t Count() const override;
    // The line without its CR LF, whatever its length; valid until the memo
    // next changes.
    std::string_view Line(std::size_t index) const override;
    std::string Text() const;

    // Every line break becomes CR LF, then the text replaces the whole memo;
    // an equal text changes nothing. Throws EInvalidOperation "Text exceeds
    // memo capacity" when the result is above Capacity(), changing nothing.
    void SetText(std::string_view text, TEditHistory history = TEditHistory::Undoable);
    // The same, taking over a text the caller no longer needs (no copy of it).
    void SetText(std::string&& text, TEditHistory history = TEditHistory::Undoable);
    void SetText(const char* text, TEditHistory history = TEditHistory::Undoable) {
        SetText(std::string_view(text), history);
    }
    // Empties the list, as an edit that can be undone.
    void Clear();
    // The file's bytes as the new text (SetText with a fresh history: undoing
    // a load would keep the whole earlier text in memory). Throws EFOpenError
    // "Cannot open file NAME" or EInvalidOperation; nothing changes then.
    void LoadFromFile(const std::string& name);
    // Replaces the file with the text byte for byte, all or nothing. Throws
    // EFCreateError "Cannot create file NAME" or EWriteError "Stream write error".
    void SaveToFile(const std::string& name) const;

    // The update bracket: the display stops redrawing when the count goes from
    // 0 to 1 and is redrawn at once when it comes back to 0. Brackets nest.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    std::size_t Capacity() const { return capacity_; }
    // A lower limit than MemoCapacityBytes, for tests of a full memo.
    void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

private:
    void Assign(std::string crlfText, TEditHistory history);

    TMemo& memo_;
    int updateCount_ = 0;
    std::size_t capacity_ = MemoCapacityBytes;
};

// Holds a list's update bracket open for its own lifetime, so that it closes
// on every way out of a command.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TMemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }
    ~TUpdateBracket() { lines_.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TMemoLines& lines_;
};

// A multi-line field: no wrapping, both scroll bars, Tab types a tab. It
// draws only the rows in view and, of a long line, only the part in view,
// straight from the bytes; so a list of millions of lines, or one line of
// hundreds of megabytes, loads and scrolls at once. Bytes that are not UTF-8
// show as U+FFFD and control characters as their pictures (U+2400 on); both
// stay the bytes they were.
class TMemo : public QAbstractScrollArea {
public:
    explicit TMemo(QWidget* parent);

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }
    const MemoText& Text() const { return text_; }

    // The cursor and the selection, as byte offsets on character boundaries.
    std::size_t CursorPosition() const { return cursor_; }
    void SetCursorPosition(std::size_t at, bool keepAnchor = false);
    std::string SelectedText() const;
    // The selection as (begin, end); empty when the anchor is at the cursor.
    std::pair<std::size_t, std::size_t> Selection() const;

    // The editing commands, as keys and the context menu run them.
    void Undo();
    void Redo();
    bool IsUndoAvailable() const { return text_.CanUndo(); }
    bool IsRedoAvailable() const { return text_.CanRedo(); }
    void Cut();
    void Copy() const;
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Types `bytes` over the selection, as the keyboard does; breaks become CR LF.
    void InsertText(std::string_view bytes);

    // The x offset, in pixels from the start of its line, of the boundary `at`.
    double XOf(std::size_t at) const;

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

private:
    friend class TMemoLines;

    // A place on a line: byte offset and its x.
    struct Mark {
        std::size_t at;
        double x;
    };

    void ReplaceAll(std::string crlfText, TEditHistory history);
    void Edit(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind);
    // Brings measures and scroll range up to the text's latest change.
    void AfterChange();
    void MeasureAll();
    void AdjustMarks(const MemoText::Change& change);
    void MoveTo(std::size_t at, bool keepAnchor, bool keepColumn = false);
    bool HandleMove(QKeyEvent* event);
    bool HandleEdit(QKeyEvent* event);

    void UpdateMetrics();
    void UpdateScrollBars();
    void EnsureCursorVisible();
    void RestartBlink();
    int VisibleRows() const;
    double ScrollX() const;
    double TextLeft() const;

    double Advance(char32_t shown) const;
    // A tab's advance from x: to the next tab stop.
    double TabAdvance(double x) const;
    // The advance of the character at `at`, whose line reaches x so far, and its length.
    double AdvanceAt(const std::string& bytes, std::size_t at, double x, std::size_t& length) const;
    double PieceWidth(std::size_t piece) const;
    Mark StartMark(std::size_t piece, std::size_t at, double x) const;
    std::size_t OffsetAtX(std::size_t piece, double x) const;
    std::size_t OffsetAtPoint(QPoint point) const;
    void DrawPiece(QPainter& painter, std::size_t piece, int y, std::size_t selectionBegin,
                   std::size_t selectionEnd) const;

    MemoText text_;
    TMemoLines lines_;
    std::size_t cursor_ = 0;
    std::size_t anchor_ = 0;
    double column_ = -1;  // the x Up and Down keep; below 0 when unset
    bool selecting_ = false;
    bool cursorShown_ = true;
    QBasicTimer blink_;
    QString preedit_;

    // Metrics of the font, with kerning off so that a run draws as wide as
    // its characters' advances added up.
    QFont drawFont_;
    int lineHeight_ = 1;
    int ascent_ = 0;
    double tabWidth_ = 8;
    std::array<double, 128> asciiAdvance_{};
    mutable QHash<char32_t, double> advances_;
    // The latest non-ASCII advances, looked up by the low bits of the character.
    struct RecentAdvance {
        char32_t shown = 0;  // 0 for an empty slot: NUL always shows as U+2400
        double advance = 0;
    };
    mutable std::array<RecentAdvance, 1024> recent_{};

    // The widest line, for the horizontal range, measured again after every
    // replacement of the whole text and grown by edits.
    double widestPiece_ = 0;
    std::size_t piecesMeasured_ = 1;  // the piece count when the widths were last brought up to date
    int horizontalUnit_ = 1;  // pixels per scroll bar step, so that any width fits an int

    // Of long lines, the x of a place every few kilobytes, built as far as
    // needed, so that the part in view is found without measuring all before it.
    mutable std::uint64_t marksVersion_ = 0;
    mutable QHash<std::size_t, std::vector<Mark>> marks_;
};

// Shows Position limited to the range Min..Max; Position itself keeps any
// 32-bit value it is given. While positions come one step at a time (a batch
// sets one per line), the bar is moved only when the step shows, that is by
// at least one pixel, or at either end of the range. An empty range (Max equal
// to Min, as for a list of no lines) shows an empty, still bar: Qt would show
// its busy indicator for it.
class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent);

    std::int32_t Min() const { return min_; }
    std::int32_t Max() const { return max_; }
    std::int32_t Position() const { return position_; }
    // Either end pulls the other along, so that Min never exceeds Max.
    void SetMin(std::int32_t min);
    void SetMax(std::int32_t max);
    void SetPosition(std::int32_t position);

private:
    void ShowRange();
    void ShowPosition();

    std::int32_t min_ = 0;
    std::int32_t max_ = 100;
    std::int32_t position_ = 0;
};

// Ticks on the thread's event loop while enabled, with an interval and a
// handler set. Ticks that fall due while the thread is busy are not made up.
// Throws EOutOfResources when the system gives no timer.
class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Restart();

    int interval_ = 1000;
    bool enabled_ = true;
    int timerId_ = 0;
    TNotifyEvent onTimer_;
};

}  // namespace tavrolin::toolkit
