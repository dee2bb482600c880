// The timeline strip as a user drives it: shown and hidden by its key, the
// room it takes inside the memo's frame and gives back; a click and a drag
// on it handing the right times to the owner's seams; pointing at an
// interval; a typed list counted from its text; the stretch in view.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "scratch_folder.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/timeline_strip.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::int64_t kStart = 1767240000;  // 2026-01-01 12:00:00 Beijing time, a round minute

// An hour of records ten seconds apart, the first of each minute an ERROR
// and the second a WARN: six records a minute, one of each level.
std::string HourLog() {
    std::string log = "a line before the first stamp\n";
    for (std::int64_t i = 0; i < 360; ++i) {
        const char* word = i % 6 == 0 ? " ERROR x" : i % 6 == 1 ? " [warn] y" : " INFO z";
        log += std::to_string(kStart + 10 * i) + word + "\n";
        if (i % 6 == 2) log += "  a continuation line\n";
    }
    return log;
}

class TimelineStripTest : public ::testing::Test {
protected:
    void SetUp() override {
        memo.resize(320, 300);
        memo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));
    }
    void Load(const std::string& log) {
        path = folder.Write("hour.log", log);
        memo.Lines().LoadFromFile(path);
        memo.Lines().WaitLoaded({});
        QApplication::processEvents();
    }

    tavrolin::testing::ScratchFolder folder{"tavrolin-timeline"};
    std::string path;
    TMemo memo{nullptr};
};

TEST_F(TimelineStripTest, ItsKeyShowsItInsideTheFrameAndHiddenTheMemoIsAsDeclared) {
    const QRect declared = memo.viewport()->geometry();
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(memo.TimelineShown());
    const TTimelineStrip* strip = memo.TimelineStrip();
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(memo.viewport()->height(), declared.height() - strip->height());
    EXPECT_EQ(strip->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    EXPECT_TRUE(memo.rect().contains(strip->geometry()));
    // With the find bar open too: the bar under the text, the strip under the bar.
    memo.OpenFindBar();
    const TMemoFindBar* bar = memo.FindBar();
    EXPECT_EQ(bar->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(strip->geometry().top(), bar->geometry().bottom() + 1);
    EXPECT_TRUE(memo.rect().contains(strip->geometry()));
    memo.CloseFindBar();
    EXPECT_EQ(strip->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(memo.TimelineShown());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(memo.viewport()->geometry(), declared);
    // The find bar alone gives its room back as before.
    memo.OpenFindBar();
    memo.CloseFindBar();
    EXPECT_EQ(memo.viewport()->geometry(), declared);
}

TEST_F(TimelineStripTest, AClickAndADragHandTheirTimesToTheSeams) {
    Load(HourLog());
    memo.ShowTimeline(true);
    TTimelineStrip* strip = memo.TimelineStrip();
    strip->Refresh();
    const TTimelineStrip::Bars& bars = strip->Shown();
    // An hour over about a hundred columns of three pixels: minutes.
    ASSERT_EQ(bars.step, 60);
    ASSERT_EQ(bars.from, kStart);
    ASSERT_EQ(bars.bins.size(), 60u);
    for (const TimelineBin& bin : bars.bins) EXPECT_EQ(bin, (TimelineBin{6, 1, 1}));

    std::optional<StampTime> wentTo;
    std::optional<std::pair<StampTime, StampTime>> shown;
    strip->OnGoToTime = [&](StampTime time) { wentTo = time; };
    strip->OnShowTimeRange = [&](StampTime from, StampTime to) { shown = {from, to}; };
    const int y = strip->height() / 3;
    const struct { std::size_t bar; } clicks[] = {{0}, {17}, {59}};
    for (const auto& c : clicks) {
        wentTo.reset();
        QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(c.bar) + 1, y));
        ASSERT_TRUE(wentTo.has_value());
        EXPECT_EQ(*wentTo, (StampTime{kStart + 60 * static_cast<std::int64_t>(c.bar), 0})) << c.bar;
    }
    // A drag either way over bars 10 to 20: [10 min, 21 min).
    const struct { std::size_t from, to; } drags[] = {{10, 20}, {20, 10}};
    for (const auto& d : drags) {
        shown.reset();
        QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(d.from) + 1, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(strip->XOfBar(d.to) + 1, y), strip->mapToGlobal(QPointF(0, 0)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
        QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(d.to) + 1, y));
        EXPECT_FALSE(shown.has_value());  // offered, not done
        QMenu* offer = strip->RangeOffer();
        ASSERT_NE(offer, nullptr);
        ASSERT_EQ(offer->actions().size(), 1);
        offer->actions().front()->trigger();
        offer->hide();
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->first, (StampTime{kStart + 600, 0}));
        EXPECT_EQ(shown->second, (StampTime{kStart + 1260, 0}));
    }
    // Pointing shows the interval and its counts.
    const QString tip = strip->ToolTipAt(strip->XOfBar(5) + 1);
    EXPECT_TRUE(tip.contains(QStringLiteral("2026-01-01 12:05:00"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("2026-01-01 12:06:00"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("6 records: 1 ERROR/FATAL, 1 WARN"))) << tip.toStdString();
    EXPECT_TRUE(strip->ToolTipAt(-5).isEmpty());
}

// As the memo wires them: a click puts the cursor on the interval's first
// record, a drag's offer shows only the records of its range.
TEST_F(TimelineStripTest, AClickGoesToTheIntervalAndADragsOfferFiltersTheList) {
    Load(HourLog());
    memo.ShowTimeline(true);
    TTimelineStrip* strip = memo.TimelineStrip();
    strip->Refresh();
    ASSERT_EQ(strip->Shown().step, 60);
    const int y = strip->height() / 3;
    // Minute 17 starts with record 102: the lines before it are the one
    // without a stamp, 102 records and the continuation lines of 17 minutes.
    QTest::mouseClick(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(17) + 1, y));
    const std::size_t line = memo.Text().PieceOf(memo.CursorPosition()).value();
    EXPECT_EQ(memo.Lines().Line(line), std::to_string(kStart + 17 * 60) + " ERROR x");
    EXPECT_EQ(memo.CursorPosition(), memo.Text().PieceStart(LineNumber(line)));

    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(10) + 1, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(strip->XOfBar(11) + 1, y), strip->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->XOfBar(11) + 1, y));
    QMenu* offer = strip->RangeOffer();
    ASSERT_NE(offer, nullptr);
    offer->actions().front()->trigger();
    offer->hide();
    while (memo.FilterRunning()) QTest::qWait(5);
    ASSERT_TRUE(memo.Filtered());
    // Two minutes of six records, each minute's third with its continuation line.
    EXPECT_EQ(memo.ShownLineCount(), 14u);
    EXPECT_EQ(memo.Lines().Line(memo.ListLineOf(0)), std::to_string(kStart + 600) + " ERROR x");
    EXPECT_EQ(memo.Lines().Line(memo.ListLineOf(13)), std::to_string(kStart + 710) + " INFO z");
}

TEST_F(TimelineStripTest, ATypedListIsCountedFromItsText) {
    memo.ShowTimeline(true);
    TTimelineStrip* strip = memo.TimelineStrip();
    memo.Lines().SetText("1767240000 ERROR a\r\n1767240001 b\r\nno stamp\r\n");
    strip->Refresh();
    ASSERT_EQ(strip->Shown().bins.size(), 2u);
    EXPECT_EQ(strip->Shown().bins[0], (TimelineBin{1, 0, 1}));
    EXPECT_EQ(strip->Shown().bins[1], (TimelineBin{1, 0, 0}));
    // An edit is counted at the next look.
    memo.SetCursorPosition(memo.Text().Size());
    memo.InsertText("1767240001 WARN c");
    strip->Refresh();
    ASSERT_EQ(strip->Shown().bins.size(), 2u);
    EXPECT_EQ(strip->Shown().bins[1], (TimelineBin{2, 1, 0}));
    memo.Lines().SetText("no stamps at all\r\n");
    strip->Refresh();
    EXPECT_TRUE(strip->Shown().bins.empty());
}

TEST_F(TimelineStripTest, TheStretchInViewIsThatOfTheLinesShown) {
    Load(HourLog());
    memo.ShowTimeline(true);
    TTimelineStrip* strip = memo.TimelineStrip();
    const auto [top, bottom] = memo.PiecesInView();
    ASSERT_GT(bottom, top + 2);
    strip->Refresh();
    EXPECT_EQ(strip->Shown().viewFirst, kStart);  // the first line has no stamp
    memo.verticalScrollBar()->setValue(memo.verticalScrollBar()->maximum());
    EXPECT_EQ(strip->Shown().viewLast, kStart + 3590);  // refreshed by the scroll
    EXPECT_LT(*strip->Shown().viewFirst, kStart + 3590);
    EXPECT_GT(*strip->Shown().viewFirst, kStart + 3000);
}

TEST_F(TimelineStripTest, UnderAFilterTheStretchInViewIsThatOfTheKeptLines) {
    Load(HourLog());
    memo.ShowTimeline(true);
    TTimelineStrip* strip = memo.TimelineStrip();
    LineFilter range;
    range.kind = LineFilter::Kind::Time;
    range.from = StampTime{kStart + 1800, 0};
    ASSERT_TRUE(memo.AddFilter(range));
    while (memo.FilterRunning()) QTest::qWait(5);
    ASSERT_TRUE(memo.Filtered());
    // The view shows the kept lines from the first one on, the whole list's start is not in it;
    // the strip marks that without a scroll.
    EXPECT_EQ(strip->Shown().viewFirst, kStart + 1800);
    EXPECT_GT(*strip->Shown().viewLast, kStart + 1800);
}

}  // namespace
}  // namespace tavrolin::toolkit
