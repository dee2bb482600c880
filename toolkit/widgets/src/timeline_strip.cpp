// The timeline strip: its bars from the list's counts, its axis and marks,
// pointing, clicks and drags; and the memo's side of it (shown or hidden,
// the room it takes from the text's).

#include "tavrolin/widgets/timeline_strip.h"

#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

#include "tavrolin/text/line_time.h"
#include "tavrolin/text/timeline_axis.h"
#include "tavrolin/text/timeline_counter.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

// The narrowest a bar is drawn: the interval is chosen so that bars are at least this wide.
constexpr int kBarPixels = 3;
constexpr int kBarsHeight = 40;
// How often a shown strip looks for changed counts; timerEvent redraws only when it finds some.
constexpr int kRefreshMs = 250;
const QColor kOtherColour(0x6F, 0x8F, 0xB5);
const QColor kWarningColour(0xE6, 0x95, 0x00);
const QColor kErrorColour(0xD6, 0x28, 0x28);

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The viewport's pointer is kept in view_ and its events are filtered, so the strip follows each
// move or resize of the text area.
TTimelineStrip::TTimelineStrip(TMemo& memo) : QWidget(&memo), memo_(memo), view_(memo.viewport()) {
    setObjectName(QStringLiteral("timeline"));
    setMouseTracking(true);
    // Promises Qt that the whole widget is painted; paintEvent keeps it by filling rect() before
    // anything else.
    setAttribute(Qt::WA_OpaquePaintEvent);
    view_->installEventFilter(this);
    // Scrolling changes the stretch in view, so the frame over the bars must follow. A hidden
    // strip skips the work, and showEvent catches up.
    connect(memo_.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (isVisible()) Refresh();
    });
}

QSize TTimelineStrip::sizeHint() const { return {200, BarsHeight() + fontMetrics().height() + 8}; }

int TTimelineStrip::BarsHeight() const { return kBarsHeight; }

// The width is kept at 1 or more, because BarAt divides by it.
QRect TTimelineStrip::BarsRect() const { return {2, 4, std::max(1, width() - 4), BarsHeight()}; }

// Sets the strip directly under the viewport, as wide as it. QRect's bottom() is the last row
// inside, hence the + 1. PlaceBars must have reserved the room through the viewport's margins.
void TTimelineStrip::Place() {
    const QRect view = memo_.viewport()->geometry();
    // Below the find and go-to bars when they are open.
    const int top = view.bottom() + 1 + memo_.FootBarsHeight();
    setGeometry(view.left(), top, view.width(), sizeHint().height());
}

bool TTimelineStrip::eventFilter(QObject* watched, QEvent* event) {
    // Compared with the pointer kept: the memo may be half destroyed when its
    // viewport's last events come.
    if (watched == view_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        Place();
        if (isVisible()) Refresh();
    }
    // The event is only observed: the viewport still gets it.
    return false;
}

// Counts the memo's own text, once for each version of it. paintEvent tells a list that is too
// large from one without records by ownTooLarge_.
void TTimelineStrip::CountList() {
    const MemoText& text = memo_.Text();
    if (text.Version() == ownVersion_) return;
    ownVersion_ = text.Version();
    // Emptied before the size check, so that a list over the limit does not keep the bars of the
    // text before it.
    ownCounts_ = TimelineCounts();
    ownTooLarge_ = text.Size() > kListCountLimit;
    if (ownTooLarge_) return;
    TimelineCounter counter(ownCounts_);
    text.ForEachRun(0, text.Size(), [&](std::string_view run) { counter.Feed(run); });
    counter.Finish();
}

// Gives the list's shared counts when it has them, else the strip's own. For shared counts the
// caller's lock is taken and must be held as long as the pointer is read; shared_ keeps the object
// alive meanwhile. For own counts the lock stays empty.
const TimelineCounts* TTimelineStrip::Counts(std::unique_lock<std::mutex>& lock) {
    shared_ = memo_.Lines().Timeline();
    if (shared_ != nullptr) {
        lock = std::unique_lock(shared_->lock);
        return &shared_->counts;
    }
    CountList();
    return &ownCounts_;
}

// Rebuilds everything paintEvent draws: the bars, then the stretch in view. The inner block lets
// go of the lock before the visible lines are read for their times.
void TTimelineStrip::Refresh() {
    {
        std::unique_lock<std::mutex> lock;
        const TimelineCounts* counts = Counts(lock);
        bars_.bins.clear();
        if (counts->Total().records > 0) {
            const std::int64_t first = *counts->First();
            const std::int64_t last = *counts->Last();
            const std::int64_t columns = std::max(1, BarsRect().width() / kBarPixels);
            // The seconds from first to last, both included, shared among the columns and rounded
            // up. With 600 pixels there are 200 columns; records from second 0 to 3599 give (3599
            // + 200) / 200 = 18 seconds a bar, which TimelineStep turns into the step used.
            const std::int64_t wanted = (last - first + columns) / columns;
            bars_.step = TimelineStep(wanted, counts->Width());
            bars_.from = TimelineFloor(first, bars_.step);
            // The + 1 takes in the bar that holds the last record: from 0 with a step of 30, a
            // last record at 3599 gives 119 + 1 = 120 bars.
            bars_.bins = counts->Bars(bars_.from, bars_.step,
                                      static_cast<std::size_t>((last - bars_.from) / bars_.step + 1));
        }
        // Noted together with the counts just read, for timerEvent to compare with later.
        if (shared_ != nullptr) sharedVersion_ = shared_->version.load(std::memory_order_acquire);
    }
    // The stretch in view: the times of its first and last stamped lines.
    bars_.viewFirst.reset();
    bars_.viewLast.reset();
    // The pieces in view are those the memo shows: a filter's kept lines when one is on.
    const auto [top, bottom] = memo_.PiecesInView();
    const MemoText& text = memo_.ShownText();
    for (std::size_t piece = top; piece <= bottom && piece < text.PieceCount(); ++piece) {
        if (const std::optional<StampTime> time = LineTime(text.Piece(LineNumber(piece)))) {
            // Lines need not be in time order, so the least and the greatest time are sought, not
            // the first and last met. Lines without a stamp are passed over; if none has one, both
            // stay empty and no frame is drawn.
            if (!bars_.viewFirst) bars_.viewFirst = time->seconds;
            bars_.viewFirst = std::min(*bars_.viewFirst, time->seconds);
            bars_.viewLast = std::max(bars_.viewLast.value_or(time->seconds), time->seconds);
        }
    }
    update();
}

// Finds the bar under a widget x, or nothing outside the bars or when there are none. With 600
// pixels and 120 bars, 299 pixels in gives 299 * 120 / 600 = 59. The product is taken in 64 bits.
std::optional<std::size_t> TTimelineStrip::BarAt(int x) const {
    const QRect rect = BarsRect();
    if (bars_.bins.empty() || x < rect.left() || x > rect.right()) return std::nullopt;
    const auto count = static_cast<std::int64_t>(bars_.bins.size());
    const std::int64_t bar = static_cast<std::int64_t>(x - rect.left()) * count / rect.width();
    return static_cast<std::size_t>(std::clamp<std::int64_t>(bar, 0, count - 1));
}

// The left edge of a bar. A bar equal to the count is allowed and gives the edge just past the
// last one, which paintEvent uses for widths and for the end of a drag. With no bars the divisor
// is 1.
int TTimelineStrip::XOfBar(std::size_t bar) const {
    const QRect rect = BarsRect();
    const auto count = static_cast<std::int64_t>(std::max<std::size_t>(1, bars_.bins.size()));
    return rect.left() + static_cast<int>(static_cast<std::int64_t>(bar) * rect.width() / count);
}

QString TTimelineStrip::ToolTipAt(int x) const {
    const std::optional<std::size_t> bar = BarAt(x);
    if (!bar) return {};
    const std::int64_t from = bars_.from + static_cast<std::int64_t>(*bar) * bars_.step;
    const TimelineBin& bin = bars_.bins[*bar];
    return texts::TimelineTip()
        .arg(FromUtf8(TimelineTimeText(from)), FromUtf8(TimelineTimeText(from + bars_.step)))
        .arg(bin.records)
        .arg(bin.errors)
        .arg(bin.warnings);
}

bool TTimelineStrip::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = ToolTipAt(help->pos().x());
        if (tip.isEmpty()) {
            // A tip from a bar pointed at earlier may still be up.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void TTimelineStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, 0, width(), 0);
    const QRect bars = BarsRect();
    const QRect axis(bars.left(), bars.bottom() + 2, bars.width(), height() - bars.bottom() - 2);
    if (bars_.bins.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        // ownTooLarge_ is only brought up to date while the strip counts for itself, so it means
        // nothing once shared counts are in use.
        const QString empty = ownTooLarge_ && shared_ == nullptr
                                  ? texts::TimelineNotCounted().arg(kListCountLimit >> 20)
                                  : texts::TimelineNoRecords();
        painter.drawText(rect(), Qt::AlignCenter, empty);
        return;
    }
    // Starts at 1 so that heightOf can divide by it even when no bar has a record.
    std::uint64_t most = 1;
    for (const TimelineBin& bin : bars_.bins) most = std::max(most, bin.records);
    // Scales against the fullest bar, but gives any count above zero at least one pixel: 1 record
    // beside a bar of 1000 would otherwise come to 40 / 1000 and vanish.
    const auto heightOf = [&](std::uint64_t n) {
        if (n == 0) return 0;
        return std::max(1, static_cast<int>(static_cast<double>(n) * bars.height() / static_cast<double>(most)));
    };
    const std::size_t count = bars_.bins.size();
    for (std::size_t i = 0; i < count; ++i) {
        const TimelineBin& bin = bars_.bins[i];
        if (bin.records == 0) continue;
        const int left = XOfBar(i);
        // Bars wider than 3 pixels give up one as a gap: a 5-pixel bar is drawn 4 wide, a 3-pixel
        // one in full.
        const int w = std::max(1, XOfBar(i + 1) - left - (XOfBar(i + 1) - left > 3 ? 1 : 0));
        // Stacked from the bottom: errors, warnings, then the rest.
        const int all = heightOf(bin.records);
        // Rounding up to one pixel could make the parts taller than the whole, so errors take
        // their share first and warnings what is left. In a bar one pixel high with both, only the
        // error shows.
        const int errors = std::min(all, heightOf(bin.errors));
        const int warnings = std::min(all - errors, heightOf(bin.warnings));
        const int bottom = bars.bottom() + 1;
        painter.fillRect(left, bottom - all, w, all - errors - warnings, kOtherColour);
        painter.fillRect(left, bottom - errors - warnings, w, warnings, kWarningColour);
        painter.fillRect(left, bottom - errors, w, errors, kErrorColour);
    }
    // A drag's range, over the bars.
    if (dragging_ && pressBar_) {
        // A drag may run leftwards, so its two ends are put in order first.
        const std::size_t first = std::min(*pressBar_, dragBar_), last = std::max(*pressBar_, dragBar_);
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlpha(90);
        painter.fillRect(QRect(QPoint(XOfBar(first), bars.top()), QPoint(XOfBar(last + 1) - 1, bars.bottom())), shade);
    }
    // The stretch in view.
    const std::int64_t span = static_cast<std::int64_t>(count) * bars_.step;
    const auto xOfTime = [&](std::int64_t t) {
        return bars.left() + static_cast<int>((t - bars_.from) * bars.width() / span);
    };
    if (bars_.viewFirst) {
        // A frame in the text's colour, seen over any bar, at least 4 pixels
        // wide, and a notch above it: a view of a few seconds in a day's log.
        const int left = std::min(xOfTime(*bars_.viewFirst), bars.right() - 4);
        // The last second in view counts to its end, hence the + 1. Together with the limit on
        // left, the frame keeps its 4 pixels at the right end too.
        const int right = std::max(left + 4, xOfTime(*bars_.viewLast + 1));
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(60);
        const QRect box(QPoint(left, bars.top() - 2), QPoint(right, bars.bottom() + 1));
        painter.fillRect(box, fill);
        painter.setPen(QPen(palette().color(QPalette::Text), 1));
        painter.drawRect(box);
        const int middle = (left + right) / 2;
        painter.drawLine(middle - 3, 0, middle + 3, 0);
    }
    // The axis: round ticks far enough apart for their labels, each label
    // drawn where the one before leaves room.
    const QFontMetrics metrics = fontMetrics();
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00:00")) + 24;
    // The seconds that one label's width covers, rounded up, set the least distance between ticks.
    // For 3600 seconds over 600 pixels and labels of 60 it is 360, before TimelineStep picks the
    // step.
    const std::int64_t tickStep = TimelineStep((span * labelWidth + bars.width() - 1) / std::max(1, bars.width()), 1);
    painter.setPen(palette().color(QPalette::Text));
    int free = axis.left();
    std::optional<std::int64_t> previous;
    for (std::int64_t t = TimelineFloor(bars_.from, tickStep); t <= bars_.from + span; t += tickStep) {
        // TimelineFloor may begin before the first bar.
        if (t < bars_.from) continue;
        const int x = xOfTime(t);
        painter.drawLine(x, bars.bottom() + 1, x, bars.bottom() + 3);
        const QString label = FromUtf8(TimelineAxisText(t, tickStep, previous));
        const int w = metrics.horizontalAdvance(label);
        const int left = std::clamp(x - w / 2, axis.left(), axis.right() - w);
        // The tick stays even when its label is left out. previous then remains the time of the
        // last label drawn, which is what the next label's text is made against.
        if (left < free) continue;
        painter.drawText(QRect(left, axis.top() + 2, w, metrics.height()), Qt::AlignLeft, label);
        free = left + w + 8;
        previous = t;
    }
}

// Only notes where the press was; the release decides between a click and a drag. A press off the
// bars leaves pressBar_ empty, and the move and release handlers then do nothing.
void TTimelineStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressBar_ = BarAt(event->position().toPoint().x());
    pressX_ = event->position().toPoint().x();
    dragging_ = false;
}

void TTimelineStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !pressBar_) return;
    const int x = event->position().toPoint().x();
    // A press at 100 is still a click at 103 and becomes a drag at 104. Once begun, it stays a
    // drag even if the pointer comes back.
    if (!dragging_ && std::abs(x - pressX_) < 4) return;
    dragging_ = true;
    const QRect bars = BarsRect();
    // Clamped so that a pointer past either end picks the first or last bar.
    dragBar_ = *BarAt(std::clamp(x, bars.left(), bars.right()));
    update();
}

void TTimelineStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressBar_) return;
    const std::size_t pressed = *pressBar_;
    if (dragging_) {
        // The drag's state is kept, so that its range stays shaded while the menu is open; Offer
        // clears it.
        Offer(std::min(pressed, dragBar_), std::max(pressed, dragBar_), event->globalPosition().toPoint());
        return;
    }
    pressBar_.reset();
    if (OnGoToTime) OnGoToTime({bars_.from + static_cast<std::int64_t>(pressed) * bars_.step, 0});
}

// Turns a range of bars into times and offers it in a menu. The end is the start of the bar after
// the last: bars 2 to 4 with a step of 30, counted from 0, give 60 to 150.
void TTimelineStrip::Offer(std::size_t first, std::size_t last, QPoint at) {
    const auto done = [this] {
        dragging_ = false;
        pressBar_.reset();
        update();
    };
    if (!OnShowTimeRange) return done();
    const std::int64_t from = bars_.from + static_cast<std::int64_t>(first) * bars_.step;
    const std::int64_t to = bars_.from + static_cast<std::int64_t>(last + 1) * bars_.step;
    // The menu of an earlier drag goes first, or they would pile up as children of the strip.
    delete offer_;
    offer_ = new QMenu(this);
    offer_->setObjectName(QStringLiteral("timelineRange"));
    QAction* show = offer_->addAction(
        texts::TimelineShowOnly().arg(FromUtf8(TimelineTimeText(from)), FromUtf8(TimelineTimeText(to))));
    // The times are captured, not the bar numbers: popup() returns at once, and a Refresh while
    // the menu is open may change what the bars stand for.
    connect(show, &QAction::triggered, this, [this, from, to] {
        if (OnShowTimeRange) OnShowTimeRange({from, 0}, {to, 0});
    });
    // The menu hides whether the entry is chosen or it is dismissed, so the shading is cleared in
    // both cases.
    connect(offer_, &QMenu::aboutToHide, this, done);
    offer_->popup(at);
}

void TTimelineStrip::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_.timerId()) return QWidget::timerEvent(event);
    // Only news is drawn: the counts grew, or the list changed.
    const std::shared_ptr<const SharedTimeline> shared = memo_.Lines().Timeline();
    // A different shared object, or a change from shared to own counts or back, is news in itself;
    // otherwise the version of the source in use is compared with the one last drawn.
    const bool news = shared != shared_ ||
                      (shared != nullptr ? shared->version.load(std::memory_order_acquire) != sharedVersion_
                                         : memo_.Text().Version() != ownVersion_);
    if (news) Refresh();
}

void TTimelineStrip::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    timer_.start(kRefreshMs, this);
    // Scrolling and edits were not followed while hidden, so the state is brought up to date now,
    // not at the first tick.
    Refresh();
}

void TTimelineStrip::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

// --- the memo's side -------------------------------------------------------------

TTimelineStrip* TMemo::TimelineStrip() {
    if (timeline_ == nullptr) {
        timeline_ = new TTimelineStrip(*this);
        // A click goes to the interval's first record; a range taken from a
        // drag shows only its records.
        timeline_->OnGoToTime = [this](StampTime time) { GoToTime(time); };
        timeline_->OnShowTimeRange = [this](StampTime from, StampTime to) { ShowTimeRange(from, to); };
        if (parentWidget() != nullptr) timeline_->setFont(parentWidget()->font());
        // Hidden explicitly: a child made before its parent is first shown would otherwise appear
        // along with it.
        timeline_->hide();
    }
    return timeline_;
}

// Asks isHidden, not isVisible, so that a strip switched on counts as shown even while the memo
// itself is not on screen.
bool TMemo::TimelineShown() const { return timeline_ != nullptr && !timeline_->isHidden(); }

void TMemo::ShowTimeline(bool shown) {
    // This also keeps a request to hide from creating a strip that was never there.
    if (shown == TimelineShown()) return;
    TTimelineStrip* strip = TimelineStrip();
    strip->setVisible(shown);
    // Comes after setVisible, since PlaceBars reserves room only for bars that are not hidden. The
    // text area may have lost rows by it, so the cursor is then brought back into view.
    PlaceBars();
    EnsureCursorVisible();
}

}  // namespace tavrolin::toolkit
