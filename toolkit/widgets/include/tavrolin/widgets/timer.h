#pragma once
// The form's timer: ticks on the thread's event loop while enabled.

#include <QObject>

#include "tavrolin/widgets/events.h"

namespace tavrolin::toolkit {

// Ticks on the thread's event loop while enabled, with an interval and a
// handler set. Ticks that fall due while the thread is busy are not made up.
// On the clock, each tick is aimed anew at just after the next whole multiple
// of the interval on the system's real-time clock, so a clock of seconds
// changes with the second it shows, and a busy thread or a suspend does not
// drift it. Throws EOutOfResources when the system gives no timer.
class TTimer : public QObject {
public:
    explicit TTimer(QObject* owner);

    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    void SetOnTimer(TNotifyEvent handler);
    bool OnTheClock() const { return onTheClock_; }
    void SetOnTheClock(bool onTheClock);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void Restart();
    void Aim();

    int interval_ = 1000;
    bool enabled_ = true;
    bool onTheClock_ = false;
    int timerId_ = 0;
    TNotifyEvent onTimer_;
};

}  // namespace tavrolin::toolkit
