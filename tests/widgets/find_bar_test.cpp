// The find bar as a user drives it: Ctrl+F, a needle, Enter, F3 and Shift,
// round the ends, nothing found, the case box, Escape; and a match deep in
// one huge line.

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/find_bar.h"

namespace tavrolin::toolkit {
namespace {

using Span = std::pair<std::size_t, std::size_t>;

// "alpha" at 0, 12 (upper case) and 25.
const std::string kText = "alpha\r\nbeta ALPHA\r\ngamma alpha";

struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Span selection;
    const char* status;
};

TEST(TMemoFindBar, EnterAndF3StepThroughMatchesBothWaysAndGoRound) {
    TMemo memo(nullptr);
    memo.resize(300, 200);
    memo.show();
    QApplication::setActiveWindow(&memo);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
    memo.Lines().SetText(kText, TEditHistory::Fresh);
    memo.setFocus();
    const int fullHeight = memo.viewport()->height();

    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    TMemoFindBar* bar = memo.FindBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->Needle());
    // Inside the memo's frame, below the text: the text gives up the room.
    EXPECT_LT(memo.viewport()->height(), fullHeight);
    EXPECT_EQ(bar->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    EXPECT_TRUE(memo.rect().contains(bar->geometry()));

    QTest::keyClicks(bar->Needle(), "alpha");
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, {0, 5}, ""},
        {Qt::Key_Return, Qt::NoModifier, {12, 17}, ""},  // either case by default
        {Qt::Key_F3, Qt::NoModifier, {25, 30}, ""},
        {Qt::Key_Enter, Qt::NoModifier, {0, 5}, "Wrapped round"},
        {Qt::Key_Return, Qt::ShiftModifier, {25, 30}, "Wrapped round"},
        {Qt::Key_F3, Qt::ShiftModifier, {12, 17}, ""},
    };
    for (const Step& step : steps) {
        QTest::keyClick(bar->Needle(), step.key, step.modifiers);
        EXPECT_EQ(memo.Selection(), step.selection) << step.key << " " << step.modifiers.toInt();
        EXPECT_EQ(bar->Status().toStdString(), step.status) << step.key << " " << step.modifiers.toInt();
        EXPECT_EQ(memo.CursorPosition(), step.selection.second);
    }

    // With the case box, the upper-case one is passed over.
    bar->MatchCase()->setChecked(true);
    QTest::keyClick(bar->Needle(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(memo.Selection(), Span(0, 5));

    // Nothing found: the selection stays and the bar says so.
    bar->Needle()->setText(QStringLiteral("delta"));
    QTest::keyClick(bar->Needle(), Qt::Key_Return);
    EXPECT_EQ(memo.Selection(), Span(0, 5));
    EXPECT_EQ(bar->Status().toStdString(), "Not found");

    // F3 from the text finds with the bar's needle.
    bar->Needle()->setText(QStringLiteral("GAMMA"));
    bar->MatchCase()->setChecked(false);
    QTest::keyClick(bar->Needle(), Qt::Key_Escape);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), &memo);
    EXPECT_EQ(memo.viewport()->height(), fullHeight);
    QTest::keyClick(&memo, Qt::Key_F3);
    EXPECT_EQ(memo.Selection(), Span(19, 24));
    EXPECT_EQ(memo.Lines().Text(), kText);
}

// A match deep in a line of 100 MB: selected, and the view scrolled across
// so that it is in sight.
TEST(TMemoFindBar, FindsAndShowsAMatchDeepInAHugeLine) {
    std::string line(100u << 20, 'x');
    const std::size_t at = 60u << 20;
    line.replace(at, 6, "Needle");
    TMemo memo(nullptr);
    memo.resize(400, 200);
    memo.show();
    memo.Lines().SetText(std::move(line), TEditHistory::Fresh);
    memo.setFocus();
    ASSERT_EQ(memo.horizontalScrollBar()->value(), 0);

    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(memo.FindBar()->Needle(), "needle");
    QTest::keyClick(memo.FindBar()->Needle(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !memo.Finding(); }, 20000));
    EXPECT_EQ(memo.Selection(), Span(at, at + 6));
    EXPECT_GT(memo.horizontalScrollBar()->value(), 0);
    // The cursor at the match's end is in view, and so is its start.
    const QRect cursor = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect view = memo.viewport()->geometry();
    EXPECT_TRUE(view.contains(cursor));
    EXPECT_GE(cursor.left() - (memo.XOf(at + 6) - memo.XOf(at)), view.left());
}

// A search of a long text goes a slice at a time: Enter returns at once, the
// event loop runs (a timer ticks), the progress is told, the text takes no
// typing meanwhile, and Escape cancels it with the selection as it was.
TEST(TMemoFindBar, ALongSearchLetsTheWindowAnswerAndEscapeCancelsIt) {
    const std::size_t size = 12 * TMemo::kFindSliceBytes;
    TMemo memo(nullptr);
    memo.resize(400, 200);
    memo.show();
    memo.Lines().SetText(std::string(size, 'x'), TEditHistory::Fresh);
    memo.SetCursorPosition(5);
    std::vector<std::pair<bool, double>> told;
    memo.OnLongCommand = [&](bool running, double done) { told.emplace_back(running, done); };
    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(memo.FindBar()->Needle(), "no such text");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(0);
    QTest::keyClick(memo.FindBar()->Needle(), Qt::Key_Return);
    ASSERT_TRUE(memo.Finding()) << "Enter returns while the search goes on";
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.size() >= 3 || !memo.Finding(); }, 10000));
    ASSERT_TRUE(memo.Finding()) << "searched " << told.back().second << " so far";
    EXPECT_GT(ticks, 0);
    EXPECT_TRUE(told.front().first);
    EXPECT_GT(told.back().second, told.front().second);
    EXPECT_LT(told.back().second, 1.0);
    QTest::keyClick(&memo, Qt::Key_A);
    EXPECT_EQ(memo.Text().Size(), size) << "no edit while a search reads the text";
    QTest::keyClick(memo.FindBar()->Needle(), Qt::Key_Escape);
    EXPECT_FALSE(memo.Finding());
    EXPECT_EQ(told.back(), std::make_pair(false, 0.0));
    EXPECT_EQ(memo.Selection(), Span(5, 5));
    EXPECT_TRUE(memo.FindBar()->Status().isEmpty());
    // Run to its end, it says it found nothing and the bar is given back.
    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClick(memo.FindBar()->Needle(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !memo.Finding(); }, 20000));
    EXPECT_FALSE(told.back().first);
    EXPECT_EQ(memo.Selection(), Span(5, 5));
    EXPECT_FALSE(memo.FindBar()->Status().isEmpty());
}

// A pasted needle's line break shows as a mark and finds a break, whichever
// break the paste held; a space finds a space only.
TEST(TMemoFindBar, APastedLineBreakShowsAsAMarkAndFindsABreak) {
    TMemo memo(nullptr);
    memo.resize(300, 200);
    memo.show();
    memo.Lines().SetText("a b\r\na\r\nb", TEditHistory::Fresh);
    memo.OpenFindBar();
    TMemoFindBar* bar = memo.FindBar();
    struct Case {
        const char* pasted;
        const char* shown;
        Span selection;
    };
    const Case cases[] = {
        {"a\nb", "a\u21B5b", {5, 9}},
        {"a\r\nb", "a\u21B5b", {5, 9}},
        {"a\rb", "a\u21B5b", {5, 9}},
        {"a b", "a b", {0, 3}},
    };
    for (const Case& c : cases) {
        memo.SetCursorPosition(0);
        bar->Needle()->clear();
        bar->Needle()->insert(QString::fromUtf8(c.pasted));
        EXPECT_EQ(bar->Needle()->text(), QString::fromUtf8(c.shown)) << c.pasted;
        bar->FindAgain(false);
        EXPECT_EQ(memo.Selection(), c.selection) << c.pasted;
    }
}

// The bar speaks in the window's font, not in the list's larger one.
TEST(TMemoFindBar, UsesTheFontOfTheWindowAroundTheList) {
    QWidget window;
    QFont small = window.font();
    small.setPixelSize(11);
    window.setFont(small);
    auto* memo = new TMemo(&window);
    QFont large = small;
    large.setPixelSize(16);
    memo->setFont(large);
    window.show();
    memo->OpenFindBar();
    EXPECT_EQ(memo->FindBar()->Needle()->font().pixelSize(), 11);
}

}  // namespace
}  // namespace tavrolin::toolkit
