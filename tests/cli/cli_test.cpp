// tavrolin-cli through its process: exit status, standard output and error,
// files.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "log_sample.h"
#include "tavrolin/detail/civil.h"
#include "tavrolin/settings.h"

namespace {

namespace fs = std::filesystem;
using tavrolin::testing::MakeLogSample;
using tavrolin::testing::ReferenceConvert;

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

enum class StdoutKind { Capture, DevFull, ClosedPipe };

struct RunOptions {
    std::string input;  // fed through a pipe, so reads come in pieces
    StdoutKind stdoutKind = StdoutKind::Capture;
    mode_t umask = 022;
    std::string appendTo = {};  // a file standard output appends to, instead of the capture
};

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Reads a descriptor to its end on a thread of its own.
class Drain {
public:
    explicit Drain(int fd) : thread_([this, fd] {
        char chunk[65536];
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;)
            text_.append(chunk, static_cast<std::size_t>(got));
        close(fd);
    }) {}
    std::string Take() {
        thread_.join();
        return std::move(text_);
    }

private:
    std::string text_;
    std::thread thread_;
};

RunResult RunCli(const std::vector<std::string>& args, const RunOptions& options = {}) {
    std::signal(SIGPIPE, SIG_IGN);  // the tool may stop reading its input early
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
        return {};

    std::vector<char*> argv{const_cast<char*>(TAVROLIN_CLI_PATH)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        int stdoutFd = out[1];
        if (options.stdoutKind == StdoutKind::DevFull) stdoutFd = open("/dev/full", O_WRONLY);
        if (!options.appendTo.empty()) stdoutFd = open(options.appendTo.c_str(), O_WRONLY | O_APPEND);
        if (options.stdoutKind == StdoutKind::ClosedPipe) close(out[0]);
        dup2(in[0], STDIN_FILENO);
        dup2(stdoutFd, STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        umask(options.umask);
        setenv("LC_ALL", "C", 1);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    if (options.stdoutKind == StdoutKind::ClosedPipe) close(out[0]);

    Drain outDrain(options.stdoutKind == StdoutKind::ClosedPipe ? open("/dev/null", O_RDONLY)
                                                                : out[0]);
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
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return result;
}

// A fresh folder per test, removed afterwards.
class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::path(::testing::TempDir()) / "tavrolin-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings());
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Put(const std::string& name, const std::string& bytes) {
        WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

struct ConversionCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

std::string Describe(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += " [" + arg + "]";
    return text;
}

TEST_F(CliTest, SingleConversions) {
    const ConversionCase cases[] = {
        {{"--to-beijing", "1266822000"}, 0, "2010-02-22 15:00:00\n", ""},
        {{"--to-beijing", "--", "-1", "0", "-28800"},
         0,
         "1970-01-01 07:59:59\n1970-01-01 08:00:00\n1970-01-01 00:00:00\n",
         ""},
        {{"--to-beijing", "9999999999", "2147454848"},
         0,
         "2286-11-21 01:46:39\n2038-01-19 03:14:08\n",
         ""},
        {{"--to-beijing", "1266822000", "abc", "0"},
         1,
         "2010-02-22 15:00:00\n1970-01-01 08:00:00\n",
         "tavrolin-cli: 'abc' is not a valid floating point value.\n"},
        {{"--to-beijing", "--", "", "1e30"},
         1,
         "",
         "tavrolin-cli: '' is not a valid floating point value.\n"
         "tavrolin-cli: '1e30' is outside the Unix time range -62135625600 to 253402271999.\n"},
        {{"--to-unix", "2010-02-22 15:00:00", "2010-02-26 00:00:01", "1970-01-01 08:00:00"},
         0,
         "1266822000\n1267113601\n0\n",
         ""},
        {{"--to-unix", "--", "-5", "2010-02-26"},
         1,
         "1267113600\n",
         "tavrolin-cli: '-5' is not a valid date and time.\n"},
        {{"--to-unix", "0001-01-01 00:00:00", "9999-12-31 23:59:59"},
         0,
         "-62135625600\n253402271999\n",
         ""},
        {{"--version"}, 0, "tavrolin-cli " TAVROLIN_VERSION "\n", ""},
    };
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args);
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_EQ(r.err, c.err) << Describe(c.args);
    }
}

TEST_F(CliTest, BadUsageExitsWithTwoAndUsage) {
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"-x", "file"},
        {"-o"},
        {"-o", ""},
        {"-o", "a", "-o", "b"},
        {"--to-beijing"},
        {"--to-unix", "--"},
        {"--to-beijing", "-1"},
        {"--to-beijing", "--to-unix", "1"},
        {"-o", "out", "--to-beijing", "1"},
        {"--now", "x"},
        {"--version", "x"},
    };
    for (const auto& args : cases) {
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << Describe(args);
        EXPECT_EQ(r.out, "") << Describe(args);
        EXPECT_EQ(r.err.rfind("tavrolin-cli: ", 0), 0u) << Describe(args) << r.err;
        EXPECT_NE(r.err.find("Usage: tavrolin-cli"), std::string::npos) << Describe(args);
    }
}

TEST_F(CliTest, HelpGoesToStandardOutput) {
    const RunResult r = RunCli({"--to-beijing", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--to-unix"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, NowGivesTheUnixTimeOfTheSecondShown) {
    const std::time_t before = std::time(nullptr);
    const RunResult r = RunCli({"--now"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    const std::regex form(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\t(-?\d+)\n)");
    ASSERT_TRUE(std::regex_match(r.out, m, form)) << r.out;
    auto num = [&m](int i) { return std::stoll(m[i].str()); };
    const long long beijingSeconds =
        tavrolin::detail::DaysFromCivil(num(1), static_cast<unsigned>(num(2)),
                                        static_cast<unsigned>(num(3))) * 86400 +
        num(4) * 3600 + num(5) * 60 + num(6);
    EXPECT_EQ(num(7), beijingSeconds - 28800) << r.out;
    EXPECT_GE(num(7), before);
    EXPECT_LE(num(7), after);
}

TEST_F(CliTest, BatchKeepsBreaksAndBytes) {
    const std::string input = std::string("1234567890|abc\r\n") + "plain\n" +
                              "1234455566abcd\n" + "\n" + " 123456789\r\n" + "-2147483648\n" +
                              "0xDEADBEEF rest\r\n" + "9999999999 far\n" +
                              std::string("1\0\n", 3) + "123\r";
    const std::string expected = std::string("2009-02-14 07:31:30|abc\r\n") + "plain\n" +
                                 "2009-02-13 00:19:26abcd\n" + "\n" + "1973-11-30 05:33:09\r\n" +
                                 "1963-03-13 19:40:368\n" + "0xDEADBEEF rest\r\n" +
                                 "2286-11-21 01:46:39 far\n" + std::string("1\0\n", 3) + "123\r";
    const fs::path file = Put("in.log", input);
    const std::vector<std::string> ways[] = {{}, {"-"}, {file.string()}, {"--", file.string()}};
    for (const auto& args : ways) {
        const RunResult r = RunCli(args, {input});
        EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
        EXPECT_EQ(r.out, expected) << Describe(args);
        EXPECT_EQ(r.err, "") << Describe(args);
    }
}

TEST_F(CliTest, BatchMatchesTheLineRuleOnALargeLog) {
    const std::string input = MakeLogSample(11, 200000, false);
    const RunResult r = RunCli({}, {input});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == ReferenceConvert(input));
}

TEST_F(CliTest, LineOfSeveralMegabytesStreamsThrough) {
    const std::string body(5 << 20, 'x');
    const std::string input = "1234567890" + body + "\r\n" + "x234567890" + body + "\n1\n";
    const std::string expected =
        "2009-02-14 07:31:30" + body + "\r\n" + "x234567890" + body + "\n1970-01-01 08:00:01\n";
    const RunResult r = RunCli({}, {input});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
}

TEST_F(CliTest, FilesInOrderWithStandardInputBetween) {
    const fs::path a = Put("a.log", "1234567890 a\n");
    const fs::path b = Put("b.log", "1266822000 b");  // no final break: none added
    const RunResult r = RunCli({a.string(), "-", b.string()}, {"0000000001 stdin\n"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2009-02-14 07:31:30 a\n1970-01-01 08:00:01 stdin\n2010-02-22 15:00:00 b");
}

TEST_F(CliTest, MissingInputIsReportedAndTheRestConverted) {
    const fs::path a = Put("a.log", "1234567890 a\n");
    const fs::path c = Put("c.log", "1234567890 c\n");
    struct Missing {
        std::string name;
        std::string shown;  // the period is added only after a byte that sorts after '.'
    };
    const Missing cases[] = {
        {(dir_ / "missing").string(), (dir_ / "missing").string() + "."},
        {(dir_ / "missing.").string(), (dir_ / "missing.").string()},
        {(dir_ / "copy (1)").string(), (dir_ / "copy (1)").string()},
        {dir_.string(), dir_.string() + "."},  // a folder cannot be read as a file
    };
    for (const auto& m : cases) {
        const RunResult r = RunCli({a.string(), m.name, c.string()});
        EXPECT_EQ(r.status, 1) << m.name;
        EXPECT_EQ(r.out, "2009-02-14 07:31:30 a\n2009-02-14 07:31:30 c\n") << m.name;
        EXPECT_EQ(r.err, "tavrolin-cli: Cannot open file " + m.shown + "\n") << m.name;
    }
}

TEST_F(CliTest, OutputFileReplacedOnSuccessKeepingItsPermissions) {
    const fs::path in = Put("in.log", "1234567890 x\r\nkeep\n");
    const fs::path target = Put("out.log", "old contents\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const RunResult r = RunCli({"-o", target.string(), in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(target), "2009-02-14 07:31:30 x\r\nkeep\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.log", "out.log"}));
}

TEST_F(CliTest, NewOutputFileGetsPermissionsFromTheUmask) {
    const fs::path target = dir_ / "new.log";
    RunOptions options{"1234567890\n"};
    options.umask = 027;
    const RunResult r = RunCli({"-o", target.string()}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(target), "2009-02-14 07:31:30\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

TEST_F(CliTest, OutputFileMayAlsoBeAnInput) {
    const fs::path file = Put("log", "1234567890 x\n");
    const RunResult r = RunCli({"-o", file.string(), file.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(file), "2009-02-14 07:31:30 x\n");
}

TEST_F(CliTest, AnInputThatIsStandardOutputIsRefused) {
    // Read while it grows, it would never end: tavrolin-cli log >> log.
    const fs::path file = Put("log", "1234567890 x\n");
    const fs::path other = Put("other", "0000000001 y\n");
    RunOptions options;
    options.appendTo = file.string();
    const RunResult r = RunCli({file.string(), other.string()}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: input file " + file.string() + " is the output file.\n");
    EXPECT_EQ(ReadFile(file), "1234567890 x\n1970-01-01 08:00:01 y\n");
}

TEST_F(CliTest, OutputFileUntouchedOnFailure) {
    const fs::path in = Put("in.log", "1234567890 x\n");
    const fs::path target = Put("out.log", "old contents\n");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const std::string missing = (dir_ / "missing.log").string();
    const RunResult r = RunCli({"-o", target.string(), in.string(), missing});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot open file " + missing + ".\n");
    EXPECT_EQ(ReadFile(target), "old contents\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.log", "out.log"}));
}

TEST_F(CliTest, OutputInMissingFolderCannotBeCreated) {
    const std::string target = (dir_ / "nowhere" / "out.log").string();
    const RunResult r = RunCli({"-o", target}, {"1234567890\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot create file " + target + ".\n");
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_TRUE(Entries().empty());
}

TEST_F(CliTest, WriteFailureIsReported) {
    const std::string bigInput = MakeLogSample(3, 100000, true);  // more than a pipe holds
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        StdoutKind kind;
    };
    const Case cases[] = {
        {"batch to /dev/full", {}, "1234567890\n", StdoutKind::DevFull},
        {"conversion to /dev/full", {"--to-beijing", "1"}, "", StdoutKind::DevFull},
        {"now to /dev/full", {"--now"}, "", StdoutKind::DevFull},
        {"version to /dev/full", {"--version"}, "", StdoutKind::DevFull},
        {"batch to a closed pipe", {}, bigInput, StdoutKind::ClosedPipe},
        {"conversion to a closed pipe", {"--to-unix", "2010-02-26"}, "", StdoutKind::ClosedPipe},
    };
    for (const auto& c : cases) {
        RunOptions options{c.input};
        options.stdoutKind = c.kind;
        const RunResult r = RunCli(c.args, options);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "tavrolin-cli: Stream write error.\n") << c.name;
    }
}

TEST_F(CliTest, ConversionErrorThenWriteFailureReportsBoth) {
    RunOptions options;
    options.stdoutKind = StdoutKind::DevFull;
    const RunResult r = RunCli({"--to-beijing", "1", "abc"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tavrolin-cli: 'abc' is not a valid floating point value.\n"
              "tavrolin-cli: Stream write error.\n");
}

}  // namespace
