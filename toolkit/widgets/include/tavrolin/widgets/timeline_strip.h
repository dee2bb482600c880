#pragma once
// The timeline strip below the memo's text, inside its frame: how many
// records fall in each interval over the whole list, ERROR/FATAL and WARN
// records in colours of their own, an axis in Beijing time and the stretch
// in view marked. Pointing shows an interval's counts; a click asks to go to
// its start, a drag to show only the range dragged over (the owner's seams).

#include <QBasicTimer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/timeline_counts.h"

class QMenu;

namespace tavrolin::toolkit {

class TMemo;

class TTimelineStrip : public QWidget {
public:
    explicit TTimelineStrip(TMemo& memo);

    // A click: go to the first record at or after `time`, the interval's
    // start. Unset, a click does nothing.
    std::function<void(StampTime time)> OnGoToTime;
    // A drag, once the user takes the offer: show only the records of
    // [from, to), the intervals dragged over. Unset, the offer is not made.
    std::function<void(StampTime from, StampTime to)> OnShowTimeRange;

    // A list not loaded from a file (typed, set whole, a batch's result) is
    // counted from its text, on the window's thread, up to this size.
    static constexpr std::size_t kListCountLimit = std::size_t{32} << 20;

    // What is drawn: `count` intervals of `step` seconds from `from` (Unix
    // seconds), and the times of the first and last stamped lines in view.
    struct Bars {
        std::int64_t from = 0;
        std::int64_t step = 0;
        std::vector<TimelineBin> bins;
        std::optional<std::int64_t> viewFirst, viewLast;
    };
    // Takes in what the list's counts and view hold now (the strip does so
    // a few times a second while shown, and at each scroll).
    void Refresh();
    const Bars& Shown() const { return bars_; }
    // The interval under x (a pixel of the strip), none off the bars.
    std::optional<std::size_t> BarAt(int x) const;
    // The x where the interval `bar` starts.
    int XOfBar(std::size_t bar) const;
    // What pointing at x shows; empty off the bars.
    QString ToolTipAt(int x) const;
    // The offer made after a drag (while it is open), for tests.
    QMenu* RangeOffer() const { return offer_; }

    QSize sizeHint() const override;
    // Under the text, below the find bar when it is open.
    void Place();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // The counts to draw, whose lock `lock` is (null for the strip's own).
    const TimelineCounts* Counts(std::unique_lock<std::mutex>& lock);
    void CountList();
    int BarsHeight() const;
    QRect BarsRect() const;
    void Offer(std::size_t first, std::size_t last, QPoint at);

    TMemo& memo_;
    QWidget* view_;  // the memo's viewport, whose moves move the strip
    QBasicTimer timer_;
    Bars bars_;
    std::shared_ptr<const SharedTimeline> shared_;
    std::uint64_t sharedVersion_ = ~std::uint64_t{0};
    // The strip's own count of a list with no timeline of its reading.
    TimelineCounts ownCounts_;
    std::uint64_t ownVersion_ = ~std::uint64_t{0};
    bool ownTooLarge_ = false;
    // A drag: the bars it started and is at.
    std::optional<std::size_t> pressBar_;
    int pressX_ = 0;
    bool dragging_ = false;
    std::size_t dragBar_ = 0;
    QMenu* offer_ = nullptr;
};

}  // namespace tavrolin::toolkit
