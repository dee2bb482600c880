// Going to a time in the real window under zh_CN, as a user does it: Ctrl+G
// or the context menu, a time, Enter; on a loaded log, on a log still being
// indexed, and on a list so out of order that it is read in slices, with
// the bar moving and Escape cancelling.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

#include <cstdint>
#include <functional>
#include <string>

#include "list_fixture.h"
#include "tavrolin/text/file_loading.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/progress_bar.h"
#include "tavrolin/widgets/timeline_strip.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;

constexpr std::int64_t kFirst = 1767225600;  // 2026-01-01 08:00:00 Beijing time

// `count` records a second apart from kFirst, each with a continuation line.
std::string SortedLog(std::int64_t count) {
    std::string text;
    for (std::int64_t i = 0; i < count; ++i)
        text += std::to_string(kFirst + i) + " INFO request " + std::to_string(i) + "\n  continued\n";
    return text;
}

class GoToTest : public ListCommandsTest {
protected:
    void SetUp() override {
        Application->SetLanguage(QLocale(QStringLiteral("zh_CN")));
        ListCommandsTest::SetUp();
    }
    void TearDown() override {
        toolkit::FileLoading::SetReadSizeForTests(0);
        ListCommandsTest::TearDown();
        Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    toolkit::TMemo* Memo() { return form->Memo1; }
    toolkit::TMemoGoToBar* Bar() { return Memo()->GoToBar(); }
    void Go(const std::string& text) {
        Bar()->Where()->setText(QString::fromStdString(text));
        QTest::keyClick(Bar()->Where(), Qt::Key_Return);
    }
    std::size_t CursorLine() { return Memo()->Text().PieceOf(Memo()->CursorPosition()).value(); }
    std::string Status() { return Bar()->Status().toStdString(); }
};

TEST_F(GoToTest, CtrlGAndTheMenuOpenTheBarAndItSpeaksChinese) {
    Load(WriteFile("app.log", SortedLog(5000)));
    Memo()->setFocus();
    QTest::keyClick(Memo(), Qt::Key_G, Qt::ControlModifier);
    ASSERT_TRUE(Bar()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), Bar()->Where());
    EXPECT_EQ(Bar()->CursorText().toStdString(), "光标：2026-01-01 08:00:00");

    Go("2026-01-01 08:20:00");
    EXPECT_EQ(CursorLine(), 2u * 1200);
    EXPECT_EQ(Status(), "第 2401 行：2026-01-01 08:20:00，正是所问时间");
    EXPECT_EQ(Bar()->CursorText().toStdString(), "光标：2026-01-01 08:20:00，距前一个时间戳 1s");
    Go("@" + std::to_string(kFirst + 4000) + ".5");
    EXPECT_EQ(CursorLine(), 2u * 4001);
    EXPECT_EQ(Status(), "第 8003 行：2026-01-01 09:06:41，比所问时间晚 0.5s");
    Go("@" + std::to_string(kFirst + 5000));
    EXPECT_EQ(Memo()->CursorPosition(), Memo()->Text().Size());
    EXPECT_EQ(Status(), "2026-01-01 09:23:20 及以后没有记录：已到末尾");
    Go("下午");
    EXPECT_EQ(Status(), "不是时间，也不是行号");

    // Closed with Escape, opened again from the context menu's 转到.
    QTest::keyClick(Bar()->Where(), Qt::Key_Escape);
    ASSERT_TRUE(Bar()->isHidden());
    const std::unique_ptr<QMenu> menu(Memo()->CreateContextMenu());
    auto* goTo = menu->findChild<QAction*>(QStringLiteral("goTo"));
    ASSERT_NE(goTo, nullptr);
    EXPECT_EQ(goTo->text().toStdString(), "转到");
    goTo->trigger();
    EXPECT_TRUE(Bar()->isVisible());
}

// While the file is still being indexed, the lines indexed are gone to; a
// time past it says so, and is found once the lines are in.
TEST_F(GoToTest, WorksOnThePartIndexedWhileTheFileIsStillLoading) {
    const std::int64_t records = 400000;
    const std::string path = WriteFile("growing.log", SortedLog(records));
    toolkit::FileLoading::SetReadSizeForTests(8);  // slow enough to be caught on the way
    prompter.dialogAnswers.push_back(path);
    Click(form->Button4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().Count() > 20000 || !Lines().Loading(); }, 20000));
    ASSERT_TRUE(Lines().Loading()) << "indexed before the go-to: the test needs a slower read";
    QTest::keyClick(Memo(), Qt::Key_G, Qt::ControlModifier);
    Go("@" + std::to_string(kFirst + 5000));
    EXPECT_EQ(CursorLine(), 2u * 5000);
    EXPECT_EQ(Status(), "第 10001 行：2026-01-01 09:23:20，正是所问时间");

    ASSERT_TRUE(Lines().Loading());
    Go("@" + std::to_string(kFirst + records - 1));
    EXPECT_EQ(Status(), "已索引的行中 2026-01-05 23:06:39 及以后没有记录：已到其末尾");
    EXPECT_EQ(Memo()->CursorPosition(), Memo()->Text().Size());
    toolkit::FileLoading::SetReadSizeForTests(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines().Loading(); }, 60000));
    Go("@" + std::to_string(kFirst + records - 1));
    EXPECT_EQ(CursorLine(), 2u * (records - 1));
}

// A go-to's reading (or a find) that goes on past the end of a load leaves
// the bar as the load leaves it, not at the load's progress when it began.
TEST_F(GoToTest, ALongCommandOutlivingALoadLeavesTheBarAsTheLoadLeavesIt) {
    const std::string path = WriteFile("growing.log", SortedLog(400000));
    Load(path);
    const int max = form->ProgressBar1->Max();
    const int position = form->ProgressBar1->Position();
    toolkit::FileLoading::SetReadSizeForTests(8);
    prompter.dialogAnswers.push_back(path);
    Click(form->Button4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().Count() > 20000 || !Lines().Loading(); }, 20000));
    ASSERT_TRUE(Lines().Loading()) << "indexed before the command: the test needs a slower read";
    Memo()->OnLongCommand(true, 0.25);  // as the memo tells a reading in slices that starts
    toolkit::FileLoading::SetReadSizeForTests(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines().Loading(); }, 60000));
    Memo()->OnLongCommand(false, 1.0);
    EXPECT_EQ(form->ProgressBar1->Max(), max);
    EXPECT_EQ(form->ProgressBar1->Position(), position);
}

// Records far out of order: the list is read from its start a slice at a
// time, the bar moving meanwhile; Escape cancels, leaving the cursor.
TEST_F(GoToTest, AListOutOfOrderIsReadInSlicesAndEscapeCancels) {
    // Falling times, a record a minute earlier than the one before it, and
    // one late record far in the future near the end.
    std::string text;
    const std::int64_t count = 3000;
    for (std::int64_t i = 0; i < count; ++i) {
        const std::int64_t time = i == 2900 ? kFirst + 86400 : kFirst - i * 60;
        text += std::to_string(time) + " record " + std::to_string(i) + "\r\n";
    }
    Lines().SetText(text, toolkit::TEditHistory::Fresh);
    Memo()->SetWalkSlice(1024);
    Memo()->setFocus();
    QTest::keyClick(Memo(), Qt::Key_G, Qt::ControlModifier);
    const int barBefore = form->ProgressBar1->Position();

    Go("2026-01-02 08:00:00");
    EXPECT_EQ(Status(), "正在读取…");
    EXPECT_TRUE(Memo()->Walking());
    EXPECT_EQ(CursorLine(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProgressBar1->Position() != barBefore; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Memo()->Walking(); }, 10000));
    EXPECT_EQ(CursorLine(), 2900u);
    EXPECT_EQ(Status(), "第 2901 行：2026-01-02 08:00:00，正是所问时间 （乱序超过 5m：已从头读起）");
    EXPECT_EQ(form->ProgressBar1->Position(), barBefore);

    Memo()->SetCursorPosition(0);
    Go("2026-01-02 08:00:00");
    ASSERT_TRUE(Memo()->Walking());
    QTest::keyClick(Bar()->Where(), Qt::Key_Escape);
    EXPECT_FALSE(Memo()->Walking());
    EXPECT_TRUE(Bar()->isHidden());
    QTest::qWait(50);
    EXPECT_EQ(CursorLine(), 0u);
    EXPECT_EQ(form->ProgressBar1->Position(), barBefore);
}

// The quiet indicators in the horizontal scroll bar's row (following, the
// filter's line, the encoding) with every bar open together and with the
// filter bar closed, at the window's declared size: each shows its whole
// text, none covers another or a bar, and they leave the scroll bar the rest
// of the row.
TEST_F(GoToTest, TheIndicatorsBesideTheScrollBarNeitherOverlapNorCrowdWithEveryBarOpen) {
    Load(WriteFile("app.log", SortedLog(5000)));
    Lines().SetFollowing(true);
    Memo()->setFocus();
    QTest::keyClick(Memo(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClicks(Memo()->FilterBar()->Needle(), QStringLiteral("request 1"));
    QTest::keyClick(Memo()->FilterBar()->Needle(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Memo()->FilterRunning(); }, 10000));
    ASSERT_TRUE(Memo()->Filtered());
    Memo()->ShowTimeline(true);
    QTest::keyClick(Memo(), Qt::Key_G, Qt::ControlModifier);
    Go("4000");
    const QList<QWidget*> bars = {Memo()->FilterBar(), Bar(), Memo()->TimelineStrip()};
    for (const bool filterBarOpen : {true, false}) {
        SCOPED_TRACE(filterBarOpen ? "the filter bar open" : "the filter bar closed");
        if (!filterBarOpen) Memo()->CloseFilterBar();
        QApplication::processEvents();
        QList<QWidget*> indicators;
        for (const char* name : {"following", "filterLine", "encoding"}) {
            auto* indicator = Memo()->findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(indicator, nullptr) << name;
            ASSERT_TRUE(indicator->isVisible()) << name;
            indicators.push_back(indicator);
        }
        const QScrollBar* scroll = Memo()->horizontalScrollBar();
        const auto inMemo = [&](const QWidget* w) { return QRect(w->mapTo(Memo(), QPoint(0, 0)), w->size()); };
        int taken = 0;
        for (const QWidget* indicator : indicators) {
            const QRect box = inMemo(indicator);
            EXPECT_GE(box.width(), indicator->sizeHint().width()) << indicator->objectName().toStdString();
            EXPECT_TRUE(Memo()->rect().contains(box)) << indicator->objectName().toStdString();
            EXPECT_FALSE(box.intersects(inMemo(scroll))) << indicator->objectName().toStdString();
            for (const QWidget* other : indicators) {
                if (other != indicator) {
                    EXPECT_FALSE(box.intersects(inMemo(other))) << indicator->objectName().toStdString();
                }
            }
            for (const QWidget* bar : bars) {
                if (bar->isVisible()) {
                    EXPECT_FALSE(box.intersects(inMemo(bar))) << indicator->objectName().toStdString();
                }
            }
            taken += indicator->sizeHint().width();
        }
        // The row is the scroll bar's and the indicators' own widths, no more.
        const int row = Memo()->viewport()->width();
        EXPECT_GE(scroll->width(), row - taken - 8);
    }
}

// A list replaced while it is read in slices (清空列表, a load, a batch) ends
// the reading: its answer was for the list before.
TEST_F(GoToTest, AListReplacedWhileReadInSlicesEndsTheReading) {
    std::string text;
    for (std::int64_t i = 0; i < 3000; ++i)
        text += std::to_string(i == 2900 ? kFirst + 86400 : kFirst - i * 60) + " record " + std::to_string(i) + "\r\n";
    Memo()->SetWalkSlice(1024);
    Memo()->setFocus();
    QTest::keyClick(Memo(), Qt::Key_G, Qt::ControlModifier);
    const int barBefore = form->ProgressBar1->Position();
    struct Case {
        const char* what;
        std::function<void()> replace;
    } const cases[] = {
        {"clear", [&] { QTest::mouseClick(form->Button6, Qt::LeftButton); }},
        {"a shorter list", [&] { Lines().SetText(std::to_string(kFirst) + " one\r\n", toolkit::TEditHistory::Fresh); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines().SetText(text, toolkit::TEditHistory::Fresh);
        Go("2026-01-02 08:00:00");
        ASSERT_TRUE(Memo()->Walking());
        c.replace();
        QTest::qWait(50);
        EXPECT_FALSE(Memo()->Walking());
        EXPECT_LE(Memo()->CursorPosition(), Memo()->Text().Size());
        EXPECT_EQ(CursorLine(), 0u);
        EXPECT_EQ(form->ProgressBar1->Position(), barBefore);
    }
}

}  // namespace
}  // namespace tavrolin::ui
