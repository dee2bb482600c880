// What the window does when files, the disk or the user's input go wrong:
// every failure ends in its message box, and nothing of the user's is lost.

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocale>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"
#include "writer_process.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;
using tavrolin::testing::Box;

class FaultsTest : public ListCommandsTest {
protected:
    // Loads `path` and expects its open error, the reason below it, with
    // nothing changed.
    void ExpectLoadRefused(const std::string& path, const std::string& reason) {
        prompter.boxes.clear();
        Load(path);
        EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Cannot open file " + path + ".\n\n" + reason)}) << path;
        EXPECT_EQ(Lines().Text(), kInitialText) << path;
        EXPECT_EQ(form->Label9->Caption(), "100") << path;
        EXPECT_EQ(form->ProgressBar1->Max(), 100) << path;
    }
};

TEST_F(FaultsTest, AFolderIsNotLoaded) { ExpectLoadRefused(dir, "It is a folder."); }

// The message is the same in every language; the reason below it is in the user's.
TEST_F(FaultsTest, WhyAFileCannotBeOpenedIsToldInTheUsersLanguage) {
    const std::string file = WriteFile("plain.log", "1266822000\n");
    const struct {
        const char* locale;
        std::string path;
        std::string reason;
    } cases[] = {
        {"en_US", Path("missing.log"), "No such file or directory."},
        {"zh_CN", Path("missing.log"), "没有这个文件或目录。"},
        {"zh_CN", dir, "这是一个文件夹。"},
        {"en_US", file + "/inside.log", "A part of the path is not a folder."},
        {"zh_CN", file + "/inside.log", "路径中有一部分不是文件夹。"},
    };
    struct Restore {
        ~Restore() { Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    for (const auto& c : cases) {
        Application->SetLanguage(QLocale(QString::fromLatin1(c.locale)));
        ExpectLoadRefused(c.path, c.reason);
    }
}

TEST_F(FaultsTest, AFileAnotherProcessWritesIsNotLoadedUntilItIsClosed) {
    const std::string path = WriteFile("busy.log", "1234567890 busy\n");
    if (!tavrolin::testing::LeasesWork(path)) GTEST_SKIP() << "this file system or user cannot take file leases";
    tavrolin::testing::WriterProcess writer(path);
    ASSERT_TRUE(writer.Opened());
    ExpectLoadRefused(path, "Another program has it open for writing; it loads once that program closes it.");
    writer.Release();
    prompter.boxes.clear();
    Load(path);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_EQ(Lines().Text(), "1234567890 busy\r\n");
}

TEST_F(FaultsTest, AFileWithoutReadPermissionIsNotLoaded) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads any file; the core's tests check this as another user";
    const std::string path = WriteFile("secret.log", "1234567890\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    ExpectLoadRefused(path, "Permission denied.");
}

// One line of 100 MB, with multi-byte characters, bytes that are not UTF-8
// and tabs in it: it loads, its end comes into view, it takes typing, and the
// batch and the save keep every byte.
TEST_F(FaultsTest, AHundredMegabyteLineIsUsableLikeAnyOther) {
    constexpr std::size_t kSize = std::size_t{100} << 20;
    const std::string pattern = "log \xE4\xB8\xAD\xE6\x96\x87 \xFF\tpart ";
    {
        std::string line = "1266822000 ";
        while (line.size() < kSize) line += pattern;
        WriteFile("one-line.log", line);
    }
    Load(Path("one-line.log"));
    ASSERT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_EQ(form->Label9->Caption(), "1");
    ASSERT_EQ(Lines().Count(), 1u);
    const std::size_t size = Lines().Line(0).size();
    EXPECT_GE(size, kSize);

    toolkit::TMemo* memo = form->Memo1;
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_End);
    EXPECT_EQ(memo->CursorPosition(), size);
    QScrollBar* across = memo->horizontalScrollBar();
    const auto cursorInView = [&] {
        const QRect cursor = memo->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return memo->viewport()->geometry().contains(cursor);
    };
    EXPECT_GT(across->value(), 0);
    EXPECT_TRUE(cursorInView()) << "the end of the line is in view";
    memo->viewport()->repaint();
    QTest::keyClicks(memo, "end");
    QTest::keyClick(memo, Qt::Key_Home);
    EXPECT_EQ(across->value(), 0);
    EXPECT_TRUE(cursorInView());
    memo->viewport()->repaint();

    prompter.boxes.clear();
    Click(form->Button3);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    const std::string_view converted = Lines().Line(0);
    ASSERT_EQ(converted.size(), size + 9 + 3);
    EXPECT_EQ(converted.substr(0, 20), "2010-02-22 15:00:00 ");
    EXPECT_EQ(converted.substr(20, pattern.size()), pattern);
    EXPECT_EQ(converted.substr(converted.size() - 3), "end");

    Save(Path("saved.log"));
    EXPECT_EQ(prompter.boxes.back(), kSaved);
    EXPECT_TRUE(ReadAll(Path("saved.log")) == Lines().Text()) << "the saved file differs from the list";
}

// A small file system that fills up: needs root and a kernel that lets this
// process mount tmpfs.
class FullDiskTest : public FaultsTest {
protected:
    void SetUp() override {
        FaultsTest::SetUp();
        disk = Path("disk");
        std::filesystem::create_directory(disk);
        if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
        if (mount("tavrolin-test", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "this machine does not let the test mount tmpfs";
        }
        mounted = true;
    }
    void TearDown() override {
        if (mounted) umount(disk.c_str());
        FaultsTest::TearDown();
    }
    std::string disk;
    bool mounted = false;
};

TEST_F(FullDiskTest, SavingOntoAFullDiskKeepsTheOldFile) {
    const std::string target = disk + "/list.log";
    std::ofstream(target, std::ios::binary) << "the user's old file\r\n";
    std::string big;
    for (int i = 0; i < 4000; ++i) big += "1266822000 a line that does not fit on the small disk\r\n";
    Lines().SetText(big);
    prompter.boxes.clear();
    Save(target);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Stream write error.")});
    EXPECT_EQ(ReadAll(target), "the user's old file\r\n");
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"list.log"});  // no temporary file left
    EXPECT_EQ(Lines().Text(), big);
}

// Heap in use, from the allocator's own count.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Growth of the heap over `repeat` runs of `step`, after `warmUp` runs that
// fill whatever caches and pools there are: the smaller of two such rounds in
// a row. A leak grows the heap in every round; what a busy machine leaves
// pending for a moment (a timer's event, a paint not yet taken) shows in one.
template <typename Step>
long HeapGrowth(int warmUp, int repeat, Step step) {
    int i = 0;
    for (; i < warmUp; ++i) step(i);
    long smallest = 0;
    for (int round = 0; round < 2; ++round) {
        const std::size_t before = HeapInUse();
        for (int n = 0; n < repeat; ++n, ++i) step(i);
        const long growth = static_cast<long>(HeapInUse()) - static_cast<long>(before);
        smallest = round == 0 ? growth : std::min(smallest, growth);
    }
    return smallest;
}

TEST_F(FaultsTest, RepeatedConversionsDoNotGrowMemory) {
    const long growth = HeapGrowth(1000, 10000, [&](int i) {
        // Every tenth input is refused, so the error display runs too.
        form->Edit6->SetText(i % 10 == 0 ? "not a number" : std::to_string(1266822000 + i));
        Click(form->Button1);  // through the mouse events, as a user does
        form->Edit7->SetText(i % 10 == 0 ? "2010-02-30" : "2010-02-22 15:00:" + std::to_string(10 + i % 50));
        Click(form->Button2);
        prompter.boxes.clear();
        QCoreApplication::processEvents();  // as the event loop does between clicks
    });
    EXPECT_LT(growth, 64 * 1024) << "bytes";
}

TEST_F(FaultsTest, RepeatedBatchesDoNotGrowMemory) {
    const long growth = HeapGrowth(500, 500, [&](int) {
        // A fresh history each time: what is measured is the batch, not the
        // undo steps the list keeps on purpose.
        Lines().SetText(kInitialText, toolkit::TEditHistory::Fresh);
        form->Button3->click();
        prompter.boxes.clear();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(Lines().Text(), kConvertedText);
    // A leak of even a few hundred bytes a batch shows.
    EXPECT_LT(growth, 64 * 1024) << "bytes";
}

}  // namespace
}  // namespace tavrolin::ui
