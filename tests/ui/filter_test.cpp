// Filters in the real window under zh_CN, as a user drives them: the bar,
// what the list shows and Label9, the cursor's line in the file, no edits
// while on, back to the same line, 保存显示的行 against 文件另存为, a batch
// over a filtered list, and Escape cancelling a long run.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cstring>
#include <fstream>

#include "list_fixture.h"
#include "tavrolin/text/file_loading.h"
#include "tavrolin/widgets/filter_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/label.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;

const std::string kLog =
    "1266822000 INFO start\r\n"
    "1266822001 ERROR failed\r\n"
    "  at frame one\r\n"
    "1266822002 INFO running\r\n"
    "1266822003 ERROR again\r\n"
    "1266822004 INFO done\r\n";
// What "error" keeps: two records, the first with its continuation line.
const std::string kErrors = "1266822001 ERROR failed\r\n  at frame one\r\n1266822003 ERROR again\r\n";

class FilterTest : public ListCommandsTest {
protected:
    void SetUp() override {
        ListCommandsTest::SetUp();
        Application->SetLanguage(QLocale(QStringLiteral("zh_CN")));
    }
    void TearDown() override {
        Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
        ListCommandsTest::TearDown();
    }
    toolkit::TMemo& Memo() { return *form->Memo1; }
    toolkit::TMemoFilterBar* OpenBar() {
        Memo().setFocus();
        QTest::keyClick(&Memo(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        return Memo().FilterBar();
    }
    // Types a filter in the bar and presses Enter, then waits for its run.
    void AddTextFilter(const char* text, bool regex = false, bool hide = false) {
        toolkit::TMemoFilterBar* bar = OpenBar();
        bar->Regex()->setChecked(regex);
        bar->Mode()->setCurrentIndex(hide ? 1 : 0);
        QTest::keyClicks(bar->Needle(), QString::fromUtf8(text));
        QTest::keyClick(bar->Needle(), Qt::Key_Return);
        WaitFiltered();
    }
    void WaitFiltered() {
        while (Memo().FilterRunning()) QTest::qWait(5);
    }
    void LoadLog(const std::string& text = kLog) {
        Load(WriteFile("app.log", text));
        prompter.boxes.clear();
    }
    void PutCursorOnShownLine(std::size_t line) {
        Memo().SetCursorPosition(Memo().ShownText().PieceStart(toolkit::LineNumber(line)));
    }
};

TEST_F(FilterTest, ShowsTheKeptRecordsWithTheirCountsAndTheCursorsLineInTheFile) {
    LoadLog();
    AddTextFilter("error");
    EXPECT_EQ(Memo().ShownText().Copy(), kErrors);
    EXPECT_EQ(Lines().Text(), kLog) << "the list itself is whole";
    EXPECT_EQ(form->Label9->Caption(), "3 / 6");
    ASSERT_EQ(Memo().FilterBar()->FilterButtons().size(), 1);
    EXPECT_EQ(Memo().FilterBar()->FilterButtons()[0]->text(), QString::fromUtf8("✕ 含“error”"));
    PutCursorOnShownLine(2);
    EXPECT_EQ(Memo().CursorListLine(), 4U);
    EXPECT_EQ(Memo().FilterBar()->Status(), QString::fromUtf8("显示 3 / 6 行 · 光标在文件第 5 行"));
    // With the bar closed, beside the scroll bar.
    QTest::keyClick(Memo().FilterBar()->Needle(), Qt::Key_Escape);
    ASSERT_FALSE(Memo().FilterBar()->isVisible());
    PutCursorOnShownLine(1);
    const auto* line = Memo().findChild<QLabel*>(QStringLiteral("filterLine"));
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isVisibleTo(&Memo()));
    EXPECT_EQ(line->text(), QString::fromUtf8("已筛选 · 文件第 3 行"));
    Memo().RemoveFilters();
    EXPECT_FALSE(line->isVisibleTo(&Memo()));
}

TEST_F(FilterTest, FiltersCombineAndRemovingOneReturnsToTheSameLine) {
    LoadLog();
    AddTextFilter("error");
    AddTextFilter("frame", false, true);  // hides the record holding "frame"
    EXPECT_EQ(Memo().ShownText().Copy(), "1266822003 ERROR again\r\n");
    EXPECT_EQ(form->Label9->Caption(), "1 / 6");
    PutCursorOnShownLine(0);
    // Removing the first filter: the cursor stays on list line 4.
    QTest::mouseClick(Memo().FilterBar()->FilterButtons()[0], Qt::LeftButton);
    WaitFiltered();
    EXPECT_EQ(Memo().ShownText().Copy(),
              "1266822000 INFO start\r\n1266822002 INFO running\r\n"
              "1266822003 ERROR again\r\n1266822004 INFO done\r\n");
    EXPECT_EQ(Memo().CursorListLine(), 4U);
    Memo().RemoveFilters();
    EXPECT_FALSE(Memo().Filtered());
    EXPECT_EQ(Memo().ShownText().Copy(), kLog);
    EXPECT_EQ(Memo().CursorPosition(), Memo().Text().PieceStart(toolkit::LineNumber(4)));
    EXPECT_EQ(form->Label9->Caption(), "6");
}

TEST_F(FilterTest, TimesAndExpressionsAreReadAsTheBarTakesThem) {
    LoadLog();
    toolkit::TMemoFilterBar* bar = OpenBar();
    // 2010-02-22 15:00:02 Beijing time is 1266822002.
    QTest::keyClicks(bar->From(), QStringLiteral("2010-02-22 15:00:02"));
    QTest::keyClicks(bar->To(), QStringLiteral("@1266822004"));
    QTest::keyClick(bar->From(), Qt::Key_Return);
    WaitFiltered();
    EXPECT_EQ(Memo().ShownText().Copy(), "1266822002 INFO running\r\n1266822003 ERROR again\r\n");
    AddTextFilter("ERROR|frame", true);
    EXPECT_EQ(Memo().ShownText().Copy(), "1266822003 ERROR again\r\n");

    // What is no filter is refused, said in the bar, and changes nothing.
    QTest::keyClicks(bar->Needle(), QStringLiteral("(unclosed"));
    QTest::keyClick(bar->Needle(), Qt::Key_Return);
    EXPECT_TRUE(bar->Status().startsWith(QString::fromUtf8("无法筛选："))) << bar->Status().toStdString();
    bar->Needle()->clear();
    QTest::keyClicks(bar->From(), QStringLiteral("not a time"));
    QTest::keyClick(bar->From(), Qt::Key_Return);
    EXPECT_EQ(bar->Status(), QString::fromUtf8("无法识别的时间：not a time"));
    EXPECT_EQ(Memo().Filters().size(), 2U);
}

TEST_F(FilterTest, TheListTakesNoEditsWhileAFilterIsOn) {
    LoadLog();
    AddTextFilter("error");
    Memo().setFocus();
    QTest::keyClicks(&Memo(), "typed");
    QTest::keyClick(&Memo(), Qt::Key_Delete);
    QTest::keyClick(&Memo(), Qt::Key_Backspace);
    EXPECT_EQ(Memo().ShownText().Copy(), kErrors);
    EXPECT_EQ(Lines().Text(), kLog);
    EXPECT_FALSE(Lines().Changed());
    EXPECT_EQ(Memo().viewport()->toolTip(), QString::fromUtf8("筛选已打开：移除筛选之后列表才能编辑"));
    Memo().RemoveFilters();
    EXPECT_TRUE(Memo().viewport()->toolTip().isEmpty());
}

TEST_F(FilterTest, SaveShownWritesTheShownLinesAndSaveAsTheWholeList) {
    LoadLog();
    {
        const std::unique_ptr<QMenu> menu(Memo().CreateContextMenu());
        EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("saveShown"))->isEnabled()) << "nothing filtered";
    }
    AddTextFilter("error");
    const std::unique_ptr<QMenu> menu(Memo().CreateContextMenu());
    QAction* saveShown = menu->findChild<QAction*>(QStringLiteral("saveShown"));
    ASSERT_TRUE(saveShown->isEnabled());
    EXPECT_EQ(saveShown->text(), QString::fromUtf8("保存显示的行"));
    prompter.dialogAnswers.push_back(Path("shown.log"));
    saveShown->trigger();
    EXPECT_EQ(ReadAll(Path("shown.log")), kErrors);
    Save(Path("whole.log"));
    EXPECT_EQ(ReadAll(Path("whole.log")), kLog);
    EXPECT_EQ(prompter.boxes, (std::vector<Box>{kSaved, kSaved}));
    EXPECT_TRUE(Memo().Filtered()) << "saving leaves the filter on";
}

TEST_F(FilterTest, ABatchConvertsTheWholeListAndTheSameLinesStayShown) {
    LoadLog();
    AddTextFilter("error");
    Click(form->Button3);
    WaitFiltered();
    EXPECT_EQ(Lines().Text(),
              "2010-02-22 15:00:00 INFO start\r\n2010-02-22 15:00:01 ERROR failed\r\n  at frame one\r\n"
              "2010-02-22 15:00:02 INFO running\r\n2010-02-22 15:00:03 ERROR again\r\n"
              "2010-02-22 15:00:04 INFO done\r\n");
    EXPECT_EQ(Memo().ShownText().Copy(),
              "2010-02-22 15:00:01 ERROR failed\r\n  at frame one\r\n2010-02-22 15:00:03 ERROR again\r\n");
    EXPECT_EQ(form->Label9->Caption(), "3 / 6");
}

// Go-to over a filtered list: it moves among the lines shown, and the line
// numbers it takes and says are the file's.
TEST_F(FilterTest, GoToWhileFilteredTakesAndSaysTheFilesLineNumbers) {
    LoadLog();
    AddTextFilter("error");
    Memo().setFocus();
    QTest::keyClick(&Memo(), Qt::Key_G, Qt::ControlModifier);
    toolkit::TMemoGoToBar* bar = Memo().GoToBar();
    struct Case {
        const char* typed;
        std::size_t shownLine;  // where the cursor goes, among the lines shown
        const char* status;
    };
    const Case cases[] = {
        {"5", 2, "第 5 行"},  // a kept line
        {"4", 2, "第 5 行"},  // not kept: the next kept line
        {"@1266822002", 2, "第 5 行：2010-02-22 15:00:03，比所问时间晚 1s"},
        {"@1266822001", 0, "第 2 行：2010-02-22 15:00:01，正是所问时间"},
    };
    for (const Case& c : cases) {
        bar->Where()->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(bar->Where(), Qt::Key_Return);
        EXPECT_EQ(Memo().CursorPosition(), Memo().ShownText().PieceStart(toolkit::LineNumber(c.shownLine))) << c.typed;
        EXPECT_TRUE(bar->Status().startsWith(QString::fromUtf8(c.status)))
            << c.typed << ": " << bar->Status().toStdString();
    }
}

TEST_F(FilterTest, ALoadOrAClearRemovesTheFilters) {
    struct Case {
        const char* what;
        bool clear;  // 清空列表, else another load
        std::string shown;
    };
    const Case cases[] = {{"load", false, "1266822000 other\r\n"}, {"clear", true, ""}};
    for (const Case& c : cases) {
        LoadLog();
        AddTextFilter("error");
        if (c.clear) {
            Click(form->Button6);
        } else {
            LoadLog("1266822000 other\r\n");
        }
        EXPECT_FALSE(Memo().Filtered()) << c.what;
        EXPECT_TRUE(Memo().Filters().empty()) << c.what;
        EXPECT_EQ(Memo().ShownText().Copy(), c.shown) << c.what;
        QTest::keyClicks(&Memo(), "typed");
        EXPECT_EQ(Lines().Text(), "typed" + c.shown) << c.what << ": edits again";
        Click(form->Button6);
    }
}

// Lines arriving at a followed file's end while filtered: a kept record
// shows at the end, another is passed over till a line of it matches; the
// cursor stays, and removing the filter shows every line, the cursor on the
// same line of the file.
TEST_F(FilterTest, LinesArrivingWhileFilteredAreFilteredAsTheyCome) {
    LoadLog();
    Lines().SetFollowing(true);
    ASSERT_TRUE(Lines().Following());
    AddTextFilter("error");
    PutCursorOnShownLine(2);
    ASSERT_EQ(Memo().CursorListLine(), 4U);
    struct Case {
        const char* appended;
        std::string shown;
        const char* counts;  // Label9
    };
    const Case cases[] = {
        {"1266822005 ERROR arrived\n", kErrors + "1266822005 ERROR arrived\r\n", "4 / 7"},
        {"1266822006 INFO quiet\n", kErrors + "1266822005 ERROR arrived\r\n", "4 / 8"},
        {"  then ERROR\n", kErrors + "1266822005 ERROR arrived\r\n1266822006 INFO quiet\r\n  then ERROR\r\n", "6 / 9"},
    };
    std::string all = kLog;
    for (const Case& c : cases) {
        std::ofstream(Path("app.log"), std::ios::app) << c.appended;
        all += std::string(c.appended, std::strlen(c.appended) - 1) + "\r\n";
        Lines().FollowNow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->Label9->Caption() == c.counts; }, 5000))
            << c.appended << ": " << form->Label9->Caption();
        EXPECT_EQ(Memo().ShownText().Copy(), c.shown) << c.appended;
        EXPECT_EQ(Memo().CursorListLine(), 4U) << c.appended;
    }
    Memo().RemoveFilters();
    EXPECT_EQ(Lines().Text(), all);
    EXPECT_EQ(Memo().ShownText().Copy(), all);
    EXPECT_EQ(form->Label9->Caption(), "9");
    EXPECT_EQ(Memo().CursorListLine(), 4U);
}

// A log of records with and without ERROR, some with a continuation line,
// and what "error" keeps of it.
struct IndexedLog {
    std::string bytes;
    std::string errors;  // CR LF
    std::size_t lines = 0;
    std::size_t kept = 0;
};
IndexedLog ErrorLog(int records) {
    IndexedLog log;
    for (int i = 0; i < records; ++i) {
        const bool error = i % 5 == 0;
        std::string record = std::to_string(1266822000 + i) + (error ? " ERROR failed" : " INFO fine") + "\r\n";
        if (i % 7 == 0) record += "  at frame\r\n";
        const std::size_t lines = i % 7 == 0 ? 2 : 1;
        log.lines += lines;
        if (error) {
            log.errors += record;
            log.kept += lines;
        }
        std::string plain = record;
        std::erase(plain, '\r');
        log.bytes += plain;
    }
    return log;
}

class FilterWhileIndexingTest : public FilterTest {
protected:
    // Opens `bytes` read slowly, and adds "error" while the index is built.
    void StartFilterWhileIndexing(const std::string& bytes) {
        toolkit::FileLoading::SetReadSizeForTests(8);
        prompter.dialogAnswers.push_back(WriteFile("big.log", bytes));
        Click(form->Button4);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Lines().Count() > 20000 || !Lines().Loading(); }, 20000));
        ASSERT_TRUE(Lines().Loading()) << "indexed before the filter: the test needs a slower read";
        toolkit::TMemoFilterBar* bar = OpenBar();
        QTest::keyClicks(bar->Needle(), QStringLiteral("error"));
        QTest::keyClick(bar->Needle(), Qt::Key_Return);
        ASSERT_TRUE(Memo().FilterRunning());
        // The kept lines show while the index is still built.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Memo().Filtered() && Memo().ShownLineCount() > 1000; }, 20000));
        ASSERT_TRUE(Lines().Loading());
        ASSERT_TRUE(Memo().FilterRunning());
    }
    void EndIndexing() {
        toolkit::FileLoading::SetReadSizeForTests(0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Lines().Loading() && !Memo().FilterRunning(); }, 60000));
    }
    void TearDown() override {
        toolkit::FileLoading::SetReadSizeForTests(0);
        FilterTest::TearDown();
    }
};

// The filter runs over the part indexed and goes on as the index grows: at
// the end the list shows what filtering the whole file shows.
TEST_F(FilterWhileIndexingTest, AFilterAddedWhileIndexingEndsAsOneOverTheWholeFile) {
    const IndexedLog log = ErrorLog(300000);
    StartFilterWhileIndexing(log.bytes);
    EndIndexing();
    EXPECT_TRUE(Memo().Filtered());
    EXPECT_TRUE(Memo().ShownText().Copy() == log.errors);
    EXPECT_EQ(form->Label9->Caption(), std::to_string(log.kept) + " / " + std::to_string(log.lines));
    EXPECT_EQ(form->ProgressBar1->Max(), static_cast<std::int32_t>(log.lines)) << "the bar as the load left it";
    Memo().RemoveFilters();
    EXPECT_EQ(Memo().ShownText().LineCount(), log.lines);
}

// Escape cancels a run while the index is built: what showed before comes
// back (the whole list, or the filter on before, which goes on as the index
// grows) and the index goes on to its end.
TEST_F(FilterWhileIndexingTest, EscapeCancelsARunWhileIndexingAndWhatShowedBeforeComesBack) {
    const IndexedLog log = ErrorLog(300000);
    struct Case {
        const char* what;
        const char* second;  // a filter added after "error"; none: "error" is cancelled
    };
    const Case cases[] = {{"the filter added first", nullptr}, {"a second filter", "frame"}};
    for (const Case& c : cases) {
        StartFilterWhileIndexing(log.bytes);
        if (c.second != nullptr) {
            QTest::keyClicks(Memo().FilterBar()->Needle(), QString::fromUtf8(c.second));
            QTest::keyClick(Memo().FilterBar()->Needle(), Qt::Key_Return);
            // Its own kept lines show: the third is record 35's, the first with ERROR and a frame.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return Memo().ShownLineCount() > 2 &&
                           Memo().ShownText().Piece(toolkit::LineNumber(2)) == "1266822035 ERROR failed";
                },
                20000))
                << c.what;
            ASSERT_TRUE(Lines().Loading()) << c.what;
        }
        QTest::keyClick(Memo().FilterBar()->Needle(), Qt::Key_Escape);
        EXPECT_EQ(Memo().Filters().size(), c.second != nullptr ? 1U : 0U) << c.what;
        EXPECT_EQ(Memo().Filtered(), c.second != nullptr) << c.what;
        EndIndexing();
        if (c.second != nullptr) {
            EXPECT_TRUE(Memo().ShownText().Copy() == log.errors) << c.what;
            EXPECT_EQ(form->Label9->Caption(), std::to_string(log.kept) + " / " + std::to_string(log.lines));
        } else {
            EXPECT_EQ(Memo().ShownText().LineCount(), log.lines) << c.what;
            EXPECT_EQ(form->Label9->Caption(), std::to_string(log.lines)) << c.what;
        }
        Click(form->Button6);
    }
}

TEST_F(FilterTest, EscapeCancelsALongRunAndLeavesWhatWasShown) {
    std::string log;
    for (int i = 0; i < 600000; ++i) log += std::to_string(1266822000 + i) + " INFO line\r\n";
    LoadLog(log);
    AddTextFilter("1266822");  // every line: shown whole
    ASSERT_TRUE(Memo().Filtered());
    const std::size_t shown = Memo().ShownLineCount();
    toolkit::TMemoFilterBar* bar = OpenBar();
    QTest::keyClicks(bar->Needle(), QStringLiteral("no such"));
    QTest::keyClick(bar->Needle(), Qt::Key_Return);
    // Pressed at once: the run over 600000 lines has not ended.
    if (Memo().FilterRunning()) {
        QTest::keyClick(bar->Needle(), Qt::Key_Escape);
        EXPECT_FALSE(Memo().FilterRunning());
        EXPECT_EQ(Memo().Filters().size(), 1U) << "the cancelled filter is taken off";
        EXPECT_EQ(Memo().ShownLineCount(), shown);
        EXPECT_EQ(form->ProgressBar1->Max(), 600000);
    } else {
        GTEST_SKIP() << "the run ended before Escape";
    }
}

}  // namespace
}  // namespace tavrolin::ui
