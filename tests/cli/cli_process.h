#pragma once
// tavrolin-cli run as a process, as a shell would start it: arguments,
// standard input through a pipe, standard output captured or sent elsewhere,
// default signal dispositions; and a scratch folder per test.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "other_user.h"
#include "tavrolin/settings.h"

namespace tavrolin::testing {

namespace fs = std::filesystem;

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

enum class StdoutKind {
    Capture,     // a pipe read to its end
    ClosedPipe,  // a pipe whose reading end is closed
    Closed,      // descriptor 1 closed
    File,        // the file RunOptions::stdoutFile, opened for appending
};

struct RunOptions {
    std::string input;  // fed through a pipe, so reads come in pieces
    StdoutKind stdoutKind = StdoutKind::Capture;
    mode_t umask = 022;
    std::string stdoutFile = {};
    bool asNobody = false;  // run as the user nobody (the test runs as root)
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Standard input: the pipe fed with `input`, closed, or this file (a
    // folder too) opened for reading.
    bool stdinClosed = false;
    std::string stdinFile = {};
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    // "NAME=VALUE", set after LC_ALL=C (which one of them may replace).
    std::vector<std::string> environment = {};
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads a descriptor, or a FIFO opened on the thread (opening waits for a
// writer), to its end on a thread of its own.
class Drain {
public:
    explicit Drain(int fd) : thread_([this, fd] { ReadAll(fd); }) {}
    explicit Drain(const fs::path& fifo) : thread_([this, fifo] { ReadAll(open(fifo.c_str(), O_RDONLY)); }) {}
    std::string Take() {
        thread_.join();
        return std::move(text_);
    }

private:
    void ReadAll(int fd) {
        char chunk[65536];
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
            text_.append(chunk, static_cast<std::size_t>(got));
        close(fd);
    }

    std::string text_;
    std::thread thread_;
};

// In the child, before exec: the signal dispositions a shell gives a command.
inline void DefaultSignals() {
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// tavrolin-cli where the user nobody can start it. A build folder inside a
// home folder (a checkout under /root) is closed to other users, so the
// program is copied, once, into a scratch folder open to all (it needs only
// the system's libraries). Empty when nobody cannot run even the copy, for
// instance when the scratch folder itself lies in a closed folder.
inline const std::string& CliForNobody() {
    struct Copy {
        fs::path folder;
        std::string program;
        Copy() {
            std::string pattern = (fs::path(::testing::TempDir()) / "tavrolin-cli-bin-XXXXXX").string();
            if (mkdtemp(pattern.data()) == nullptr) return;
            folder = pattern;
            std::error_code error;
            fs::permissions(folder, fs::perms(0755), error);
            const fs::path copy = folder / "tavrolin-cli";
            fs::copy_file(TAVROLIN_CLI_PATH, copy, error);
            fs::permissions(copy, fs::perms(0755), error);
            const std::string path = copy.string();
            if (RunAsNobody([&path] { return access(path.c_str(), X_OK) == 0 ? 0 : 1; }) == 0) program = path;
        }
        ~Copy() {
            std::error_code error;
            if (!folder.empty()) fs::remove_all(folder, error);
        }
    };
    static const Copy copy;
    return copy.program;
}

// Points into `args`, which must outlive the result.
inline std::vector<char*> CliArgv(const std::vector<std::string>& args, const char* program = TAVROLIN_CLI_PATH) {
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

inline int StatusOf(int wstatus) { return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus); }

inline RunResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {}) {
    std::signal(SIGPIPE, SIG_IGN);  // the tool may stop reading its input early
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const std::string program = options.asNobody ? CliForNobody() : std::string(TAVROLIN_CLI_PATH);
    std::vector<char*> argv = CliArgv(args, program.c_str());
    const bool closedPipe = options.stdoutKind == StdoutKind::ClosedPipe;
    if (closedPipe) close(out[0]);

    const pid_t pid = fork();
    if (pid == 0) {
        DefaultSignals();
        dup2(in[0], STDIN_FILENO);
        if (options.stdinClosed) close(STDIN_FILENO);
        if (!options.stdinFile.empty()) {
            const int fd = open(options.stdinFile.c_str(), O_RDONLY);
            if (fd < 0) _exit(126);
            dup2(fd, STDIN_FILENO);
            close(fd);
        }
        dup2(err[1], STDERR_FILENO);
        switch (options.stdoutKind) {
        case StdoutKind::Capture:
        case StdoutKind::ClosedPipe: dup2(out[1], STDOUT_FILENO); break;
        case StdoutKind::Closed: close(STDOUT_FILENO); break;
        case StdoutKind::File: {
            const int fd = open(options.stdoutFile.c_str(), O_WRONLY | O_APPEND);
            if (fd < 0) _exit(126);
            dup2(fd, STDOUT_FILENO);
            break;
        }
        }
        umask(options.umask);
        const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (options.asNobody &&
            (setgroups(0, nullptr) != 0 || setgid(kNoGroup) != 0 || setuid(kNobody) != 0 || chdir("/") != 0))
            _exit(125);
        setenv("LC_ALL", "C", 1);
        for (const std::string& variable : options.environment) putenv(const_cast<char*>(variable.c_str()));
        // Last: the limit would leave no room for the copies made above.
        const rlimit space{options.addressSpaceLimit, options.addressSpaceLimit};
        setrlimit(RLIMIT_AS, &space);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);

    Drain outDrain(closedPipe ? open("/dev/null", O_RDONLY) : out[0]);
    Drain errDrain(err[0]);
    std::thread feeder([fd = in[1], &input = options.input] {
        std::size_t done = 0;
        while (done < input.size()) {
            const ssize_t put = write(fd, input.data() + done, input.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
        close(fd);
    });

    RunResult result;
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    feeder.join();
    result.out = outDrain.Take();
    result.err = errDrain.Take();
    result.status = StatusOf(wstatus);
    return result;
}

inline std::string Describe(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += " [" + arg + "]";
    return text;
}

// The folder of the journals of writes in place (XDG_STATE_HOME) for every
// run of this test program, so that none of them finds or leaves one of the
// user's; removed at exit.
inline const std::string& StateFolder() {
    struct Folder {
        std::string path;
        Folder() {
            std::string pattern = (fs::path(::testing::TempDir()) / "tavrolin-cli-state-XXXXXX").string();
            if (mkdtemp(pattern.data()) != nullptr) path = pattern;
            setenv("XDG_STATE_HOME", path.c_str(), 1);
        }
        ~Folder() {
            std::error_code error;
            if (!path.empty()) fs::remove_all(path, error);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A fresh folder per test, open to the user nobody, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        StateFolder();
        std::string pattern = (fs::path(::testing::TempDir()) / "tavrolin-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::permissions(dir_, fs::perms(0777));
        SetRegionalSettings(IsoRegionalSettings());
    }
    void TearDown() override {
        for (const auto& entry : fs::directory_iterator(dir_))
            if (fs::is_directory(entry.symlink_status())) fs::permissions(entry.path(), fs::perms(0777));
        fs::remove_all(dir_);
    }

    fs::path Put(const std::string& name, const std::string& bytes) {
        WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // A private node of the full device in the scratch folder (root only):
    // every write to it fails with ENOSPC.
    std::string FullDevice() {
        const std::string path = (dir_ / "full").string();
        if (geteuid() != 0 || mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) return {};
        return path;
    }

    fs::path dir_;
};

}  // namespace tavrolin::testing
