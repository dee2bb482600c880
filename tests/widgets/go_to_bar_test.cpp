// The go-to bar as a user drives it: Ctrl+G, a time or a line number, Enter;
// the cursor and the view it leaves, the texts it shows; F4 and Shift+F4
// past gaps; Escape.

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::int64_t kFirst = 1767225600;  // 2026-01-01 08:00:00 Beijing time

// A header, then 300 records 10 s apart with a continuation line after every
// tenth, and a quiet 10 minutes before record 150.
struct Log {
    std::vector<std::optional<std::int64_t>> times;  // of each line; none for a line without a stamp
    std::string text;
};
Log MakeLog() {
    Log log;
    log.times.push_back(std::nullopt);
    log.text = "service log\r\n";
    for (std::int64_t i = 0; i < 300; ++i) {
        const std::int64_t time = kFirst + i * 10 + (i >= 150 ? 600 : 0);
        log.times.push_back(time);
        log.text += std::to_string(time) + " INFO record " + std::to_string(i) + "\r\n";
        if (i % 10 == 9) {
            log.times.push_back(std::nullopt);
            log.text += "    at continued.Line(Source.java:1)\r\n";
        }
    }
    return log;
}

class GoToBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        memo.resize(700, 300);
        memo.show();
        QApplication::setActiveWindow(&memo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
        memo.Lines().SetText(log.text, TEditHistory::Fresh);
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_G, Qt::ControlModifier);
        bar = memo.GoToBar();
    }
    void Go(const std::string& text) {
        bar->Where()->setText(QString::fromStdString(text));
        QTest::keyClick(bar->Where(), Qt::Key_Return);
    }
    std::size_t CursorLine() const { return memo.Text().PieceOf(memo.CursorPosition()).value(); }
    bool LineInView(std::size_t line) const {
        const auto first = static_cast<std::size_t>(memo.verticalScrollBar()->value());
        const auto rows = static_cast<std::size_t>(memo.viewport()->height() / QFontMetrics(memo.font()).lineSpacing());
        return line >= first && line < first + rows;
    }
    // The first stamped line at or after `time`.
    std::size_t FirstAtOrAfter(std::int64_t time) const {
        for (std::size_t i = 0; i < log.times.size(); ++i)
            if (log.times[i] && *log.times[i] >= time) return i;
        return log.times.size();
    }

    const Log log = MakeLog();
    TMemo memo{nullptr};
    TMemoGoToBar* bar = nullptr;
};

TEST_F(GoToBarTest, CtrlGOpensTheBarInsideTheFrameWithTheFocusInItsField) {
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), bar->Where());
    EXPECT_EQ(bar->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    EXPECT_TRUE(memo.rect().contains(bar->geometry()));
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: no time");  // the header, before any stamp
    // Below the find bar when both are open, neither covering the text.
    QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(memo.FindBar()->geometry().top(), memo.viewport()->geometry().bottom() + 1);
    EXPECT_EQ(bar->geometry().top(), memo.FindBar()->geometry().bottom() + 1);
    EXPECT_TRUE(memo.rect().contains(bar->geometry()));
    QTest::keyClick(bar->Where(), Qt::Key_Escape);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(memo.FindBar()->geometry().top(), memo.viewport()->geometry().bottom() + 1);
}

TEST_F(GoToBarTest, EnterGoesToTheFirstRecordAtOrAfterATimeOrToALine) {
    const std::size_t lastLine = log.times.size() - 1;
    struct Case {
        std::string typed;
        std::optional<std::size_t> line;  // the cursor's line; none: the end of the text
        std::string status;
    } const cases[] = {
        {"2026-01-01 08:00:00", 1, "Line 2: 2026-01-01 08:00:00, the time asked"},
        {"2026-01-01 08:00:05", 2, "Line 3: 2026-01-01 08:00:10, 5s after the time asked"},
        // A zone of its own, and the forms --since takes.
        {"2026-01-01 00:20:00 +0000", FirstAtOrAfter(kFirst + 1200), "Line 134: 2026-01-01 08:20:00, the time asked"},
        {"@" + std::to_string(kFirst + 1495), FirstAtOrAfter(kFirst + 1495),
         "Line 167: 2026-01-01 08:35:00, 10m 5s after the time asked"},  // into the quiet stretch
        {"@" + std::to_string(kFirst - 3600), 1, "Line 2: 2026-01-01 08:00:00, 1h after the time asked"},
        {"@" + std::to_string(kFirst + 4000), std::nullopt, "No record at or after 2026-01-01 09:06:40: at the end"},
        {"3", 2, "Line 3"},
        {"1", 0, "Line 1"},
        {"999999999", lastLine, "The list has " + std::to_string(log.times.size()) + " lines: at the last"},
        {"0", 0, "Not a time or a line number"},
        {"soon", 0, "Not a time or a line number"},
    };
    for (const Case& c : cases) {
        memo.SetCursorPosition(0);
        Go(c.typed);
        EXPECT_EQ(bar->Status().toStdString(), c.status) << c.typed;
        if (c.line) {
            EXPECT_EQ(CursorLine(), *c.line) << c.typed;
            EXPECT_EQ(memo.CursorPosition(), memo.Text().PieceStart(LineNumber(*c.line))) << c.typed;
            EXPECT_TRUE(LineInView(*c.line)) << c.typed;
        } else {
            EXPECT_EQ(memo.CursorPosition(), memo.Text().Size()) << c.typed;
        }
        EXPECT_EQ(QApplication::focusWidget(), bar->Where()) << c.typed;
    }
}

TEST_F(GoToBarTest, TheCursorLinesTimeAndItsDistanceFromTheStampBefore) {
    struct Case {
        std::string typed;
        std::string cursor;
    } const cases[] = {
        {"2", "Cursor: 2026-01-01 08:00:00"},                                    // the first stamp
        {"12", "Cursor: 2026-01-01 08:01:30, 10s after the stamp before"},       // a continuation line: its record's
        {"167", "Cursor: 2026-01-01 08:35:00, 10m 10s after the stamp before"},  // after the quiet stretch
    };
    for (const Case& c : cases) {
        Go(c.typed);
        EXPECT_EQ(bar->CursorText().toStdString(), c.cursor) << c.typed;
    }
    // It follows the cursor as the keys move it.
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_Down);
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:35:10, 10s after the stamp before");
}

// A record earlier than the one before it (a log's jitter) says so.
TEST_F(GoToBarTest, TheCursorLinesTimeFollowsAFilterOnAndOffAndANewList) {
    Go(std::to_string(kFirst + 50));
    ASSERT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:00:50, 10s after the stamp before");
    LineFilter range;
    range.kind = LineFilter::Kind::Time;
    range.from = StampTime{kFirst + 200, 0};
    ASSERT_TRUE(memo.AddFilter(range));
    while (memo.FilterRunning()) QTest::qWait(5);
    ASSERT_TRUE(memo.Filtered());
    // The cursor went to the first kept line; the bar says that line's time, not the one it left.
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:03:20");
    memo.RemoveFilters();
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:03:20, 10s after the stamp before");
    memo.Lines().SetText(std::to_string(kFirst + 7200) + " another list\r\n", TEditHistory::Fresh);
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 10:00:00");
}

TEST_F(GoToBarTest, ARecordEarlierThanTheStampBeforeItSaysSo) {
    memo.Lines().SetText("1767225610 later\r\n1767225600 earlier\r\n    at continued\r\n", TEditHistory::Fresh);
    Go("2");
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:00:00, 10s before the stamp before");
    Go("3");  // a continuation line: its record is line 2's
    EXPECT_EQ(bar->CursorText().toStdString(), "Cursor: 2026-01-01 08:00:00, 10s before the stamp before");
}

TEST_F(GoToBarTest, F4AndShiftF4MovePastGapsOfTheDurationInTheBar) {
    const std::size_t afterQuiet = FirstAtOrAfter(kFirst + 1500 + 600);
    struct Step {
        Qt::KeyboardModifiers modifiers;
        const char* gap;
        std::size_t line;
        std::string status;
    } const steps[] = {
        {Qt::NoModifier, "5m", afterQuiet, "Line 167: 2026-01-01 08:35:00, 10m 10s after the stamp before it"},
        {Qt::NoModifier, "5m", afterQuiet, "No gap of 5m or more after the cursor"},  // the cursor stays
        {Qt::ShiftModifier, "5m", afterQuiet, "No gap of 5m or more before the cursor"},
        {Qt::NoModifier, "11m", afterQuiet, "No gap of 11m or more after the cursor"},
        {Qt::NoModifier, "five", afterQuiet, "The gap takes a duration such as 90s, 5m, 1h or 2d"},
    };
    Go("2");
    memo.setFocus();
    for (const Step& step : steps) {
        if (step.modifiers == Qt::ShiftModifier) {
            // From the end, back to the record after the gap, then past it.
            memo.SetCursorPosition(memo.Text().Size());
            QTest::keyClick(&memo, Qt::Key_F4, Qt::ShiftModifier);
            EXPECT_EQ(CursorLine(), afterQuiet);
        }
        bar->Gap()->setText(QString::fromLatin1(step.gap));
        memo.setFocus();
        QTest::keyClick(&memo, Qt::Key_F4, step.modifiers);
        EXPECT_EQ(CursorLine(), step.line) << step.gap;
        EXPECT_EQ(bar->Status().toStdString(), step.status) << step.gap;
    }
}

TEST_F(GoToBarTest, F4OpensTheBarWhenItIsClosed) {
    QTest::keyClick(bar->Where(), Qt::Key_Escape);
    ASSERT_TRUE(bar->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), &memo);
    QTest::keyClick(&memo, Qt::Key_F4);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(CursorLine(), FirstAtOrAfter(kFirst + 2100));
}

// A stamp copied from a line of the list comes with the line's break; pasted
// into the bar it is still that time.
TEST_F(GoToBarTest, AStampPastedWithItsLineBreakIsThatTime) {
    QGuiApplication::clipboard()->setText(QString::number(kFirst + 50) + QStringLiteral("\r\n"));
    bar->Where()->clear();
    QTest::keyClick(bar->Where(), Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(bar->Where(), Qt::Key_Return);
    EXPECT_EQ(CursorLine(), FirstAtOrAfter(kFirst + 50));
    EXPECT_EQ(bar->Status().toStdString(), "Line 7: 2026-01-01 08:00:50, the time asked");
}

// The list's keys for its bars and their moves work from every bar's field:
// each opens or moves as it does from the list, the focus where that leaves it.
TEST_F(GoToBarTest, TheBarsKeysWorkFromEachBarsField) {
    const std::size_t afterQuiet = FirstAtOrAfter(kFirst + 1500 + 600);
    const std::size_t record5 = FirstAtOrAfter(kFirst + 50);
    enum Field { FindField, GoToField, FilterField };
    enum Outcome { GoToOpen, FindOpen, FilterOpen, FoundRecord5, PastTheGap };
    struct Case {
        const char* what;
        Field from;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Outcome outcome;
    } const cases[] = {
        {"Ctrl+G in the find bar", FindField, Qt::Key_G, Qt::ControlModifier, GoToOpen},
        {"Ctrl+G in the filter bar", FilterField, Qt::Key_G, Qt::ControlModifier, GoToOpen},
        {"Ctrl+F in the go-to bar", GoToField, Qt::Key_F, Qt::ControlModifier, FindOpen},
        {"Ctrl+F in the filter bar", FilterField, Qt::Key_F, Qt::ControlModifier, FindOpen},
        {"Ctrl+Shift+L in the go-to bar", GoToField, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier, FilterOpen},
        {"F3 in the go-to bar", GoToField, Qt::Key_F3, Qt::NoModifier, FoundRecord5},
        {"F3 in the filter bar", FilterField, Qt::Key_F3, Qt::NoModifier, FoundRecord5},
        {"F4 in the find bar", FindField, Qt::Key_F4, Qt::NoModifier, PastTheGap},
        {"F4 in the filter bar", FilterField, Qt::Key_F4, Qt::NoModifier, PastTheGap},
    };
    for (const Case& c : cases) {
        memo.CloseFindBar();
        memo.CloseGoToBar();
        memo.CloseFilterBar();
        memo.SetCursorPosition(0);
        // A needle to find again, typed in the find bar before.
        memo.OpenFindBar();
        memo.FindBar()->Needle()->setText(QStringLiteral("INFO record 5"));
        memo.CloseFindBar();
        QLineEdit* field = nullptr;
        switch (c.from) {
        case FindField:
            memo.OpenFindBar();
            field = memo.FindBar()->Needle();
            break;
        case GoToField:
            memo.OpenGoToBar();
            field = bar->Where();
            break;
        case FilterField:
            memo.OpenFilterBar();
            field = memo.FilterBar()->Needle();
            break;
        }
        ASSERT_EQ(QApplication::focusWidget(), field) << c.what;
        QTest::keyClick(field, c.key, c.modifiers);
        switch (c.outcome) {
        case GoToOpen:
            EXPECT_TRUE(bar->isVisible()) << c.what;
            EXPECT_EQ(QApplication::focusWidget(), bar->Where()) << c.what;
            break;
        case FindOpen:
            EXPECT_TRUE(memo.FindBar()->isVisible()) << c.what;
            EXPECT_EQ(QApplication::focusWidget(), memo.FindBar()->Needle()) << c.what;
            break;
        case FilterOpen:
            EXPECT_TRUE(memo.FilterBar()->isVisible()) << c.what;
            EXPECT_EQ(QApplication::focusWidget(), memo.FilterBar()->Needle()) << c.what;
            break;
        case FoundRecord5:
            EXPECT_EQ(CursorLine(), record5) << c.what;
            EXPECT_EQ(QApplication::focusWidget(), field) << c.what;
            break;
        case PastTheGap:
            EXPECT_EQ(CursorLine(), afterQuiet) << c.what;
            EXPECT_TRUE(bar->isVisible()) << c.what;
            break;
        }
    }
}

// Escape with the focus in the list ends whatever long command runs, as
// Escape in its bar does: a go-to walk, or a search F3 started with the find
// bar closed; the bars stay as they were, the cursor where it was. Escape in
// the go-to or filter bar closes it and ends a search F3 started from it too.
TEST(TMemoLongCommands, EscapeCancelsTheOneRunningWhereverItCameFrom) {
    // Falling times: a go-to walk over them reads the list from its start.
    std::string unsorted;
    for (std::int64_t i = 0; i < 3000; ++i) unsorted += std::to_string(kFirst - i * 60) + " record\r\n";
    const std::string plain(3 * TMemo::kFindSliceBytes, 'x');
    const auto typeNeedle = [](TMemo& memo) {
        QTest::keyClick(&memo, Qt::Key_F, Qt::ControlModifier);
        memo.FindBar()->Needle()->setText(QStringLiteral("no such text"));
        QTest::keyClick(memo.FindBar()->Needle(), Qt::Key_Escape);
    };
    struct Case {
        const char* what;
        const std::string& text;
        std::function<void(TMemo& memo)> start;
        bool (*running)(const TMemo& memo);
        enum { List, GoToBar, FilterBar } escapeIn;  // the bar closes
    } const cases[] = {
        {"a go-to walk", unsorted,
         [](TMemo& memo) {
             memo.SetWalkSlice(1024);
             QTest::keyClick(&memo, Qt::Key_G, Qt::ControlModifier);
             memo.GoToBar()->Where()->setText(QStringLiteral("2026-01-02 08:00:00"));
             QTest::keyClick(memo.GoToBar()->Where(), Qt::Key_Return);
             memo.setFocus();
         },
         [](const TMemo& memo) { return memo.Walking(); }, Case::List},
        {"a search from F3 in the list", plain,
         [&](TMemo& memo) {
             typeNeedle(memo);
             QTest::keyClick(&memo, Qt::Key_F3);
         },
         [](const TMemo& memo) { return memo.Finding(); }, Case::List},
        {"a search from F3 in the go-to bar", plain,
         [&](TMemo& memo) {
             typeNeedle(memo);
             QTest::keyClick(&memo, Qt::Key_G, Qt::ControlModifier);
             QTest::keyClick(memo.GoToBar()->Where(), Qt::Key_F3);
         },
         [](const TMemo& memo) { return memo.Finding(); }, Case::GoToBar},
        {"a search from F3 in the filter bar", plain,
         [&](TMemo& memo) {
             typeNeedle(memo);
             QTest::keyClick(&memo, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
             QTest::keyClick(memo.FilterBar()->Needle(), Qt::Key_F3);
         },
         [](const TMemo& memo) { return memo.Finding(); }, Case::FilterBar},
    };
    for (const Case& c : cases) {
        TMemo memo(nullptr);
        memo.resize(500, 300);
        memo.show();
        QApplication::setActiveWindow(&memo);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&memo));
        memo.Lines().SetText(c.text, TEditHistory::Fresh);
        memo.SetCursorPosition(3);
        std::vector<std::pair<bool, double>> told;
        memo.OnLongCommand = [&](bool running, double done) { told.emplace_back(running, done); };
        memo.setFocus();
        c.start(memo);
        ASSERT_TRUE(c.running(memo)) << c.what;
        const bool goToShown = memo.GoToBar()->isVisible();
        const bool findShown = memo.FindBar()->isVisible();
        const bool filterShown = memo.FilterBar()->isVisible();
        QWidget* const escapeIn = c.escapeIn == Case::GoToBar     ? static_cast<QWidget*>(memo.GoToBar()->Where())
                                  : c.escapeIn == Case::FilterBar ? static_cast<QWidget*>(memo.FilterBar()->Needle())
                                                                  : &memo;
        QTest::keyClick(escapeIn, Qt::Key_Escape);
        EXPECT_FALSE(c.running(memo)) << c.what;
        ASSERT_FALSE(told.empty()) << c.what;
        EXPECT_EQ(told.back(), std::make_pair(false, 0.0)) << c.what;
        EXPECT_EQ(memo.Selection(), std::make_pair(std::size_t{3}, std::size_t{3})) << c.what;
        EXPECT_EQ(memo.GoToBar()->isVisible(), goToShown && c.escapeIn != Case::GoToBar) << c.what;
        EXPECT_EQ(memo.FilterBar()->isVisible(), filterShown && c.escapeIn != Case::FilterBar) << c.what;
        EXPECT_EQ(memo.FindBar()->isVisible(), findShown) << c.what;
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
