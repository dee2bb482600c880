// OutputFile against each kind of target. Device nodes, FIFOs and sockets
// are made in a scratch folder; nothing here touches a path under /dev.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <random>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "file_faults.h"
#include "other_user.h"
#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/output_file.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {
namespace {

namespace fs = std::filesystem;
using testing::KindOf;
using testing::RunAsNobody;

// A file that cannot be opened reads as an empty string, so a missing target shows up as a content
// mismatch.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes into an existing file after cutting it to nothing, so its mode and hard links stay. The
// temporary stream closes at the end of the statement, and the next line can already read the
// bytes.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Reads until end of file or an error. On a pipe or FIFO the end comes once no write end is open
// any more, so the caller must have closed its own first, or a blocking read waits for ever.
std::string ReadAll(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

std::string WayName(WriteWay way) {
    switch (way) {
    case WriteWay::Replace: return "replace";
    case WriteWay::InPlace: return "in place";
    case WriteWay::Through: return "through";
    }
    return "?";
}

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tavrolin-out-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Open to the other user of the tests that run as one.
        fs::permissions(dir_, fs::perms(0777));
        // The journals of writes in place: this test's own.
        std::string state = (fs::temp_directory_path() / "tavrolin-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(state.data()), nullptr);
        state_ = state;
        setenv("XDG_STATE_HOME", state_.c_str(), 1);
    }
    void TearDown() override {
        detail::SetWriteFunction(nullptr);
        detail::SetPositionedWriteFunction(nullptr);
        unsetenv("XDG_STATE_HOME");
        fs::remove_all(state_);
        fs::permissions(dir_, fs::perms(0777));
        for (const auto& entry : fs::directory_iterator(dir_))
            if (fs::is_directory(entry.symlink_status())) fs::permissions(entry.path(), fs::perms(0777));
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    std::size_t Entries(const fs::path& dir) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    // The journals of this test's writes in place; with `all`, every file
    // of their folder (the names of their targets too).
    std::vector<fs::path> Journals(bool all = false) const {
        std::vector<fs::path> found;
        const fs::path folder = state_ / "tavrolin" / "unfinished-writes";
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (all || entry.path().extension() == ".journal") found.push_back(entry.path());
        return found;
    }

    fs::path dir_;
    fs::path state_;
};

// Each kind of target: how it is written, what it is afterwards, what it holds.
TEST_F(OutputFileTest, WritesEachKindOfTargetAsItIs) {
    struct Case {
        const char* name;
        std::function<std::string()> make;  // gives the name to write to
        WriteWay way;
        // For hard links this is another name than the one written to, which shows that the shared
        // file itself took the bytes.
        std::string target;  // what to look at afterwards
        std::string kind;
        std::string content;  // what the target holds afterwards
    };
    const std::string bytes = "2009-02-14 07:31:30 x\r\n";
    const Case cases[] = {
        {"new file", [&] { return Path("new.log"); }, WriteWay::Replace, "new.log", "file", bytes},
        {"regular file",
         [&] {
             Put(Path("old.log"), "old bytes, longer than the new ones");
             return Path("old.log");
         },
         WriteWay::Replace, "old.log", "file", bytes},
        {"hard-linked file",
         [&] {
             Put(Path("one.log"), "old bytes, longer than the new ones");
             fs::create_hard_link(Path("one.log"), Path("two.log"));
             return Path("one.log");
         },
         WriteWay::InPlace, "two.log", "file", bytes},
        {"link to a file",
         [&] {
             Put(Path("real.log"), "old");
             fs::create_symlink("real.log", Path("link.log"));
             return Path("link.log");
         },
         WriteWay::Replace, "real.log", "file", bytes},
        {"dangling link",
         [&] {
             fs::create_symlink("made.log", Path("dangling.log"));
             return Path("dangling.log");
         },
         WriteWay::Replace, "made.log", "file", bytes},
        {"links in a row to a hard-linked file",
         [&] {
             Put(Path("deep.log"), "old");
             fs::create_hard_link(Path("deep.log"), Path("deep2.log"));
             fs::create_symlink("deep.log", Path("l1"));
             // l2 holds an absolute path and l1 a relative one, so the walk l2, l1, deep.log goes
             // through both kinds. At its end stands a file with two names, hence the in-place
             // write.
             fs::create_symlink(Path("l1"), Path("l2"));
             return Path("l2");
         },
         WriteWay::InPlace, "deep2.log", "file", bytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.make();
        {
            OutputFile file(name);
            EXPECT_EQ(WayName(file.Way()), WayName(c.way));
            file.Write(bytes);
            file.Commit();
        }
        EXPECT_EQ(KindOf(Path(c.target)), c.kind);
        EXPECT_EQ(Slurp(Path(c.target)), c.content);
        if (c.name == std::string("hard-linked file")) {
            // Had one.log been replaced by a new file, two.log would be left with a count of 1.
            EXPECT_EQ(fs::hard_link_count(Path(c.target)), 2u);
        }
        EXPECT_TRUE(fs::is_symlink(name) || KindOf(name) == "file") << name;
    }
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left behind: " << entry.path();
}

TEST_F(OutputFileTest, ReplacingKeepsModeAndOwner) {
    const std::string path = Path("kept.log");
    Put(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    // A new file made by root would belong to root, so giving the old one to another user shows
    // that the owner is carried over. Ordinary users cannot do this.
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), testing::kNobody, testing::kNoGroup), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    OutputFile file(path);
    file.Write("new");
    file.Commit();
    // The OutputFile still exists here: Commit, not the destructor, must have put the new file in
    // place.
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(Slurp(path), "new");
}

TEST_F(OutputFileTest, AFifoIsWrittenThroughToItsReader) {
    const std::string path = Path("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string received;
    // A blocking open of a FIFO waits for the other end, so reader and writer need a thread each.
    // ReadAll returns when the OutputFile goes out of scope and its descriptor closes.
    std::thread reader([&] {
        UniqueFd in(open(path.c_str(), O_RDONLY));
        received = ReadAll(in.get());
    });
    {
        OutputFile file(path);
        EXPECT_EQ(file.Way(), WriteWay::Through);
        file.Write("1970-01-01 08:00:01\n");
        file.Commit();
    }
    // The reader thread writes received until this join; it must not be read earlier.
    reader.join();
    EXPECT_EQ(received, "1970-01-01 08:00:01\n");
    EXPECT_EQ(KindOf(path), "fifo");
}

TEST_F(OutputFileTest, AFifoWithoutReaderCanBeRefusedInsteadOfWaitedFor) {
    const std::string path = Path("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    try {
        OutputFile file(path, FifoReader::Refuse);
        ADD_FAILURE() << "opened a FIFO nobody reads";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + path);
        // ENXIO is what a non-blocking open for writing gives when a FIFO has no reader.
        EXPECT_EQ(e.SystemError(), ENXIO);
    }
    EXPECT_EQ(KindOf(path), "fifo");
}

TEST_F(OutputFileTest, AFifoWhoseReaderIsThereIsWrittenEvenWhenNotWaitedFor) {
    const std::string path = Path("fifo");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // With O_NONBLOCK an open for reading returns at once, though no writer exists, so one thread
    // is enough.
    UniqueFd reader(open(path.c_str(), O_RDONLY | O_NONBLOCK));  // there before the writer
    ASSERT_GE(reader.get(), 0);
    {
        OutputFile file(path, FifoReader::Refuse);
        file.Write("line\n");
        file.Commit();
        // Blocking writes again: a full pipe waits for its reader instead of failing.
        EXPECT_EQ(fcntl(file.Fd(), F_GETFL) & O_NONBLOCK, 0);
    }
    // The writer is closed by now, so after the line read reports end of file. The few bytes
    // waited in the pipe's buffer meanwhile.
    EXPECT_EQ(ReadAll(reader.get()), "line\n");
}

TEST_F(OutputFileTest, ADeviceNodeIsWrittenThroughAndStaysADevice) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    // Private nodes of the null and the full device, in the scratch folder.
    const std::string null = Path("null"), full = Path("full");
    ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    {
        OutputFile file(null);
        EXPECT_EQ(file.Way(), WriteWay::Through);
        file.Write("lines");
        file.Commit();
    }
    EXPECT_EQ(KindOf(null), "char device");
    try {
        OutputFile file(full);
        // The error must come out of this call: bytes kept back until Commit would reach the
        // ADD_FAILURE below.
        file.Write("lines");
        ADD_FAILURE() << "a full device took the bytes";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error");
        EXPECT_EQ(e.SystemError(), ENOSPC);
    }
    EXPECT_EQ(KindOf(full), "char device");
    EXPECT_EQ(Entries(dir_), 2u);
}

// /dev/stdout is a link to /proc/self/fd/1: such a name is the descriptor the
// process has, written at its position, whatever it is.
TEST_F(OutputFileTest, ALinkToAnOwnDescriptorWritesThroughThatDescriptor) {
    struct Case {
        const char* name;
        std::string linkTo;  // %d: the descriptor
    };
    const Case cases[] = {
        {"/proc/self/fd/N", "/proc/self/fd/%d"},
        {"/dev/fd/N", "/dev/fd/%d"},
        {"/proc/thread-self/fd/N", "/proc/thread-self/fd/%d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
        const std::string file = Path("appended");
        Put(file, "a\n");
        UniqueFd appended(open(file.c_str(), O_WRONLY | O_APPEND));
        for (const int fd : {writeEnd.get(), appended.get()}) {
            std::string to = c.linkTo;
            to.replace(to.find("%d"), 2, std::to_string(fd));
            const std::string link = Path("out");
            fs::remove(link);
            fs::create_symlink(to, link);
            OutputFile out(link);
            EXPECT_EQ(out.Way(), WriteWay::Through);
            out.Write("converted\n");
            out.Commit();
            EXPECT_TRUE(fs::is_symlink(link));
        }
        writeEnd = UniqueFd();
        EXPECT_EQ(ReadAll(readEnd.get()), "converted\n");
        ASSERT_EQ(write(appended.get(), "b\n", 2), 2);
        EXPECT_EQ(Slurp(file), "a\nconverted\nb\n");
        fs::remove(file);
    }
}

TEST_F(OutputFileTest, RefusesWhatCannotBeWritten) {
    ASSERT_EQ(mkdir(Path("folder").c_str(), 0755), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = Path("socket");
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
    fs::create_symlink("/proc/self/fd/" + std::to_string(readEnd.get()), Path("read-end"));
    fs::create_symlink("/proc/self/fd/99999", Path("closed-descriptor"));
    fs::create_symlink("loop-b", Path("loop-a"));
    fs::create_symlink("loop-a", Path("loop-b"));
    struct Case {
        std::string name;
        int error;
    };
    Put(Path("regular"), "a file, not a folder");
    const Case cases[] = {
        {Path("folder"), EISDIR},           {Path("folder/"), EISDIR}, {Path("regular/"), ENOTDIR},
        {Path("missing/a.log"), ENOENT},    {Path("socket"), ENXIO},   {Path("read-end"), EBADF},
        {Path("closed-descriptor"), EBADF}, {Path("loop-a"), ELOOP},
    };
    for (const auto& c : cases) {
        try {
            OutputFile file(c.name);
            ADD_FAILURE() << c.name << " was opened";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + c.name);
            EXPECT_EQ(e.SystemError(), c.error) << c.name << ": " << std::strerror(e.SystemError());
        }
    }
    EXPECT_EQ(KindOf(socketPath), "socket");
    close(sock);
}

// The failure after part of the bytes has gone over the old ones, and the one
// without a Commit: both leave the old file whole under each of its names.
TEST_F(OutputFileTest, AnInPlaceWriteThatFailsGivesTheOldBytesBack) {
    const std::string old = "the old list, whose bytes must come back\n";
    for (const bool failWrite : {true, false}) {
        SCOPED_TRACE(failWrite ? "write fails" : "no commit");
        const std::string path = Path("linked.log");
        Put(path, old);
        fs::create_hard_link(path, Path("other-name.log"));
        {
            OutputFile file(path);
            ASSERT_EQ(file.Way(), WriteWay::InPlace);
            if (failWrite) {
                detail::SetWriteFunction(&testing::FullAfter<4>);
                EXPECT_THROW(file.Write("a new, much longer text than the old one ever was, to go past it"),
                             EWriteError);
                // Undone inside the scope, so the destructor and the next turn do not run against
                // the failing function. EXPECT_THROW rather than ASSERT_THROW lets this line run
                // even when nothing was thrown.
                detail::SetWriteFunction(nullptr);
            } else {
                file.Write("new, shorter");
            }
        }
        EXPECT_EQ(Slurp(path), old);
        EXPECT_EQ(Slurp(Path("other-name.log")), old);
        EXPECT_EQ(fs::hard_link_count(path), 2u);
        // The second turn needs both names free: create_hard_link throws on a name that exists.
        fs::remove(path);
        fs::remove(Path("other-name.log"));
    }
}

TEST_F(OutputFileTest, OldBytesOfAnInPlaceTargetCanBeReadWhileItIsWritten) {
    const std::string path = Path("self.log");
    Put(path, "1234567890 x\n");
    fs::create_hard_link(path, Path("alias.log"));
    OutputFile file(path);
    UniqueFd input(open(path.c_str(), O_RDONLY));
    EXPECT_TRUE(file.Writes(input.get()));
    // More bytes than the old line has, so nothing of that line need be left in the file when
    // OldBytes is read.
    file.Write("2009-02-14 07:31:30 x\n and more than before\n");
    ASSERT_GE(file.OldBytes(), 0);
    // Reads from the descriptor's position, which therefore has to stand at the first old byte;
    // Commit comes later.
    EXPECT_EQ(ReadAll(file.OldBytes()), "1234567890 x\n");
    file.Commit();
    EXPECT_EQ(Slurp(Path("alias.log")), "2009-02-14 07:31:30 x\n and more than before\n");
}

// As an ordinary user: a file the user may write in a folder the user may not
// write is written in place, and a file whose group the user is not in keeps
// its group.
TEST_F(OutputFileTest, AnOrdinaryUsersFileKeepsItsNameAndGroup) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    const std::string folder = Path("read-only");
    // Without write permission on the folder no new file can be made beside mine.log, so replacing
    // is impossible for its owner. Root, who sets it up, is not held back by the mode.
    ASSERT_EQ(mkdir(folder.c_str(), 0555), 0);
    const std::string mine = folder + "/mine.log";
    Put(mine, "old bytes of the user's own file");
    ASSERT_EQ(chown(mine.c_str(), testing::kNobody, testing::kNoGroup), 0);

    const gid_t sharedGroup = 4242;  // a group nobody is not in
    const std::string shared = Path("shared.log");
    Put(shared, "old");
    // The scratch folder is open to this user, but an ordinary user cannot give a file to a group
    // outside their own, so a replacement would lose group 4242; writing in place keeps it.
    ASSERT_EQ(chown(shared.c_str(), testing::kNobody, sharedGroup), 0);
    ASSERT_EQ(chmod(shared.c_str(), 0664), 0);

    struct Case {
        std::string path;
        WriteWay way;
    };
    for (const Case& c : {Case{mine, WriteWay::InPlace}, Case{shared, WriteWay::InPlace}}) {
        SCOPED_TRACE(c.path);
        const int result = RunAsNobody([&] {
            try {
                OutputFile file(c.path);
                if (file.Way() != c.way) return 3;
                file.Write("converted");
                file.Commit();
                return 0;
            } catch (const Exception&) {
                return 4;
            }
        });
        ASSERT_EQ(result, 0) << "3: another way of writing, 4: refused";
        struct stat st {};
        ASSERT_EQ(stat(c.path.c_str(), &st), 0);
        EXPECT_EQ(Slurp(c.path), "converted");
        EXPECT_EQ(st.st_uid, testing::kNobody);
        EXPECT_EQ(st.st_gid, c.path == shared ? sharedGroup : testing::kNoGroup);
    }
    EXPECT_EQ(Entries(folder), 1u);
}

// The window's save under a signal at any moment: the file is its old self
// or, once the new bytes are complete and synced, its new self.
TEST_F(OutputFileTest, ASaveEndedBySignalAtAnyMomentLeavesTheFileOldOrNew) {
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{12} << 20); ++i)
        bytes += std::to_string(1266822000 + i) + " saved line\r\n";
    const std::string old(100000, 'o');
    const std::string path = Path("list.log");
    auto save = [&] {
        const pid_t child = fork();
        if (child == 0) {
            for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
            try {
                WriteFileBytes(path, bytes);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        return child;
    };
    Put(path, old);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(save(), &status, 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int run = 0; run < 20; ++run) {
        const bool inPlace = run % 2 == 0;
        const int sig = run % 3 == 0 ? SIGINT : SIGTERM;
        const auto delay = std::chrono::microseconds(rng() % static_cast<std::uint64_t>(span.count() * 5 / 4 + 1));
        SCOPED_TRACE(std::string(inPlace ? "in place" : "replaced") + " after " + std::to_string(delay.count()) +
                     " us");
        fs::remove(Path("alias.log"));
        Put(path, old);
        if (inPlace) fs::create_hard_link(path, Path("alias.log"));
        const pid_t child = save();
        std::this_thread::sleep_for(delay);
        kill(child, sig);
        waitpid(child, &status, 0);
        const std::string now = Slurp(path);
        EXPECT_TRUE(now == old || now == bytes) << now.size() << " bytes: neither old nor new";
        EXPECT_EQ(Entries(dir_), inPlace ? 2u : 1u);
        EXPECT_TRUE(Journals(true).empty()) << "the journal outlived its write";
        if (HasFailure()) break;
    }
}

// A signal while another thread keeps writing: that thread's writes stop
// before the old bytes go back, so none lands after them (where it would
// leave the old bytes, a hole and new bytes). The writer never ends here, so
// whenever the signal comes a write is in flight or about to start.
TEST_F(OutputFileTest, ASignalStopsTheWritesOfOtherThreadsBeforeTheOldBytesGoBack) {
    const std::string old = "the old bytes\n";
    const std::string path = Path("linked.log");
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (int run = 0; run < 12; ++run) {
        const bool inPlace = run % 2 == 0;
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        fs::remove(Path("alias.log"));
        Put(path, old);
        if (inPlace) fs::create_hard_link(path, Path("alias.log"));
        // Over this pipe the child says that the OutputFile is open and the writer thread started;
        // a signal before that would test nothing.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        if (child == 0) {
            // Signal dispositions are inherited through fork. They are reset before the OutputFile
            // is made, because afterwards this would undo any handling it had set up.
            for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
            OutputFile file(path);
            const std::string chunk(64 * 1024, 'n');
            std::thread writer([&] {
                for (;;) file.Write(chunk);
            });
            (void)!write(ready[1], "r", 1);
            // The writer's loop has no normal way out, so this join keeps the child alive until
            // the signal ends it.
            writer.join();
            _exit(0);
        }
        // With this end closed, a child that dies early makes the read return 0, and the test
        // fails instead of hanging.
        close(ready[1]);
        char byte = 0;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 20000));
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        // The child has to die of the signal itself, not exit with a status, so that its parent
        // can tell why it ended.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        const std::string now = Slurp(path);
        // Commit is never reached here, so the new bytes are no valid outcome, unlike in the save
        // test above.
        EXPECT_TRUE(now == old) << now.size() << " bytes instead of the " << old.size() << " old ones";
        EXPECT_EQ(Entries(dir_), inPlace ? 2u : 1u);
        if (HasFailure()) break;
    }
}

// A writer in a child process of its own, stopped part way until told to go
// on (a byte on `go`), or ended there by a signal.
struct PausedWriter {
    pid_t pid = -1;
    int go = -1;  // write a byte to let it finish
};

// Writes `first`, says so on a pipe, waits for a byte on another, writes
// `rest` and commits.
PausedWriter StartPausedWriter(const std::string& path, const std::string& first, const std::string& rest) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        close(ready[0]);
        close(go[1]);
        try {
            OutputFile file(path);
            file.Write(first);
            (void)!write(ready[1], "r", 1);
            char byte = 0;
            if (read(go[0], &byte, 1) != 1) _exit(3);
            file.Write(rest);
            file.Commit();
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return {started ? child : -1, go[1]};
}

pid_t StartWriter(const std::string& path, const std::string& bytes) {
    const pid_t child = fork();
    if (child == 0) {
        for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
        try {
            WriteFileBytes(path, bytes);
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    return child;
}

int ExitStatus(pid_t child) {
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two writers of one file written in place (a second hard link): the second
// waits for the first, and the file is one of them whole, never a mix.
TEST_F(OutputFileTest, TwoWritersOfOneFileInPlaceNeverMixTheirBytes) {
    const std::string path = Path("shared.log");
    Put(path, "old bytes\n");
    fs::create_hard_link(path, Path("alias.log"));
    const std::string first(100000, 'a'), rest(100000, 'A');
    const std::string second(50000, 'b');
    const PausedWriter a = StartPausedWriter(path, first, rest);
    ASSERT_GT(a.pid, 0);
    const pid_t b = StartWriter(path, second);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // b's write, had it not waited
    ASSERT_EQ(write(a.go, "g", 1), 1);
    close(a.go);
    EXPECT_EQ(ExitStatus(a.pid), 0);
    EXPECT_EQ(ExitStatus(b), 0);
    const std::string now = Slurp(path);
    EXPECT_TRUE(now == first + rest || now == second) << now.size() << " bytes, a mix of both writers";
    EXPECT_TRUE(Journals().empty());
}

// A writer ended by a signal puts its old bytes back; a second writer that
// committed meanwhile would lose its bytes to them. It waits instead, and
// writes after them.
TEST_F(OutputFileTest, AWriterEndedBySignalDoesNotWriteOldBytesOverASecondWritersCommit) {
    const std::string path = Path("shared.log");
    const std::string old = "old bytes\n";
    Put(path, old);
    fs::create_hard_link(path, Path("alias.log"));
    const PausedWriter a = StartPausedWriter(path, std::string(100000, 'a'), "never written");
    ASSERT_GT(a.pid, 0);
    const std::string second = "the second writer's bytes\n";
    const pid_t b = StartWriter(path, second);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // b's commit, had it not waited
    kill(a.pid, SIGTERM);
    EXPECT_EQ(ExitStatus(a.pid), 128 + SIGTERM);
    close(a.go);
    EXPECT_EQ(ExitStatus(b), 0);
    EXPECT_EQ(Slurp(path), second);
    EXPECT_EQ(Slurp(Path("alias.log")), second);
}

template <int Error>
ssize_t FailingPositionedWrite(int, const void*, std::size_t, off_t) {
    errno = Error;
    return -1;
}

template <std::size_t Room>
ssize_t FailingAfter(int fd, const void* bytes, std::size_t size) {
    static std::size_t written = 0;
    if (written >= Room) {
        written = 0;
        errno = EIO;
        return -1;
    }
    const std::size_t now = std::min(size, Room - written);
    written += now;
    return ::write(fd, bytes, now);
}

// A disk that fails part way (EIO) and then takes no more: the old bytes that
// cannot be written back are kept in the journal, which says where, and the
// next run puts them back once the disk takes them again.
TEST_F(OutputFileTest, OldBytesThatCannotGoBackAreKeptForTheNextRun) {
    const std::string old(300000, 'o');
    const std::string path = Path("linked.log");
    Put(path, old);
    fs::create_hard_link(path, Path("alias.log"));
    std::string kept;
    {
        OutputFile file(path);
        ASSERT_EQ(file.Way(), WriteWay::InPlace);
        detail::SetWriteFunction(&FailingAfter<100000>);
        detail::SetPositionedWriteFunction(&FailingPositionedWrite<EIO>);
        try {
            file.Write(std::string(200000, 'n'));
            ADD_FAILURE() << "the write went through";
        } catch (const EWriteError& e) {
            EXPECT_EQ(e.SystemError(), EIO);
        }
        kept = file.Abandon();
        detail::SetWriteFunction(nullptr);
        detail::SetPositionedWriteFunction(nullptr);
    }
    ASSERT_EQ(Journals().size(), 1u);
    EXPECT_EQ(kept, Journals().front().string());
    EXPECT_NE(Slurp(path), old);  // torn, as the disk left it
    const std::vector<RecoveredWrite> found = RecoverUnfinishedWrites();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].restored);
    EXPECT_EQ(found[0].target, fs::canonical(path).string());
    EXPECT_EQ(found[0].journal, kept);
    EXPECT_EQ(Slurp(path), old);
    EXPECT_TRUE(Journals(true).empty());
    EXPECT_TRUE(RecoverUnfinishedWrites().empty());
}

// A journal whose file is no longer at its name is kept, and told as kept.
TEST_F(OutputFileTest, AJournalWhoseFileHasGoneIsKeptAndTold) {
    const std::string path = Path("linked.log");
    Put(path, "old");
    fs::create_hard_link(path, Path("alias.log"));
    const pid_t child = fork();
    if (child == 0) {
        OutputFile file(path);
        file.Write("new");
        raise(SIGKILL);
    }
    EXPECT_EQ(ExitStatus(child), 128 + SIGKILL);
    ASSERT_EQ(Journals().size(), 1u);
    fs::remove(path);
    Put(path, "another file");
    const std::vector<RecoveredWrite> found = RecoverUnfinishedWrites();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].restored);
    EXPECT_EQ(found[0].error, ESTALE);
    EXPECT_EQ(Slurp(path), "another file");
    EXPECT_EQ(Journals().size(), 1u);
}

// SIGKILL (the OOM killer, a power cut) at any moment of a write: the next
// run finds the file old, new, or torn with its journal, which it puts back.
// A replaced file leaves no temporary file. Runs until every phase was hit.
TEST_F(OutputFileTest, AKillAtAnyMomentLeavesWhatTheNextRunPutsBack) {
    std::string bytes;
    for (int i = 0; bytes.size() < (std::size_t{8} << 20); ++i) bytes += std::to_string(1266822000 + i) + " line\n";
    const std::string old(200000, 'o');
    const std::string path = Path("list.log");
    Put(path, old);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(ExitStatus(StartWriter(path, bytes)), 0);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    int untouched = 0, restored = 0, committed = 0, named = 0;
    for (int run = 0; run < 400 && (untouched == 0 || restored == 0 || committed == 0 || run < 20); ++run) {
        const bool inPlace = run % 4 != 0;
        const auto delay = std::chrono::microseconds(rng() % static_cast<std::uint64_t>(span.count() * 5 / 4 + 1));
        SCOPED_TRACE(std::string(inPlace ? "in place" : "replaced") + " after " + std::to_string(delay.count()) +
                     " us");
        fs::remove(Path("alias.log"));
        Put(path, old);
        if (inPlace) fs::create_hard_link(path, Path("alias.log"));
        const pid_t child = StartWriter(path, bytes);
        std::this_thread::sleep_for(delay);
        kill(child, SIGKILL);
        ExitStatus(child);
        const bool torn = Slurp(path) != old && Slurp(path) != bytes;
        const std::vector<RecoveredWrite> found = RecoverUnfinishedWrites();
        ASSERT_LE(found.size(), 1u);
        if (!found.empty()) {
            EXPECT_TRUE(found[0].restored);
        }
        const std::string now = Slurp(path);
        ASSERT_TRUE(now == old || now == bytes) << now.size() << " bytes after the next run: neither old nor new";
        EXPECT_TRUE(!torn || !found.empty()) << "torn, and no journal to put it back";
        ++(!found.empty() ? restored : now == old ? untouched : committed);
        // A kill between a replacement's naming and its rename (a moment,
        // hit now and then in hundreds of kills) leaves that file of ours,
        // which the next write of the target finds stale and removes.
        std::vector<fs::path> ours;
        for (const auto& entry : fs::directory_iterator(dir_))
            if (entry.path().filename().string().starts_with(".list.log.tavrolin-")) ours.push_back(entry.path());
        if (!inPlace && ours.size() == 1) {
            const timeval past[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
            ASSERT_EQ(utimes(ours[0].c_str(), past), 0);
            OutputFile next(path);
            next.Write(now);
            next.Commit();
            EXPECT_FALSE(fs::exists(ours[0])) << "a stale temporary file kept by the next write";
            ++named;
        }
        std::string names;
        for (const auto& entry : fs::directory_iterator(dir_)) names += " " + entry.path().filename().string();
        EXPECT_EQ(Entries(dir_), inPlace ? 2u : 1u) << "a temporary file left behind:" << names;
        EXPECT_TRUE(Journals(true).empty());
        if (HasFailure()) break;
    }
    EXPECT_GT(untouched, 0);
    EXPECT_GT(restored, 0);
    EXPECT_GT(committed, 0);
    std::cout << "[ figures  ] kills: " << untouched << " before any change, " << restored << " put back, " << committed
              << " after the commit (" << named << " between a replacement's naming and its rename)\n";
}

// A temporary file of ours beside a target, left by a run that died, goes at
// the next write of that target; one whose writer lives (holds its lock)
// stays, as does a file of the user's of a like name.
TEST_F(OutputFileTest, AStaleTemporaryFileIsRemovedAtTheNextWrite) {
    const std::string path = Path("t.log");
    Put(path, "old");
    const std::string stale = Path(".t.log.tavrolin-Ab3dE9");
    const std::string live = Path(".t.log.tavrolin-Zz9yY8");
    const std::string users = Path(".t.log.tavrolin-old");
    for (const std::string& file : {stale, live, users}) {
        Put(file, "half a list");
        const timeval past[2] = {{time(nullptr) - 60, 0}, {time(nullptr) - 60, 0}};
        ASSERT_EQ(utimes(file.c_str(), past), 0);
    }
    UniqueFd held(open(live.c_str(), O_RDONLY));
    ASSERT_EQ(flock(held.get(), LOCK_EX), 0);
    WriteFileBytes(path, "new");
    EXPECT_EQ(Slurp(path), "new");
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(users));
}

// A sparse target's holes stay holes, in its journal and when its old bytes
// go back.
TEST_F(OutputFileTest, ASparseTargetIsKeptAndPutBackWithItsHoles) {
    const std::string path = Path("sparse.log");
    const off_t size = off_t{64} << 20;
    {
        UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT, 0644));
        ASSERT_EQ(pwrite(fd.get(), "head\n", 5, 0), 5);
        ASSERT_EQ(pwrite(fd.get(), "tail\n", 5, size - 5), 5);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    if (before.st_blocks * 512 > (off_t{1} << 20)) GTEST_SKIP() << "no sparse files here";
    fs::create_hard_link(path, Path("alias.log"));
    const std::string old = Slurp(path);
    {
        OutputFile file(path);
        ASSERT_EQ(file.Way(), WriteWay::InPlace);
        ASSERT_EQ(Journals().size(), 1u);
        struct stat journal {};
        ASSERT_EQ(stat(Journals().front().c_str(), &journal), 0);
        EXPECT_EQ(journal.st_size, size);
        EXPECT_LT(journal.st_blocks * 512, off_t{1} << 20) << "the holes were copied as zeros";
        file.Write("a new start, then no commit");
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, size);
    EXPECT_LT(after.st_blocks * 512, off_t{1} << 20) << "the holes were written back as zeros";
    EXPECT_TRUE(Slurp(path) == old);
    EXPECT_TRUE(Journals().empty());
}

}  // namespace
}  // namespace tavrolin
