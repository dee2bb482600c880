// The progress bar's range and position, painted at most once a frame.

#include "tavrolin/widgets/progress_bar.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace tavrolin::toolkit {

namespace {

// A frame of a 60 Hz screen.
constexpr std::chrono::milliseconds kBarFrame{16};

}  // namespace

TProgressBar::TProgressBar(QWidget* parent) : QProgressBar(parent) {
    ShowRange();
    setTextVisible(false);
    setFocusPolicy(Qt::NoFocus);
}

void TProgressBar::SetMin(std::int32_t min) {
    min_ = min;
    max_ = std::max(max_, min_);
    ShowRange();
}

void TProgressBar::SetMax(std::int32_t max) {
    max_ = max;
    min_ = std::min(min_, max_);
    ShowRange();
}

void TProgressBar::SetPosition(std::int32_t position) {
    position_ = position;
    // Moving the Qt bar costs about a microsecond (style queries, signal):
    // too much for each of a million lines when most steps show nothing.
    // Those are the positions of a band around the one shown, tested first.
    if (position > quietLow_ && position < quietHigh_ && width() == quietWidth_) return;
    const std::int64_t shown = std::clamp(position_, min_, max_);
    const std::int64_t range = std::int64_t{max_} - min_;
    const bool atEnd = shown == min_ || shown == max_;
    if (atEnd || std::abs(shown - value()) * std::max(1, width()) >= range) ShowPosition();
    // Less than a pixel from the value shown, the ends left out.
    const std::int64_t step = range > 0 ? (range - 1) / std::max(1, width()) : -1;
    quietLow_ = std::max<std::int64_t>(min_, std::int64_t{value()} - step - 1);
    quietHigh_ = std::min<std::int64_t>(max_, std::int64_t{value()} + step + 1);
    quietWidth_ = width();
}

// Qt draws a range of 0..0 as busy, so an empty range is shown as 0..1 at 0.
void TProgressBar::ShowRange() {
    quietLow_ = quietHigh_ = 0;
    if (max_ > min_) {
        setRange(min_, max_);
    } else {
        setRange(0, 1);
    }
    ShowPosition();
}

// QProgressBar ignores a value outside its range; the bar shows it clamped.
// It repaints at once on every visible step, a thousand times over a bar's
// width, and a long command holds the event loop, so a paint is the only way
// the user sees the bar move. A screen shows no more than one frame in
// kBarFrame: a step sooner than that after the last paint only sets the
// value and leaves the paint to the next step, or to the event loop.
void TProgressBar::ShowPosition() {
    const int shown = max_ > min_ ? std::clamp(position_, min_, max_) : 0;
    if (shown == value()) return;
    const auto now = std::chrono::steady_clock::now();
    const bool atEnd = shown == minimum() || shown == maximum();
    if (atEnd || now - lastPaint_ >= kBarFrame || !updatesEnabled()) {
        setValue(shown);
        lastPaint_ = now;
        return;
    }
    setUpdatesEnabled(false);
    setValue(shown);
    setUpdatesEnabled(true);
    update();  // painted with the next step that paints, or by the event loop
}

}  // namespace tavrolin::toolkit
