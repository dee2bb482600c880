/*
 * Checks that whole files are read back byte for byte and written without harm to what was there,
 * using real files in a scratch folder. One fixture makes that folder and serves the reading and
 * writing tests alike, the latter through an alias. Where a second process or another user
 * matters, a test starts a child and judges it by its exit status. The lease tests skip themselves
 * where leases do not work, and the failed write is forced through a replaceable write function
 * that has to be put back afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/posix_io.h"
#include "file_faults.h"
#include "writer_process.h"

namespace tavrolin {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty folder and loses it at the end; the tests that count entries rely
// on that.
class ReadFileBytesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folder.
        dir_ = fs::temp_directory_path() / ("tavrolin-files-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // and no writer is left when the path is returned.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Passes only for EFOpenError with the path exactly as given; another kind of exception
    // escapes and fails the test.
    static void ExpectCannotOpen(const std::string& path) {
        try {
            ReadFileBytes(path, 1 << 20);
            ADD_FAILURE() << path << " was read";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + path);
        }
    }

    fs::path dir_;
};

TEST_F(ReadFileBytesTest, GivesEveryByteAsOnDisk) {
    // The length counts the NUL in the middle: 3 + 12 bytes. The literal is split because "\xBF"
    // followed by 'a' would be read as one longer hex escape.
    const std::string bytes(
        "\xEF\xBB\xBF"
        "a\r\nb\nc\rd\0e\xFF\xFE",
        15);
    EXPECT_EQ(ReadFileBytes(Write("mixed.log", bytes), 1 << 20), bytes);
    EXPECT_EQ(ReadFileBytes(Write("empty.log", ""), 1 << 20), "");
}

TEST_F(ReadFileBytesTest, RefusesWhatCannotBeOpened) {
    ExpectCannotOpen((dir_ / "missing.log").string());
    // open() with O_RDONLY succeeds on a folder, so this refusal cannot come from a failed open
    // alone.
    ExpectCannotOpen(dir_.string());
    ExpectCannotOpen((dir_ / "missing-folder" / "a.log").string());
}

TEST_F(ReadFileBytesTest, RefusesAFileAnotherProcessHasOpenForWriting) {
    const std::string path = Write("busy.log", "1234567890 busy\n");
    if (!testing::LeasesWork(path)) GTEST_SKIP() << "this file system or user cannot take file leases";
    testing::WriterProcess writer(path);
    // Without a writer in place the read below would rightly succeed, so the test stops here if
    // the child could not open the file.
    ASSERT_TRUE(writer.Opened());
    ExpectCannotOpen(path);
    writer.Release();
    EXPECT_EQ(ReadFileBytes(path, 1 << 20), "1234567890 busy\n");  // loads once the writer is gone
}

// The look for a writer takes a read lease for a moment; a writer opening
// the file in that moment breaks it, and the break's signal must not end the
// program (SIGIO's default is to end it). A child looks thousands of times
// while another opens the file for writing as fast as it can.
TEST_F(ReadFileBytesTest, AWriterOpeningDuringTheLookForOneEndsNothing) {
    const std::string path = Write("raced.log", "1234567890 raced\n");
    if (!testing::LeasesWork(path)) GTEST_SKIP() << "this file system or user cannot take file leases";
    const pid_t opener = fork();
    ASSERT_GE(opener, 0);
    if (opener == 0) {
        // Runs until the parent kills it. Closing each time lets the next open meet a new lease.
        for (;;) {
            const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd >= 0) close(fd);
        }
    }
    const pid_t looker = fork();
    // The assertion below leaves the test at once, which would leave the opener looping forever.
    if (looker < 0) kill(opener, SIGKILL);
    ASSERT_GE(looker, 0);
    if (looker == 0) {
        // A read lease can be taken only on a descriptor opened read-only.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        for (int i = 0; i < 20000; ++i) HeldOpenForWriting(fd);
        // _exit ends the child without running the test program's own cleanup a second time.
        _exit(0);
    }
    int status = 0;
    // The opener has to keep running until the looker is done, so the looker is waited for first.
    ASSERT_EQ(waitpid(looker, &status, 0), looker);
    kill(opener, SIGKILL);
    waitpid(opener, nullptr, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) ? std::string("ended by signal ") + strsignal(WTERMSIG(status)) : "exit status");
}

TEST_F(ReadFileBytesTest, RefusesAFileTheUserMayNotRead) {
    const std::string path = Write("secret.log", "1234567890\n");
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(path.c_str(), 0), 0);
        ExpectCannotOpen(path);
        return;
    }
    // Root reads any file: try as an ordinary user in a child process.
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: once the user is no longer root, setgid would be refused.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        try {
            ReadFileBytes(path, 1 << 20);
        } catch (const EFOpenError& e) {
            _exit(e.Message() == "Cannot open file " + path ? 0 : 3);
        } catch (...) {
        }
        // Reached when the read succeeds, or when it throws anything but EFOpenError.
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: could not become another user, 3: wrong message, 4: the file was read";
}

// The limit is inclusive: 1001 bytes fit a capacity of 1001 and are refused at 1000, with a
// different exception from the one for files that cannot be opened.
TEST_F(ReadFileBytesTest, RefusesMoreThanTheCapacity) {
    const std::string path = Write("big.log", std::string(1001, 'x'));
    EXPECT_EQ(ReadFileBytes(path, 1001).size(), 1001u);
    try {
        ReadFileBytes(path, 1000);
        ADD_FAILURE() << "read past the capacity";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), "Text exceeds memo capacity");
    }
}

using WriteFileBytesTest = ReadFileBytesTest;

// Reads without ReadFileBytes, so the writing tests do not depend on it.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts hidden names too, so a leftover temporary file shows up.
std::size_t EntriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(WriteFileBytesTest, WritesExactlyTheBytesAndKeepsTheOldFilesPermissions) {
    const std::string path = Write("list.log", "old contents");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const std::string bytes("a\r\nb\0c\xFF\r\n", 9);
    WriteFileBytes(path, bytes);
    EXPECT_EQ(Slurp(path), bytes);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    WriteFileBytes(path, "");
    EXPECT_EQ(Slurp(path), "");
    EXPECT_EQ(EntriesIn(dir_), 1u);  // no temporary file left
}

// Renaming a new file over the link's own name would turn the link into a regular file and leave
// the target old.
TEST_F(WriteFileBytesTest, ReplacesTheFileALinkPointsToAndKeepsTheLink) {
    const std::string target = Write("real.log", "old");
    const std::string link = (dir_ / "link.log").string();
    fs::create_symlink(target, link);
    WriteFileBytes(link, "new");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Slurp(target), "new");
}

TEST_F(WriteFileBytesTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string path = Write("keep.log", "the user's old file");
    detail::SetWriteFunction(&testing::FullAfter<4>);
    try {
        WriteFileBytes(path, "a longer new text that does not fit");
        ADD_FAILURE() << "the write did not fail";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
    }
    // The replacement is global and would fail the writes of later tests.
    detail::SetWriteFunction(nullptr);
    EXPECT_EQ(Slurp(path), "the user's old file");
    EXPECT_EQ(EntriesIn(dir_), 1u);
}

TEST_F(WriteFileBytesTest, RefusesAFolderThatCannotTakeTheFile) {
    // A missing parent and a folder in the file's place; neither attempt may leave an entry
    // behind.
    for (const std::string& path : {(dir_ / "missing" / "a.log").string(), dir_.string()}) {
        try {
            WriteFileBytes(path, "x");
            ADD_FAILURE() << path << " was written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + path);
        }
    }
    EXPECT_EQ(EntriesIn(dir_), 0u);
}

}  // namespace
}  // namespace tavrolin
