// The loaded file changed by another program while the list shows it, and
// following its end: real files in a scratch folder, the window's boxes
// answered by a double.

#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "list_fixture.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/file_loading.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;

// A log of a little over 2 MiB, so that a change past its first MiB leaves
// lines before it that can be kept.
std::string LargeLog() {
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{5} << 19); ++i)
        bytes += std::to_string(1266822000 + i) + " a line of the application's log\n";
    return bytes;
}

// The lines of the LF text `bytes`, as the list holds them, that end before
// the line holding the file offset `at`.
std::string CrLfLinesBefore(const std::string& bytes, std::size_t at) {
    std::string kept;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start) + 1;
        if (end > at) break;
        kept += bytes.substr(start, end - 1 - start) + "\r\n";
        start = end;
    }
    return kept;
}

void Overwrite(const std::string& path, std::size_t at, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// A write that first writes over the start of `gWrittenOver`, once: another
// program changing the loaded file while a save reads it.
std::string gWrittenOver;
ssize_t WriteOverTheLoadedFileFirst(int fd, const void* bytes, std::size_t size) {
    if (!gWrittenOver.empty()) {
        std::fstream(gWrittenOver, std::ios::in | std::ios::out | std::ios::binary) << "9";
        gWrittenOver.clear();
    }
    return ::write(fd, bytes, size);
}

class FileWatchTest : public ListCommandsTest {
protected:
    // Runs the event loop until `done` or a generous while has passed.
    static bool WaitFor(const std::function<bool()>& done) { return QTest::qWaitFor(done, 5000); }
    Box ChangedBox(const std::string& path) const {
        return {"The file " + path +
                    " was changed by another program. The list keeps the lines that are still as they were "
                    "loaded; the lines after them were dropped. Load the file again?",
                "File Changed", toolkit::MB_YESNO | toolkit::MB_ICONQUESTION};
    }
    std::string Shown() { return Lines().Text(); }
    void Follow() { QTest::keyClick(form->Memo1, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier); }
};

TEST_F(FileWatchTest, TheFileChangedUnderTheListIsToldOnceAndOnlyLinesStillAsLoadedStay) {
    const std::string bytes = LargeLog();
    const std::size_t mib = std::size_t{1} << 20;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;
        bool told;
        std::string shown;  // the list afterwards
    } const cases[] = {
        {"lines appended", [](const std::string& p) { std::ofstream(p, std::ios::app) << "1266899999 more\n"; }, false,
         ToCrLf(bytes)},
        {"renamed", [](const std::string& p) { std::filesystem::rename(p, p + ".1"); }, false, ToCrLf(bytes)},
        {"deleted", [](const std::string& p) { std::filesystem::remove(p); }, false, ToCrLf(bytes)},
        {"renamed and made again",
         [](const std::string& p) {
             std::filesystem::rename(p, p + ".1");
             std::ofstream(p) << "other\n";
         },
         false, ToCrLf(bytes)},
        // Cut inside its second MiB: that MiB cannot be told from new bytes.
        {"truncated", [&](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), mib + mib / 2), 0); }, true,
         CrLfLinesBefore(bytes, mib)},
        {"copied and truncated, then written again",
         [](const std::string& p) {
             ASSERT_EQ(truncate(p.c_str(), 0), 0);
             std::ofstream(p, std::ios::app) << "1266900000 after the rotation\n";
         },
         true, ""},
        {"written over in place", [&](const std::string& p) { Overwrite(p, mib, "XXXXXXXXXX"); }, true,
         CrLfLinesBefore(bytes, mib)},
        {"written over in place at the start", [](const std::string& p) { Overwrite(p, 0, "2"); }, true, ""},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFile("app.log", bytes);
        prompter.boxes.clear();
        Load(path);
        ASSERT_EQ(prompter.boxes, std::vector<Box>{kLoaded}) << c.what;
        prompter.boxes.clear();
        c.change(path);
        form->CheckListFile();
        form->CheckListFile();  // the same change: not told again
        EXPECT_EQ(prompter.boxes, c.told ? std::vector<Box>{ChangedBox(path)} : std::vector<Box>{}) << c.what;
        EXPECT_TRUE(Shown() == c.shown) << c.what << ": " << Shown().size() << " bytes shown, " << c.shown.size()
                                        << " expected";
        EXPECT_EQ(form->Label9->Caption(), std::to_string(Lines().Count())) << c.what;
        // Lines lost so are no edit: closing asks nothing.
        EXPECT_FALSE(Lines().Changed()) << c.what;
        std::filesystem::remove(path);
        std::filesystem::remove(path + ".1");
    }
}

// A cut while the file is indexed: the load ends at the cut's block with the
// box (not 加载文件完毕), the bar as before the load and the count of the
// lines kept, those wholly before that block.
TEST_F(FileWatchTest, ACutDuringTheIndexingEndsTheLoadWithTheBox) {
    std::string bytes;
    while (bytes.size() < (std::size_t{4} << 20)) bytes += "1266822000 a line of the log being indexed\n";
    const std::string path = WriteFile("app.log", bytes);
    struct Restore {
        ~Restore() { toolkit::FileLoading::SetReadSizeForTests(0); }
    } restore;
    toolkit::FileLoading::SetReadSizeForTests(8);
    form->ProgressBar1->SetMax(100);
    form->ProgressBar1->SetPosition(40);
    prompter.boxes.clear();
    prompter.boxAnswers.push_back(toolkit::IDNO);
    prompter.dialogAnswers.push_back(path);
    Click(form->Button4);
    ASSERT_TRUE(Lines().Loading());
    const std::size_t cut = (std::size_t{5} << 19) + 7;  // inside the third MiB
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    form->CheckListFile();
    ASSERT_TRUE(WaitFor([&] { return !Lines().Loading() && !prompter.boxes.empty(); }));
    EXPECT_EQ(prompter.boxes, std::vector<Box>{ChangedBox(path)});
    EXPECT_TRUE(Shown() == CrLfLinesBefore(bytes, std::size_t{2} << 20));
    EXPECT_EQ(form->Label9->Caption(), std::to_string(Lines().Count()));
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->ProgressBar1->Position(), 40);
    EXPECT_FALSE(Lines().Changed());
}

TEST_F(FileWatchTest, TheCheckRunsOnItsOwnAndYesLoadsTheFileAgain) {
    const std::string path = WriteFile("app.log", "1266822000 first\n1266822001 second\n");
    Load(path);
    prompter.boxes.clear();
    prompter.boxAnswers = {toolkit::IDYES};
    std::ofstream(path, std::ios::trunc) << "1266833333 rewritten\n";
    ASSERT_TRUE(WaitFor([&] { return prompter.boxes.size() >= 2; }));
    EXPECT_EQ(prompter.boxes, (std::vector<Box>{ChangedBox(path), kLoaded}));
    EXPECT_EQ(Shown(), "1266833333 rewritten\r\n");
    // Nothing more is told while the file stays as reloaded.
    QTest::qWait(1200);
    EXPECT_EQ(prompter.boxes.size(), 2u);
}

// A second change found while the box about the first is open is told
// after it, not lost.
TEST_F(FileWatchTest, AChangeFoundWhileTheBoxIsOpenIsToldAfterIt) {
    const std::string bytes = LargeLog();
    const std::string path = WriteFile("app.log", bytes);
    Load(path);
    prompter.boxes.clear();
    bool cutAgain = false;
    prompter.whileBoxOpen = [&] {
        if (cutAgain) return;
        cutAgain = true;
        ASSERT_EQ(truncate(path.c_str(), 0), 0);
        QTest::qWait(1500);  // the check runs on its own meanwhile
    };
    prompter.boxAnswers = {toolkit::IDNO, toolkit::IDNO};
    ASSERT_EQ(truncate(path.c_str(), 3 << 19), 0);
    form->CheckListFile();
    EXPECT_EQ(prompter.boxes, (std::vector<Box>{ChangedBox(path), ChangedBox(path)}));
    EXPECT_EQ(Shown(), "");
}

TEST_F(FileWatchTest, AnEditedListKeepsItsEditsAndStaysChangedWhenTheFileIsCut) {
    const std::string bytes = LargeLog();
    const std::string path = WriteFile("app.log", bytes);
    Load(path);
    form->Memo1->SetCursorPosition(0);
    form->Memo1->InsertText("typed ");
    ASSERT_TRUE(Lines().Changed());
    ASSERT_EQ(truncate(path.c_str(), 3 << 19), 0);
    form->CheckListFile();
    EXPECT_EQ(Shown(), "typed " + CrLfLinesBefore(bytes, std::size_t{1} << 20));
    EXPECT_TRUE(Lines().Changed());
}

TEST_F(FileWatchTest, ASaveAfterTheFileChangedWritesOnlyTheLinesKept) {
    const std::string bytes = LargeLog();
    const std::size_t mib = std::size_t{1} << 20;
    struct Case {
        const char* what;
        bool overItself;
    } const cases[] = {{"over the changed file", true}, {"to another file", false}};
    for (const Case& c : cases) {
        const std::string path = WriteFile("app.log", bytes);
        Load(path);
        prompter.boxes.clear();
        Overwrite(path, mib, "XXXXXXXXXX");
        const std::string target = c.overItself ? path : Path("saved.log");
        prompter.boxAnswers = {toolkit::IDNO};
        Save(target);
        EXPECT_EQ(prompter.boxes, (std::vector<Box>{ChangedBox(path), kSaved})) << c.what;
        EXPECT_TRUE(ReadAll(target) == CrLfLinesBefore(bytes, mib)) << c.what;
        std::filesystem::remove(target);
    }
}

TEST_F(FileWatchTest, ASaveDuringWhichTheFileChangesWritesNothing) {
    const std::string path = WriteFile("app.log", "1266822000 a\n1266822001 b\n");
    Load(path);
    prompter.boxes.clear();
    gWrittenOver = path;
    detail::SetWriteFunction(&WriteOverTheLoadedFileFirst);
    Save(Path("out.log"));
    detail::SetWriteFunction(nullptr);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("The file " + path +
                                                        " was changed by another program while it was being read. "
                                                        "Nothing was done.")});
    EXPECT_FALSE(std::filesystem::exists(Path("out.log")));
}

// A batch replaced the list: the loaded file is read only by the undo
// history, which a change of the file takes; the list itself loses nothing.
TEST_F(FileWatchTest, AFileOnlyTheHistoryReadsChangesNoLineAndAsksNothing) {
    const std::string path = WriteFile("app.log", "1266822000 a\n");
    Load(path);
    Click(form->Button3);
    ASSERT_TRUE(form->Memo1->IsUndoAvailable());
    prompter.boxes.clear();
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    form->CheckListFile();
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Shown(), "2010-02-22 15:00:00 a\r\n");
    EXPECT_FALSE(form->Memo1->IsUndoAvailable());
}

TEST_F(FileWatchTest, FollowingShowsAppendedLinesAsTheyAreWithoutMakingTheListChanged) {
    const std::string path = WriteFile("app.log", "1266822000 loaded\n");
    Load(path);
    prompter.boxes.clear();
    Follow();
    ASSERT_TRUE(Lines().Following());
    std::ofstream(path, std::ios::app) << "1266822001 one\n1266822002 two";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 2; }));
    EXPECT_EQ(Shown(), "1266822000 loaded\r\n1266822001 one\r\n");  // "two" waits for its break
    std::ofstream(path, std::ios::app) << " and more\r\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 3; }));
    EXPECT_EQ(Shown(), "1266822000 loaded\r\n1266822001 one\r\n1266822002 two and more\r\n");
    EXPECT_EQ(form->Label9->Caption(), "3");
    EXPECT_FALSE(Lines().Changed());
    EXPECT_TRUE(prompter.boxes.empty());
    // Off again: nothing more arrives.
    Follow();
    EXPECT_FALSE(Lines().Following());
    std::ofstream(path, std::ios::app) << "1266822003 unseen\n";
    QTest::qWait(600);
    EXPECT_EQ(Lines().Count(), 3u);
}

TEST_F(FileWatchTest, AfterABatchArrivingLinesAreConvertedByTheSameRule) {
    const std::string path = WriteFile("app.log", "1266822000 loaded\n");
    Load(path);
    Click(form->Button3);
    Lines().MarkUnchanged();
    prompter.boxes.clear();
    Follow();
    // A converted line, a hexadecimal head that passes through, a line with no head.
    std::ofstream(path, std::ios::app) << "1266822001|a\n0xDEADBEEF b\nplain\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 4; }));
    EXPECT_EQ(Shown(), "2010-02-22 15:00:00 loaded\r\n2010-02-22 15:00:01|a\r\n0xDEADBEEF b\r\nplain\r\n");
    EXPECT_TRUE(prompter.boxes.empty());
    // The list now holds what the file does not.
    EXPECT_TRUE(Lines().Changed());
}

// Another rule chosen after the batch: the lines that arrive are still
// converted as the batch converted.
TEST_F(FileWatchTest, ArrivingLinesKeepTheRuleOfTheBatchWhenAnotherIsChosen) {
    const std::string path = WriteFile("app.log", "1266822000|loaded\n");
    Load(path);
    Click(form->Button3);
    {
        std::unique_ptr<QMenu> menu(form->Memo1->CreateContextMenu());
        for (const char* name : {"stampsHead", "stampsAnnotate"}) {
            QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
            ASSERT_NE(action, nullptr) << name;
            action->trigger();
        }
    }
    Follow();
    std::ofstream(path, std::ios::app) << "1266822001|arrived\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 2; }));
    EXPECT_EQ(Shown(), "2010-02-22 15:00:00|loaded\r\n2010-02-22 15:00:01|arrived\r\n");
}

// A copytruncate while following, as logrotate does it: the box says what
// stayed, the lines shown stay, and the new lines follow, as tail -F shows
// them; 否 keeps it so.
TEST_F(FileWatchTest, FollowingACopytruncateKeepsTheLinesShownAndSaysSo) {
    const std::string path = WriteFile("app.log", "1266822000 loaded\n");
    Load(path);
    Follow();
    std::ofstream(path, std::ios::app) << "1266822001 arrived\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 2; }));
    prompter.boxes.clear();
    prompter.boxAnswers.push_back(toolkit::IDNO);
    std::filesystem::copy_file(path, path + ".1");
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    std::ofstream(path, std::ios::app) << "1266822002 after the rotation\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 3; }));
    const Box told{"The file " + path +
                       " was cut shorter while the list followed it. The list keeps its last 2 lines shown, from a "
                       "copy of the last 8 MiB; the lines written to it from now on follow. Load the file again?",
                   "File Changed", toolkit::MB_YESNO | toolkit::MB_ICONQUESTION};
    EXPECT_EQ(prompter.boxes, std::vector<Box>{told});
    EXPECT_EQ(Shown(), "1266822000 loaded\r\n1266822001 arrived\r\n1266822002 after the rotation\r\n");
    EXPECT_EQ(form->Label9->Caption(), "3");
    EXPECT_FALSE(Lines().Changed());
    form->CheckListFile();
    EXPECT_EQ(prompter.boxes.size(), 1u);
}

TEST_F(FileWatchTest, FollowingGoesOnByNameAfterARotationByRename) {
    const std::string path = WriteFile("app.log", "1266822000 loaded\n");
    Load(path);
    Follow();
    std::ofstream(path, std::ios::app) << "1266822001 last of the old file\n";
    std::filesystem::rename(path, path + ".1");
    std::ofstream(path) << "1266822002 first of the new file\n";
    ASSERT_TRUE(WaitFor([&] { return Lines().Count() == 3; }));
    EXPECT_EQ(Shown(), "1266822000 loaded\r\n1266822001 last of the old file\r\n1266822002 first of the new file\r\n");
    // The list's own file was renamed, not changed: no box.
    form->CheckListFile();
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
}

TEST_F(FileWatchTest, TheViewFollowsTheEndOnlyWhenItShowedTheEnd) {
    std::string bytes;
    for (int i = 0; i < 200; ++i) bytes += std::to_string(1266822000 + i) + "\n";
    const std::string path = WriteFile("app.log", bytes);
    Load(path);
    QScrollBar* bar = form->Memo1->verticalScrollBar();
    Follow();
    struct Case {
        const char* what;
        bool atEnd;
    } const cases[] = {{"at the end", true}, {"at the top", false}};
    for (const Case& c : cases) {
        bar->setValue(c.atEnd ? bar->maximum() : 0);
        const std::size_t before = Lines().Count();
        std::ofstream(path, std::ios::app) << "1266899999 arrived\n";
        ASSERT_TRUE(WaitFor([&] { return Lines().Count() == before + 1; })) << c.what;
        EXPECT_EQ(bar->value(), c.atEnd ? bar->maximum() : 0) << c.what;
        EXPECT_GT(bar->maximum(), 0) << c.what;
    }
}

TEST_F(FileWatchTest, TheContextMenuOffersFollowingOnceAFileIsLoaded) {
    const auto followAction = [&] {
        std::unique_ptr<QMenu> menu(form->Memo1->CreateContextMenu());
        QAction* action = menu->findChild<QAction*>(QStringLiteral("follow"));
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action != nullptr && action->isCheckable());
        EXPECT_EQ(action != nullptr ? action->text() : QString(), QStringLiteral("Follow End of File"));
        return std::make_pair(action != nullptr && action->isEnabled(), std::move(menu));
    };
    EXPECT_FALSE(followAction().first);  // the starting text is no file
    Load(WriteFile("app.log", "a\n"));
    auto [enabled, menu] = followAction();
    EXPECT_TRUE(enabled);
    menu->findChild<QAction*>(QStringLiteral("follow"))->trigger();
    EXPECT_TRUE(Lines().Following());
    EXPECT_TRUE(followAction().second->findChild<QAction*>(QStringLiteral("follow"))->isChecked());
    Click(form->Button6);  // cleared: no file to follow
    EXPECT_FALSE(Lines().Following());
    EXPECT_FALSE(followAction().first);
}

}  // namespace
}  // namespace tavrolin::ui
