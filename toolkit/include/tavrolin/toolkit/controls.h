#pragma once
// The controls a form holds, each a thin layer over its Qt widget that speaks
// bytes. Setting a text compares first: equal text changes nothing at all, so
// no change notice goes out and nothing is redrawn.

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/batch.h"

namespace tavrolin::toolkit {

using TObject = QObject;
// An event handler: gets the control that raised the event.
using TNotifyEvent = std::function<void(TObject* sender)>;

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

// The memo's lines: one byte text whose lines are separated by CR LF, a final
// empty piece not counted. Count and line i come from a copy of the text that
// is taken again only after the memo has changed, so a batch that asks for the
// count before every line does not rebuild it each time.
class TMemoLines final : public LineSource {
public:
    explicit TMemoLines(QPlainTextEdit& editor);

    std::size_t Count() const override;
    // The line without its CR LF; valid until the memo next changes.
    std::string_view Line(std::size_t index) const override;
    std::string Text() const;
    // Every line break becomes CR LF, then the text replaces the whole memo.
    void SetText(std::string_view text);

private:
    void Refresh() const;

    QPlainTextEdit& editor_;
    mutable std::string text_;
    mutable std::vector<std::size_t> starts_;
    mutable bool stale_ = true;
};

// A multi-line field: no wrapping, both scroll bars, Tab types a tab.
class TMemo : public QPlainTextEdit {
public:
    explicit TMemo(QWidget* parent);

    TMemoLines& Lines() { return lines_; }
    const TMemoLines& Lines() const { return lines_; }

private:
    TMemoLines lines_;
};

// Shows Position limited to the range Min..Max; Position itself keeps any
// 32-bit value it is given.
class TProgressBar : public QProgressBar {
public:
    explicit TProgressBar(QWidget* parent);

    std::int32_t Min() const { return minimum(); }
    std::int32_t Max() const { return maximum(); }
    std::int32_t Position() const { return position_; }
    void SetMin(std::int32_t min);
    void SetMax(std::int32_t max);
    void SetPosition(std::int32_t position);

private:
    void ShowPosition();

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

namespace detail {
// The memo's document text for a CR LF byte text: one block per piece between
// line breaks. Characters that Qt's document would take as a block break or a
// frame mark are escaped byte by byte, so that the blocks stay the lines.
QString MemoDocumentText(std::string_view crlfText);
// A block's text as bytes; a soft line break (typed with Shift+Enter) is a
// line break like any other.
std::string MemoBlockBytes(const QString& blockText);
}  // namespace detail

}  // namespace tavrolin::toolkit
