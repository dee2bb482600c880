// What the window does when files, the disk or the user's input go wrong:
// every failure ends in its message box, and nothing of the user's is lost.

#include <algorithm>
#include <fcntl.h>
#include <malloc.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLocale>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "list_fixture.h"
#include "tavrolin/output_file.h"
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
    // The message is the list's own; the reason below it, in the user's language.
    EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Stream write error.\n\nThe disk is full.")});
    EXPECT_EQ(ReadAll(target), "the user's old file\r\n");
    {
        struct Restore {
            ~Restore() { Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
        } restore;
        Application->SetLanguage(QLocale(QStringLiteral("zh_CN")));
        prompter.boxes.clear();
        Save(target);
        EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Stream write error.\n\n磁盘已满。")});
    }
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(disk)) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"list.log"});  // no temporary file left
    EXPECT_EQ(Lines().Text(), big);
}

// A save onto a file system mounted read-only: the list's message, and why.
TEST_F(FullDiskTest, SavingOntoAReadOnlyFileSystemSaysWhy) {
    const std::string target = disk + "/list.log";
    ASSERT_EQ(mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    Lines().SetText("1266822000 a line\r\n");
    prompter.boxes.clear();
    Save(target);
    EXPECT_EQ(prompter.boxes,
              std::vector<Box>{ErrorBox("Cannot create file " + target + ".\n\nThe file system is read-only.")});
}

// A file an earlier run left half written in place (it was killed): the
// window puts its old bytes back as it starts, and says so.
TEST_F(FaultsTest, TheWindowPutsBackAFileAnEarlierRunLeftHalfWritten) {
    const std::string state = Path("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string target = WriteFile("list.log", "the old list\r\n");
    ASSERT_EQ(link(target.c_str(), Path("alias.log").c_str()), 0);
    const pid_t child = fork();
    if (child == 0) {
        OutputFile file(target);
        file.Write("half of a new");
        raise(SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(ReadAll(target), "half of a new\n");  // torn: new bytes over the old
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const std::string journal = state + "/tavrolin/unfinished-writes/" + std::to_string(st.st_dev) + "-" +
                                std::to_string(st.st_ino) + ".journal";
    prompter.boxes.clear();
    form->TellRecoveredWrites();
    unsetenv("XDG_STATE_HOME");
    const Box told{"The file " + target +
                       " was left half written by a run that did not finish. Its old bytes have been put back, "
                       "from " +
                       journal + ".",
                   "Unfinished Write", toolkit::MB_OK};
    EXPECT_EQ(prompter.boxes, std::vector<Box>{told});
    EXPECT_EQ(ReadAll(target), "the old list\r\n");
    EXPECT_EQ(ReadAll(Path("alias.log")), "the old list\r\n");
}

// The file on a failing disk, by its inode: its writes fail with EIO after
// its first 4096 bytes, and every write back of its old bytes fails.
ino_t gFailingInode = 0;

bool OnFailingDisk(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && st.st_ino == gFailingInode;
}

ssize_t InputOutputErrorAfter4096(int fd, const void* bytes, std::size_t size) {
    static std::size_t written = 0;
    if (!OnFailingDisk(fd)) return ::write(fd, bytes, size);
    if (written >= 4096) {
        written = 0;
        errno = EIO;
        return -1;
    }
    const std::size_t now = std::min(size, 4096 - written);
    written += now;
    return ::write(fd, bytes, now);
}

ssize_t InputOutputError(int fd, const void* bytes, std::size_t size, off_t at) {
    if (!OnFailingDisk(fd)) return ::pwrite(fd, bytes, size, at);
    errno = EIO;
    return -1;
}

// A disk that fails part way through a save in place, and then refuses the
// old bytes too: the box says why, and where the old bytes are kept; the
// next start puts them back.
TEST_F(FaultsTest, ASaveInPlaceOnAFailingDiskSaysWhereTheOldBytesAreKept) {
    const std::string state = Path("state");
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    const std::string old(10000, 'o');
    const std::string target = WriteFile("list.log", old);
    ASSERT_EQ(link(target.c_str(), Path("alias.log").c_str()), 0);
    std::string big;
    for (int i = 0; i < 1000; ++i) big += "1266822000 a line of the list\r\n";
    Lines().SetText(big);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    gFailingInode = st.st_ino;
    const std::string journal = state + "/tavrolin/unfinished-writes/" + std::to_string(st.st_dev) + "-" +
                                std::to_string(st.st_ino) + ".journal";
    prompter.boxes.clear();
    detail::SetWriteFunction(&InputOutputErrorAfter4096);
    detail::SetPositionedWriteFunction(&InputOutputError);
    Save(target);
    detail::SetWriteFunction(nullptr);
    detail::SetPositionedWriteFunction(nullptr);
    EXPECT_EQ(prompter.boxes,
              std::vector<Box>{ErrorBox("Stream write error.\n\nThe disk reported an input/output error.\n\nThe file " +
                                        target +
                                        " was left half written by a run that did not finish. Its old bytes "
                                        "are kept in " +
                                        journal + ", and could not be put back: Input/output error")});
    EXPECT_TRUE(ReadAll(target) != old) << "the old bytes went back on a disk that refuses them";
    prompter.boxes.clear();
    form->TellRecoveredWrites();  // as the next start does
    unsetenv("XDG_STATE_HOME");
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(ReadAll(Path("alias.log")), old);
}

// Saving over the file the list was loaded from, after another program
// changed what is at its name: the question says what would be lost, and
// only "Yes" saves.
TEST_F(FaultsTest, SavingOverALoadedFileThatChangedSinceAsksFirst) {
    const std::string loaded = "1266822000 the first line\r\n";
    const unsigned question = toolkit::MB_YESNO | toolkit::MB_ICONQUESTION;
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> change;       // by another program, after the load
        std::function<std::string(const std::string& path)> text;  // of the question; empty: none
    };
    const Case cases[] = {
        {"unchanged", [](const std::string&) {}, [](const std::string&) { return std::string(); }},
        {"appended to",
         [](const std::string& path) { std::ofstream(path, std::ios::app | std::ios::binary) << "appended\r\n"; },
         [](const std::string& path) {
             return "Another program has added 10 bytes to the file " + path +
                    " since it was loaded. Saving the list over it drops them. Save anyway?";
         }},
        {"replaced by another file",
         [](const std::string& path) {
             std::filesystem::remove(path);
             std::ofstream(path, std::ios::binary) << "new";
         },
         [](const std::string& path) {
             return "The file " + path +
                    " is no longer the file that was loaded: another file of 3 bytes has its name now. Saving the "
                    "list replaces that file. Save anyway?";
         }},
        {"now a link to another file",
         [this](const std::string& path) {
             std::filesystem::remove(path);
             std::ofstream(Path("elsewhere.log"), std::ios::binary) << "someone else's file";
             std::filesystem::create_symlink(Path("elsewhere.log"), path);
         },
         [this](const std::string& path) {
             return "The name " + path + " is now a symbolic link to " + Path("elsewhere.log") +
                    ", which is not the file that was loaded. Saving the list writes over " + Path("elsewhere.log") +
                    ". Save anyway?";
         }},
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (yes ? ", saved anyway" : ", not saved"));
            std::filesystem::remove(Path("elsewhere.log"));
            const std::string path = WriteFile("list.log", loaded);
            Load(path);
            c.change(path);
            const std::string before = ReadAll(path);
            const std::string asked = c.text(path);
            prompter.boxes.clear();
            prompter.boxAnswers = {yes ? toolkit::IDYES : toolkit::IDNO};
            Save(path);
            if (asked.empty()) {
                EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
                prompter.boxAnswers.clear();
                continue;
            }
            const Box box{asked, "Save File", question};
            const std::vector<Box> expected = yes ? std::vector<Box>{box, kSaved} : std::vector<Box>{box};
            EXPECT_EQ(prompter.boxes, expected);
            EXPECT_EQ(ReadAll(path), yes ? Lines().Text() : before);
            // Saved or not, the next save asks only when the file changes again.
            prompter.boxes.clear();
            Save(path);
            if (yes) {
                EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
            }
            std::filesystem::remove(path);
        }
    }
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
