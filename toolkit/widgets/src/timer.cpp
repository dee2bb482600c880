// The timer's interval, enabling and ticks.

#include "tavrolin/widgets/timer.h"

#include <QTimerEvent>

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

void TTimer::Restart() {
    if (timerId_ != 0) killTimer(timerId_);
    timerId_ = 0;
    if (!enabled_ || interval_ <= 0 || !onTimer_) return;
    timerId_ = startTimer(interval_);
    if (timerId_ == 0) throw EOutOfResources(std::string(messages::kNoTimers));
}

void TTimer::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timerId_) return QObject::timerEvent(event);
    CallHandler(onTimer_, this);
}

}  // namespace tavrolin::toolkit
