// tavrolin-cli's output: each kind of -o target, live output from a pipe,
// and signals that end a run. Device nodes and FIFOs are made in the scratch
// folder; nothing here writes to a path under /dev.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <random>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "file_faults.h"
#include "log_sample.h"
#include "tavrolin/posix_io.h"

namespace {

using namespace tavrolin::testing;
using tavrolin::UniqueFd;

constexpr const char* kInput = "1234567890 a\r\nplain\n0000000001 b\n";
constexpr const char* kConverted = "2009-02-14 07:31:30 a\r\nplain\n1970-01-01 08:00:01 b\n";

// Each kind of target given to -o: what it is afterwards and what it holds.
TEST_F(CliTest, EachKindOfOutputTargetKeepsItsKind) {
    const fs::path in = Put("in.log", kInput);
    struct Case {
        const char* name;
        std::function<std::string()> make;  // the -o argument
        RunOptions options;
        fs::path look;  // the node afterwards
        std::string kind;
        std::function<std::string(const RunResult&)> received;  // what the target got
        std::string expected;
    };
    const fs::path appended = dir_ / "appended.log";
    auto contentOf = [](const fs::path& path) { return [path](const RunResult&) { return ReadFile(path); }; };
    auto captured = [](const RunResult& r) { return r.out; };
    RunOptions toFile;
    toFile.stdoutKind = StdoutKind::File;
    toFile.stdoutFile = appended.string();
    const Case cases[] = {
        {"regular file",
         [&] { return Put("out.log", "old").string(); },
         {},
         dir_ / "out.log",
         "file",
         contentOf(dir_ / "out.log"),
         kConverted},
        {"hard-linked file",
         [&] {
             Put("linked.log", "old, longer than the new text will be by a good many bytes, to be cut");
             fs::create_hard_link(dir_ / "linked.log", dir_ / "other-name.log");
             return (dir_ / "linked.log").string();
         },
         {},
         dir_ / "other-name.log",
         "file",
         contentOf(dir_ / "other-name.log"),
         kConverted},
        {"dangling link",
         [&] {
             fs::create_symlink("created.log", dir_ / "dangling");
             return (dir_ / "dangling").string();
         },
         {},
         dir_ / "dangling",
         "link",
         contentOf(dir_ / "created.log"),
         kConverted},
        {"link to /proc/self/fd/1, standard output a pipe",
         [&] {
             fs::create_symlink("/proc/self/fd/1", dir_ / "stdout-pipe");
             return (dir_ / "stdout-pipe").string();
         },
         {},
         dir_ / "stdout-pipe",
         "link",
         captured,
         kConverted},
        {"link to /proc/self/fd/1, standard output appending to a file",
         [&] {
             Put("appended.log", "before\n");
             fs::create_symlink("/proc/self/fd/1", dir_ / "stdout-file");
             return (dir_ / "stdout-file").string();
         },
         toFile, dir_ / "stdout-file", "link", contentOf(appended), std::string("before\n") + kConverted},
        {"-", [] { return std::string("-"); }, {}, dir_ / "in.log", "file", captured, kConverted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = c.make();
        const RunResult r = RunCli({"-o", target, in.string()}, c.options);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(KindOf(c.look), c.kind);
        EXPECT_EQ(c.received(r), c.expected);
    }
    EXPECT_EQ(fs::hard_link_count(dir_ / "linked.log"), 2u);
    for (const auto& name : Entries()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
}

TEST_F(CliTest, AFifoTargetIsWrittenToItsReader) {
    const fs::path in = Put("in.log", kInput);
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Drain reader(fifo);  // its reader, there while the tool writes
    const RunResult r = RunCli({"-o", fifo.string(), in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(reader.Take(), kConverted);
    EXPECT_EQ(KindOf(fifo), "fifo");
}

TEST_F(CliTest, ADeviceTargetIsWrittenAndStaysADevice) {
    if (geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    const fs::path in = Put("in.log", kInput);
    const fs::path null = dir_ / "null";
    ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    const std::string full = FullDevice();
    RunResult r = RunCli({"-o", null.string(), in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(KindOf(null), "char device");
    r = RunCli({"--output=" + full, in.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot write file " + full + ": No space left on device\n");
    EXPECT_EQ(KindOf(full), "char device");
}

// The user nobody owns mine.log; its folder belongs to root.
TEST_F(CliTest, AWritableFileInAFolderTheUserCannotWriteIsWrittenInPlace) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    if (CliForNobody().empty())
        GTEST_SKIP() << "the user nobody can reach no copy of tavrolin-cli: the scratch folder " << ::testing::TempDir()
                     << " is closed to other users";
    const fs::path in = Put("in.log", kInput);
    fs::create_directory(dir_ / "ro");
    const fs::path mine = Put("ro/mine.log", "the old bytes of the user's file\n");
    ASSERT_EQ(chown(mine.c_str(), kNobody, kNoGroup), 0);
    fs::permissions(dir_ / "ro", fs::perms(0555));
    RunOptions options;
    options.asNobody = true;
    const RunResult r = RunCli({"-o", mine.string(), in.string()}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(mine), kConverted);
    EXPECT_EQ(fs::status(mine).permissions(), fs::perms(0644));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "ro"), fs::directory_iterator()), 1);

    const fs::path rootsFile = Put("ro-root.log", "root's\n");
    const RunResult refused = RunCli({"-o", rootsFile.string(), in.string()}, options);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "tavrolin-cli: Cannot create file " + rootsFile.string() + ": Permission denied\n");
    EXPECT_EQ(ReadFile(rootsFile), "root's\n");
}

TEST_F(CliTest, AHardLinkedOutputThatIsAlsoTheInputIsConvertedFromItsOldBytes) {
    const std::string body = MakeLogSample(5, 50000, true);  // grows by nine bytes a stamp
    const fs::path file = Put("both.log", body);
    fs::create_hard_link(file, dir_ / "alias.log");
    const RunResult r = RunCli({"-o", file.string(), file.string(), file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadFile(dir_ / "alias.log") == ReferenceConvert(body) + ReferenceConvert(body));
}

TEST_F(CliTest, OutputOptionForms) {
    const fs::path in = Put("in.log", kInput);
    struct Case {
        std::vector<std::string> args;
        fs::path out;  // empty: standard output
    };
    const Case cases[] = {
        {{"-o", (dir_ / "a.log").string(), in.string()}, dir_ / "a.log"},
        {{"-o" + (dir_ / "b.log").string(), in.string()}, dir_ / "b.log"},
        {{"--output", (dir_ / "c.log").string(), in.string()}, dir_ / "c.log"},
        {{in.string(), "--output=" + (dir_ / "d.log").string()}, dir_ / "d.log"},
        {{"-o", "-", in.string()}, {}},
        {{"--output=-", in.string()}, {}},
    };
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, 0) << Describe(c.args) << r.err;
        EXPECT_EQ(c.out.empty() ? r.out : ReadFile(c.out), kConverted) << Describe(c.args);
    }
}

// A line written into a pipe that stays open comes out before the pipe closes.
TEST_F(CliTest, LinesFromALiveInputComeOutAtOnce) {
    int in[2], out[2];
    ASSERT_EQ(pipe2(in, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(out, O_CLOEXEC), 0);
    std::vector<char*> argv = CliArgv({});
    const pid_t pid = fork();
    if (pid == 0) {
        DefaultSignals();
        dup2(in[0], STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    UniqueFd writer(in[1]), reader(out[0]);
    ASSERT_EQ(write(writer.get(), "1234567890 first\n0000", 21), 21);
    // Waits without a deadline that could fail a slow machine: ctest's own
    // timeout ends a tool that holds the line back.
    std::string got;
    while (got.find('\n') == std::string::npos) {
        char chunk[256];
        const ssize_t n = read(reader.get(), chunk, sizeof chunk);
        ASSERT_GT(n, 0) << "the tool ended or closed its output";
        got.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(got, "2009-02-14 07:31:30 first\n");
    ASSERT_EQ(write(writer.get(), "000001 second\n", 14), 14);
    writer = UniqueFd();
    char chunk[256];
    for (ssize_t n; (n = read(reader.get(), chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<std::size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(StatusOf(status), 0);
    EXPECT_EQ(got, "2009-02-14 07:31:30 first\n1970-01-01 08:00:01 second\n");
}

// A run ended by a signal leaves no temporary file, and the target as it was;
// a file size limit is a write error with a message.
// True when process `pid` has a file open in `folder` that has no name there
// (O_TMPFILE): /proc shows it as "FOLDER/#INODE (deleted)".
bool HoldsUnnamedFileIn(pid_t pid, const fs::path& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        const std::string to = fs::read_symlink(entry.path(), error).string();
        if (to.starts_with(folder.string() + "/#") && to.ends_with(" (deleted)")) return true;
    }
    return false;
}

TEST_F(CliTest, ARunEndedBySignalLeavesNoTemporaryFile) {
    const fs::path target = Put("out.log", "old\n");
    const fs::path fifo = dir_ / "input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const int sig : {SIGUSR1, SIGUSR2, SIGQUIT, SIGALRM, SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(sig));
        const std::vector<std::string> args{"-o", target.string(), fifo.string()};
        std::vector<char*> argv = CliArgv(args);
        const pid_t pid = fork();
        if (pid == 0) {
            DefaultSignals();
            execv(argv[0], argv.data());
            _exit(127);
        }
        {
            UniqueFd writer(open(fifo.c_str(), O_WRONLY));  // waits for the tool to open it
            ASSERT_EQ(write(writer.get(), "1234567890 x\n", 13), 13);
            // The temporary file (unnamed until the commit) is there once
            // the tool has read the line.
            while (!HoldsUnnamedFileIn(pid, dir_)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(pid, sig);
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_EQ(StatusOf(status), 128 + sig);
        }
        EXPECT_EQ(Entries(), (std::vector<std::string>{"input", "out.log"}));
        EXPECT_EQ(ReadFile(target), "old\n");
    }
    RunOptions limited{MakeLogSample(7, 2000, false)};
    limited.fileSizeLimit = 4096;
    const RunResult r = RunCli({"-o", target.string()}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot write file " + target.string() + ": File too large\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"input", "out.log"}));
    EXPECT_EQ(ReadFile(target), "old\n");
}

// Started with its output and messages on /dev/null, not waited for, on one
// processor: its threads then take turns as on a busy machine, and the writer
// often has buffers queued when the converting thread stops.
pid_t StartCli(const std::vector<std::string>& args) {
    std::vector<char*> argv = CliArgv(args);
    const pid_t pid = fork();
    if (pid == 0) {
        DefaultSignals();
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu() < 0 ? 0 : sched_getcpu(), &one);
        sched_setaffinity(0, sizeof one, &one);
        const int null = open("/dev/null", O_RDWR);
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(null, fd);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// A signal at any moment of a run, written in place or replaced, leaves the
// target exactly as it was or, once the new bytes are complete and synced,
// exactly new: never its old bytes with new ones written after them by a
// thread still at work. (scripts/stress-signals runs this by the hundred on a
// larger file.)
TEST_F(CliTest, ASignalAtAnyMomentLeavesTheTargetOldOrNew) {
    const std::string body = MakeLogSample(17, 500000, true);
    const fs::path in = Put("in.log", body);
    const std::string expected = ReferenceConvert(body);
    const std::string old = MakeLogSample(5, 3000, false);
    const fs::path target = dir_ / "out.log";
    const fs::path alias = dir_ / "alias.log";

    // How long a whole run takes here: the signals fall anywhere within it.
    Put("out.log", old);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(StartCli({"-o", target.string(), in.string()}), &status, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(StatusOf(status), 0);
    ASSERT_TRUE(ReadFile(target) == expected);

    const unsigned seed = std::random_device()();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 5 / 4;
    const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM};
    for (int run = 0; run < 36; ++run) {
        const bool inPlace = run % 2 == 0;
        const int sig = signals[rng() % std::size(signals)];
        const auto delay = std::chrono::microseconds(rng() % static_cast<std::uint64_t>(span + 1));
        SCOPED_TRACE(std::string(inPlace ? "in place" : "replaced") + ", " + strsignal(sig) + " after " +
                     std::to_string(delay.count()) + " us");
        fs::remove(alias);
        Put("out.log", old);
        if (inPlace) fs::create_hard_link(target, alias);
        const pid_t pid = StartCli({"-o", target.string(), in.string()});
        std::this_thread::sleep_for(delay);
        kill(pid, sig);
        waitpid(pid, &status, 0);
        const std::string now = ReadFile(target);
        EXPECT_TRUE(now == old || (now == expected && (StatusOf(status) == 0 || StatusOf(status) == 128 + sig)))
            << "status " << StatusOf(status) << ", " << now.size() << " bytes: neither old (" << old.size()
            << ") nor new (" << expected.size() << ")";
        if (inPlace) {
            EXPECT_EQ(fs::hard_link_count(target), 2u);
        }
        for (const auto& name : Entries()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
        if (HasFailure()) break;
    }
}

// A POSIX ACL as the kernel stores it in system.posix_acl_access: the owner
// rw, the user nobody r, the group r, the mask r, others nothing.
std::string AclGivingNobodyRead() {
    struct Entry {
        std::uint16_t tag, perm;
        std::uint32_t id;
    };
    constexpr std::uint32_t kUndefined = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, kUndefined},
                             {0x02, 4, kNobody},
                             {0x04, 4, kUndefined},
                             {0x10, 4, kUndefined},
                             {0x20, 0, kUndefined}};
    std::string bytes(4 + sizeof entries, '\0');
    const std::uint32_t version = 2;
    std::memcpy(bytes.data(), &version, 4);
    std::memcpy(bytes.data() + 4, entries, sizeof entries);
    return bytes;
}

std::string Attribute(const fs::path& path, const char* name) {
    char value[256];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? "(none: " + std::string(std::strerror(errno)) + ")"
                    : std::string(value, static_cast<std::size_t>(size));
}

// Targets that a shell redirection writes, and what they keep.
TEST_F(CliTest, TargetsAShellCanWriteAreWrittenAndKeepWhatTheyAre) {
    const fs::path in = Put("in.log", kInput);
    const std::string acl = AclGivingNobodyRead();
    const std::string longName = std::string(251, 'n') + ".log";  // 255 bytes, the longest a name may be
    struct Case {
        const char* name;
        // Makes the target; sets `skip` to why not when this machine cannot.
        std::function<fs::path(std::string& skip)> make;
        std::function<void(const fs::path&)> check;  // what else the target keeps
    };
    const Case cases[] = {
        {"a file bind-mounted over another, as containers mount single files",
         [&](std::string& skip) {
             Put("source.log", "old bytes of the mounted file\n");
             const fs::path mnt = Put("mnt.log", "old\n");
             if (mount((dir_ / "source.log").c_str(), mnt.c_str(), nullptr, MS_BIND, nullptr) != 0)
                 skip = std::string("cannot bind-mount here: ") + std::strerror(errno);
             return mnt;
         },
         [&](const fs::path& mnt) {
             EXPECT_EQ(ReadFile(dir_ / "source.log"), kConverted);
             EXPECT_EQ(umount2(mnt.c_str(), MNT_DETACH), 0);
             EXPECT_EQ(ReadFile(mnt), "old\n");
         }},
        {"a new name of 255 bytes", [&](std::string&) { return dir_ / longName; }, [](const fs::path&) {}},
        {"an existing name of 255 bytes", [&](std::string&) { return Put(longName, "old\n"); }, [](const fs::path&) {}},
        {"a file with an ACL and a user attribute",
         [&](std::string& skip) {
             const fs::path file = Put("acl.log", "old\n");
             if (setxattr(file.c_str(), "user.origin", "tests", 5, 0) != 0 ||
                 setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
                 skip = std::string("no ACL or user attribute here: ") + std::strerror(errno);
             return file;
         },
         [&](const fs::path& file) {
             EXPECT_EQ(Attribute(file, "user.origin"), "tests");
             EXPECT_TRUE(Attribute(file, "system.posix_acl_access") == acl);
             EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string skip;
        const fs::path target = c.make(skip);
        if (!skip.empty()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << skip << "\n";
            continue;
        }
        const RunResult r = RunCli({"-o", target.string(), in.string()});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(KindOf(target), "file");
        EXPECT_EQ(ReadFile(target), kConverted);
        c.check(target);
        for (const auto& name : Entries()) EXPECT_NE(name.front(), '.') << "left behind: " << name;
    }
}

// A run of tavrolin-cli -o TARGET FIFO, its standard error in `err`: started,
// then fed through the FIFO by the test, which may end it at any moment.
struct FedRun {
    pid_t pid = -1;
    UniqueFd feed;  // the FIFO's writing end
    UniqueFd err;   // the run's standard error
};

FedRun StartFedRun(const fs::path& target, const fs::path& fifo) {
    int err[2];
    if (pipe2(err, O_CLOEXEC) != 0) return {};
    const std::vector<std::string> args{"-o", target.string(), fifo.string()};
    std::vector<char*> argv = CliArgv(args);
    const pid_t pid = fork();
    if (pid == 0) {
        DefaultSignals();
        dup2(err[1], STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(err[1]);
    FedRun run{pid, UniqueFd(open(fifo.c_str(), O_WRONLY | O_CLOEXEC)), UniqueFd(err[0])};  // waits for the tool
    return run;
}

std::string ReadToEnd(int fd) {
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
    return text;
}

// Feeds `bytes`, then waits until the target, written in place, has taken
// some of them.
void FeedUntilWritten(FedRun& run, const fs::path& target, const std::string& bytes, std::uintmax_t oldSize) {
    ASSERT_TRUE(tavrolin::WriteAll(run.feed.get(), bytes.data(), bytes.size()));
    for (int wait = 0; wait < 2000 && fs::file_size(target) == oldSize; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_NE(fs::file_size(target), oldSize) << "the run wrote nothing";
}

// Two runs that write one file in place (a second hard link): the second
// waits for the first, and the file holds one run's output whole.
TEST_F(CliTest, TwoRunsWritingOneFileInPlaceLeaveOneWhole) {
    const fs::path target = Put("t", "old\n");
    fs::create_hard_link(target, dir_ / "t2");
    const fs::path fifo = dir_ / "input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string big = MakeLogSample(11, 200000, false);
    FedRun first = StartFedRun(target, fifo);
    FeedUntilWritten(first, target, big.substr(0, big.size() / 2), 4);
    const fs::path small = Put("small.log", kInput);
    const pid_t second = fork();
    if (second == 0) {
        DefaultSignals();
        const std::vector<std::string> args{"-o", target.string(), small.string()};
        std::vector<char*> argv = CliArgv(args);
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the second run's write, had it not waited
    ASSERT_TRUE(tavrolin::WriteAll(first.feed.get(), big.data() + big.size() / 2, big.size() - big.size() / 2));
    first.feed = UniqueFd();
    int status = 0;
    waitpid(first.pid, &status, 0);
    EXPECT_EQ(StatusOf(status), 0) << ReadToEnd(first.err.get());
    waitpid(second, &status, 0);
    EXPECT_EQ(StatusOf(status), 0);
    const RunResult alone = RunCli({}, RunOptions{big});
    const std::string now = ReadFile(target);
    EXPECT_TRUE(now == kConverted || now == alone.out) << now.size() << " bytes: a mix of both runs";
}

// SIGKILL while a file is written in place: the next run, whatever it does,
// puts its old bytes back and says so.
TEST_F(CliTest, TheRunAfterAKilledOnePutsBackWhatItLeftHalfWritten) {
    const std::string old = MakeLogSample(5, 3000, false);
    const fs::path target = Put("t", old);
    fs::create_hard_link(target, dir_ / "t2");
    const fs::path fifo = dir_ / "input";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    FedRun run = StartFedRun(target, fifo);
    FeedUntilWritten(run, target, MakeLogSample(7, 200000, false), old.size());
    kill(run.pid, SIGKILL);
    int status = 0;
    waitpid(run.pid, &status, 0);
    EXPECT_EQ(StatusOf(status), 128 + SIGKILL);
    EXPECT_NE(ReadFile(target), old);
    const RunResult next = RunCli({"--to-beijing", "1266822000"});
    EXPECT_EQ(next.status, 0);
    EXPECT_EQ(next.out, "2010-02-22 15:00:00\n");
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    const std::string journal = (fs::path(StateFolder()) / "tavrolin" / "unfinished-writes" /
                                 (std::to_string(st.st_dev) + "-" + std::to_string(st.st_ino) + ".journal"))
                                    .string();
    EXPECT_EQ(next.err, "tavrolin-cli: File " + target.string() +
                            " was left half written by a run that did not finish; its old bytes are back, from " +
                            journal + ".\n");
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_EQ(ReadFile(dir_ / "t2"), old);
    EXPECT_EQ(RunCli({"--to-beijing", "1"}).err, "");  // told once
}

// A write in place that fails part way (past the file size limit) says that
// the target holds its old bytes again.
TEST_F(CliTest, AFailedWriteInPlaceSaysTheTargetHoldsItsOldBytes) {
    const fs::path target = Put("t", "old\n");
    fs::create_hard_link(target, dir_ / "t2");
    RunOptions limited{MakeLogSample(7, 2000, false)};
    limited.fileSizeLimit = 4096;
    const RunResult r = RunCli({"-o", target.string()}, limited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot write file " + target.string() +
                         ": File too large; it holds its old bytes again\n");
    EXPECT_EQ(ReadFile(target), "old\n");
}

}  // namespace
