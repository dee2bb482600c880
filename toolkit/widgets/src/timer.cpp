// The timer's interval, enabling and ticks.

#include "tavrolin/widgets/timer.h"

#include <QTimerEvent>

#include <chrono>
#include <string>
#include <utility>

#include "tavrolin/errors.h"
#include "tavrolin/widgets/application.h"

namespace tavrolin::toolkit {

TTimer::TTimer(QObject* owner) : QObject(owner) {}

void TTimer::SetInterval(int milliseconds) {
    if (interval_ == milliseconds) return;
    interval_ = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Restart();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
    onTimer_ = std::move(handler);
    Restart();
}

void TTimer::SetOnTheClock(bool onTheClock) {
    if (onTheClock_ == onTheClock) return;
    onTheClock_ = onTheClock;
    Restart();
}

void TTimer::Restart() {
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
    if (!enabled_ || interval_ <= 0 || !onTimer_) return;
    if (onTheClock_) return Aim();
    timerId_ = startTimer(interval_);
    if (timerId_ == 0) throw EOutOfResources(std::string(messages::kNoTimers));
}

// A single shot at a few milliseconds past the next whole interval, so that
// the tick reads the clock just after the boundary rather than just before.
void TTimer::Aim() {
    constexpr long long kPastTheBoundary = 3;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    const long long phase = ((now % interval_) + interval_) % interval_;
    const auto wait = static_cast<int>(interval_ - phase + kPastTheBoundary);
    timerId_ = startTimer(wait, Qt::PreciseTimer);
    if (timerId_ == 0) throw EOutOfResources(std::string(messages::kNoTimers));
}

void TTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId_) return QObject::timerEvent(event);
    // Aimed before the handler runs: a handler that throws leaves the clock going.
    if (onTheClock_) {
        killTimer(timerId_);
        timerId_ = 0;
        Aim();
    }
    CallHandler(onTimer_, this);
}

}  // namespace tavrolin::toolkit
