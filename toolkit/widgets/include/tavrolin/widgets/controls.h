#pragma once
// The controls a form holds, each a thin layer over its Qt widget that speaks
// bytes. Setting a text compares first: equal text changes nothing at all, so
// no change notice goes out and nothing is redrawn.

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "tavrolin/widgets/events.h"
#include "tavrolin/widgets/memo.h"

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
    std::chrono::steady_clock::time_point lastPaint_{};
    // Positions strictly between these show nothing new at this width.
    std::int64_t quietLow_ = 0;
    std::int64_t quietHigh_ = 0;
    int quietWidth_ = -1;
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
