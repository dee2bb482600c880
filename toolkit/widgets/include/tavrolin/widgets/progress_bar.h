#pragma once
// The form's progress bar: a position kept as given, shown within its range
// and moved only when a step shows.

#include <QProgressBar>

#include <chrono>
#include <cstdint>

namespace tavrolin::toolkit {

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

}  // namespace tavrolin::toolkit
