// tavrolin-cli through its process: exit status, standard output and error,
// files.

#include <algorithm>
#include <csignal>
#include <cstdio>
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

#include "arguments.h"
#include "cli_process.h"
#include "log_sample.h"
#include "tavrolin/detail/civil.h"
#include "tavrolin/settings.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrolin::testing;

// One run of the tool without standard input: its arguments, then the exact exit status and the
// exact text of both output streams.
struct ConversionCase {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};


// One bad value does not stop the others: each good argument still prints its line in order, each
// bad one gets its own message, and the status becomes 1. After "--" an argument is a value even
// when it starts with '-'.
TEST_F(CliTest, SingleConversions) {
    // Fractions round down, not towards zero: -194706954.21 counts as -194706955, which gives
    // 18:44:05, and -.5 gives the second before the epoch. 2147454848 plus the 28800 seconds of
    // Beijing time is 2147483648, one more than a signed 32-bit integer holds. The accepted range
    // runs from year 1 to year 9999 in Beijing time, so its ends are 28800 below the UTC ones. A
    // date without a time means midnight.
    const ConversionCase cases[] = {
        {{"--to-beijing", "1266822000"}, 0, "2010-02-22 15:00:00\n", ""},
        {{"--to-beijing", "--", "-1", "0", "-28800"},
         0,
         "1970-01-01 07:59:59\n1970-01-01 08:00:00\n1970-01-01 00:00:00\n",
         ""},
        {{"--to-beijing", "-1", "-28800", "-.5", "-194706954.21"},
         0,
         "1970-01-01 07:59:59\n1970-01-01 00:00:00\n1970-01-01 07:59:59\n1963-10-31 18:44:05\n",
         ""},
        {{"--to-beijing", "9999999999", "2147454848"}, 0, "2286-11-21 01:46:39\n2038-01-19 03:14:08\n", ""},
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
        {{"--to-unix", "0001-01-01 00:00:00", "9999-12-31 23:59:59"}, 0, "-62135625600\n253402271999\n", ""},
        {{"--version"}, 0, "tavrolin-cli " TAVROLIN_VERSION "\n", ""},
        {{"-V"}, 0, "tavrolin-cli " TAVROLIN_VERSION "\n", ""},
    };
    // The checks are EXPECT, not ASSERT, so a failing row does not hide the ones after it, and the
    // arguments in the message tell which row it was.
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args);
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_EQ(r.err, c.err) << Describe(c.args);
    }
}

// Status 2 marks a command line that is refused as a whole, against status 1 for a run that fails
// on its values or files. Nothing may reach standard output, which a pipeline could take for
// results.
TEST_F(CliTest, BadUsageExitsWithTwoAndUsage) {
    // The rows cover unknown options, missing or empty values, options given twice, modes that
    // exclude each other, and options that need another one: --years goes with --stamps=any, and
    // --annotate is refused alone or with head10. Offsets end at +14:00, so +14:01 fails, while
    // +14 is accepted in StampOptionsChooseTheRuleAndTheZone.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"-x", "file"},
        {"-o"},
        {"-o", ""},
        {"-o", "a", "-o", "b"},
        {"--to-beijing"},
        {"--to-unix", "--"},
        {"--help", "x"},
        {"-h", "x"},
        {"-V", "x"},
        {"--output"},
        {"--output="},
        {"-o", "out", "--output=other"},
        {"--outputs=x"},
        {"--to-beijing", "--to-unix", "1"},
        {"-o", "out", "--to-beijing", "1"},
        {"--now", "x"},
        {"--version", "x"},
        {"--stamps"},
        {"--stamps=", "f"},
        {"--stamps=tail"},
        {"--stamps=head", "--stamps=any"},
        {"--stampsy"},
        {"--annotate"},
        {"--annotate", "--stamps=head10"},
        {"--stamps=head", "--annotate", "--annotate"},
        {"--zone=+14:01"},
        {"--zone=-15:00"},
        {"--zone=+8:00"},
        {"--zone=+08:60"},
        {"--zone=+08:"},
        {"--zone=Nowhere/At_All"},
        {"--zone=UTC", "--zone=UTC"},
        {"--zone"},
        {"--stamps=any", "--years=2099-2000"},
        {"--stamps=any", "--years=0-2000"},
        {"--stamps=any", "--years=2000-10000"},
        {"--stamps=any", "--years=2000"},
        {"--years=2000-2099"},
        {"--stamps=head", "--years=2000-2099"},
        {"--to-beijing", "--zone=UTC", "1"},
        {"--now", "--stamps=any"},
    };
    for (const auto& args : cases) {
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 2) << Describe(args);
        EXPECT_EQ(r.out, "") << Describe(args);
        // rfind with position 0 can match only at the very start, so this asks that the message
        // begins with the program name.
        EXPECT_EQ(r.err.rfind("tavrolin-cli: ", 0), 0u) << Describe(args) << r.err;
        // The usage text follows the specific message, so it is searched for anywhere in the error
        // output.
        EXPECT_NE(r.err.find("Usage: tavrolin-cli"), std::string::npos) << Describe(args);
    }
}

// The rule options in their forms, through a whole run.
TEST_F(CliTest, StampOptionsChooseTheRuleAndTheZone) {
    // One input for all rows: a 13-digit number at the head of a line, a 10-digit one after "ts=",
    // digits that are the fraction of a decimal and must stay as they are under every rule, and a
    // 13-digit one inside JSON. The two lines end differently, and both endings must survive.
    const std::string input = "1266822000123 ts=1266822000 v=1.1266822000\r\n{\"t\":1600000000000}\n";
    // head10, also the default, replaces just the first ten digits, so the "123" stays glued to
    // the time. head reads all 13 digits as milliseconds and gives ".123". any also converts
    // numbers inside the line. --annotate keeps the number and adds the time in brackets. --years
    // leaves numbers outside its range alone: 2015-2099 skips the 2010 stamps, 2010-2010 skips the
    // one from 2020. An option's value may follow "=" or come as the next argument.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, "2010-02-22 15:00:00123 ts=1266822000 v=1.1266822000\r\n{\"t\":1600000000000}\n"},
        {{"--stamps=head10"}, "2010-02-22 15:00:00123 ts=1266822000 v=1.1266822000\r\n{\"t\":1600000000000}\n"},
        {{"--stamps", "head"}, "2010-02-22 15:00:00.123 ts=1266822000 v=1.1266822000\r\n{\"t\":1600000000000}\n"},
        {{"--stamps=any"},
         "2010-02-22 15:00:00.123 ts=2010-02-22 15:00:00 v=1.1266822000\r\n{\"t\":2020-09-13 20:26:40.000}\n"},
        {{"--stamps=any", "--annotate", "--zone=UTC"},
         "1266822000123 [2010-02-22 07:00:00.123] ts=1266822000 [2010-02-22 07:00:00] v=1.1266822000\r\n"
         "{\"t\":1600000000000 [2020-09-13 12:26:40.000]}\n"},
        {{"--stamps=any", "--zone", "-05:00", "--years", "2015-2099"},
         "1266822000123 ts=1266822000 v=1.1266822000\r\n{\"t\":2020-09-13 07:26:40.000}\n"},
        {{"--zone=+0530", "--stamps=head"},
         "2010-02-22 12:30:00.123 ts=1266822000 v=1.1266822000\r\n{\"t\":1600000000000}\n"},
        {{"--zone=+14", "--stamps=any", "--years=2010-2010"},
         "2010-02-22 21:00:00.123 ts=2010-02-22 21:00:00 v=1.1266822000\r\n{\"t\":1600000000000}\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args, {input});
        EXPECT_EQ(r.status, 0) << Describe(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
    }
}

// Help that was asked for is a success: it goes to standard output with status 0, unlike the usage
// text after an error. --help also wins over a --to-beijing that has no value, which alone would
// be bad usage.
TEST_F(CliTest, HelpGoesToStandardOutput) {
    // The first element spells out its type because the list's type is deduced from it; a bare
    // {"-h"} gives the compiler nothing to deduce from.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--to-beijing", "--help"}, {"-h"}}) {
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << Describe(args);
        EXPECT_NE(r.out.find("--to-unix"), std::string::npos) << Describe(args);
        EXPECT_EQ(r.err, "") << Describe(args);
    }
}

TEST_F(CliTest, NowGivesTheUnixTimeOfTheSecondShown) {
    // The clock is read before the process starts and again after it has ended, so the second it
    // reports must lie between the two, ends included. Comparing with a single reading would fail
    // whenever a second passes during the run.
    const std::time_t before = std::time(nullptr);
    const RunResult r = RunCli({"--now"});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    // regex_match must cover the whole output, so the tab, the single final newline and the
    // absence of anything else are checked too. Groups 1 to 6 are the date and time, group 7 the
    // Unix time.
    const std::regex form(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\t(-?\d+)\n)");
    ASSERT_TRUE(std::regex_match(r.out, m, form)) << r.out;
    // stoll reads base 10 by default, so "08" is 8 and not a bad octal number. The pattern has
    // already made sure that each group holds digits.
    auto num = [&m](int i) { return std::stoll(m[i].str()); };
    // The shown time is counted as if it were UTC, which puts it 28800 seconds ahead of the Unix
    // time. For example, 1970-01-01 08:00:00 counts as 28800, and taking off 28800 gives 0.
    const long long beijingSeconds =
        tavrolin::detail::DaysFromCivil(num(1), static_cast<unsigned>(num(2)), static_cast<unsigned>(num(3))) * 86400 +
        num(4) * 3600 + num(5) * 60 + num(6);
    // Ties the two columns to each other. The bounds below look only at the number, so without
    // this line a wrong date beside a right number would pass.
    EXPECT_EQ(num(7), beijingSeconds - 28800) << r.out;
    EXPECT_GE(num(7), before);
    EXPECT_LE(num(7), after);
}

// The default rule looks at the first ten characters of a line, sign or space included.
// "-2147483648" therefore converts "-214748364" and leaves the 8 behind the time, and " 123456789"
// loses its leading space. A shorter line converts when it is a number as a whole: "123" is two
// minutes and three seconds past 08:00. Other lines pass through unchanged.
TEST_F(CliTest, BatchKeepsBreaksAndBytes) {
    // The explicit length 3 keeps the NUL byte and the newline after it; built from a plain
    // literal, the string would end at the NUL. The last line ends in a lone carriage return,
    // which must come out as it went in.
    const std::string input = std::string("1234567890|abc\r\n") + "plain\n" + "1234455566abcd\n" + "\n" +
                              " 123456789\r\n" + "-2147483648\n" + "0xDEADBEEF rest\r\n" + "9999999999 far\n" +
                              std::string("1\0\n", 3) + "123\r";
    const std::string expected = std::string("2009-02-14 07:31:30|abc\r\n") + "plain\n" + "2009-02-13 00:19:26abcd\n" +
                                 "\n" + "1973-11-30 05:33:09\r\n" + "1963-03-13 19:40:368\n" + "0xDEADBEEF rest\r\n" +
                                 "2286-11-21 01:46:39 far\n" + std::string("1\0\n", 3) + "1970-01-01 08:02:03\r";
    const fs::path file = Put("in.log", input);
    // No argument and "-" both read standard input, and a file is read with or without "--" before
    // it. Standard input holds the same text in every run, so a tool that read it besides the
    // named file would print everything twice.
    const std::vector<std::string> ways[] = {{}, {"-"}, {file.string()}, {"--", file.string()}};
    for (const auto& args : ways) {
        const RunResult r = RunCli(args, {input});
        EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
        EXPECT_EQ(r.out, expected) << Describe(args);
        EXPECT_EQ(r.err, "") << Describe(args);
    }
}

// Compares the tool's batch path with ReferenceConvert, which runs inside the test, on a log too
// large to write out by hand.
TEST_F(CliTest, BatchMatchesTheLineRuleOnALargeLog) {
    const std::string input = MakeLogSample(11, 200000, false);
    const RunResult r = RunCli({}, {input});
    EXPECT_EQ(r.status, 0) << r.err;
    // EXPECT_TRUE on the comparison, because EXPECT_EQ would print both large texts when they
    // differ.
    EXPECT_TRUE(r.out == ReferenceConvert(input));
}

TEST_F(CliTest, LineOfSeveralMegabytesStreamsThrough) {
    // 5 << 20 is 5242880 bytes, so each long line is over five megabytes.
    const std::string body(5 << 20, 'x');
    // The first long line starts with a number and is converted. The second starts with 'x' and
    // must stay whole, however its bytes are split up on the way. The short "1" after it shows
    // that the rule starts afresh at the next line.
    const std::string input = "1234567890" + body + "\r\n" + "x234567890" + body + "\n1\n";
    const std::string expected = "2009-02-14 07:31:30" + body + "\r\n" + "x234567890" + body +
                                 "\n1970-01-01 08:00:01\n";
    const RunResult r = RunCli({}, {input});
    EXPECT_EQ(r.status, 0) << r.err;
    // Checked apart from the contents, so that a failure shows the two lengths without printing
    // megabytes.
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected);
}

TEST_F(CliTest, FilesInOrderWithStandardInputBetween) {
    const fs::path a = Put("a.log", "1234567890 a\n");
    const fs::path b = Put("b.log", "1266822000 b");  // no final break: none added
    // "-" takes its place among the files, so the line from standard input must come out between
    // theirs.
    const RunResult r = RunCli({a.string(), "-", b.string()}, {"0000000001 stdin\n"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2009-02-14 07:31:30 a\n1970-01-01 08:00:01 stdin\n2010-02-22 15:00:00 b");
}

// Without -o, an input that cannot be opened costs only its own lines: the files before and after
// it are still converted, and the status is 1. With -o the outcome differs, see
// WithAnOutputFileEveryInputIsCheckedAndTheFileLeftAsItWas.
TEST_F(CliTest, MissingInputIsReportedWithItsReasonAndTheRestConverted) {
    const fs::path a = Put("a.log", "1234567890 a\n");
    const fs::path c = Put("c.log", "1234567890 c\n");
    struct Missing {
        std::string name;
        std::string shown;  // control bytes escaped
        std::string reason;
    };
    // Spaces, parentheses and a final dot appear in the message as they are. A newline, tab or
    // escape byte appears as \n, \t or \x1b, so a file name cannot break the message into lines or
    // send commands to the terminal.
    const Missing cases[] = {
        {(dir_ / "missing").string(), (dir_ / "missing").string(), "No such file or directory"},
        {(dir_ / "copy (1).").string(), (dir_ / "copy (1).").string(), "No such file or directory"},
        {(dir_ / "two\nlines\t\x1b[31m").string(), (dir_ / "two\\nlines\\t\\x1b[31m").string(),
         "No such file or directory"},
        {dir_.string(), dir_.string(), "Is a directory"},  // a folder cannot be read as a file
    };
    for (const auto& m : cases) {
        const RunResult r = RunCli({a.string(), m.name, c.string()});
        EXPECT_EQ(r.status, 1) << m.name;
        EXPECT_EQ(r.out, "2009-02-14 07:31:30 a\n2009-02-14 07:31:30 c\n") << m.name;
        EXPECT_EQ(r.err, "tavrolin-cli: Cannot open file " + m.shown + ": " + m.reason + "\n") << m.name;
    }
}

TEST_F(CliTest, OutputFileReplacedOnSuccessKeepingItsPermissions) {
    const fs::path in = Put("in.log", "1234567890 x\r\nkeep\n");
    const fs::path target = Put("out.log", "old contents\n");
    // Set explicitly, so that the check below does not depend on the umask the tests run under.
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const RunResult r = RunCli({"-o", target.string(), in.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(target), "2009-02-14 07:31:30 x\r\nkeep\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    // The folder must hold these two names and nothing else, so a temporary file left behind would
    // fail here.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.log", "out.log"}));
}

TEST_F(CliTest, NewOutputFileGetsPermissionsFromTheUmask) {
    const fs::path target = dir_ / "new.log";
    RunOptions options{"1234567890\n"};
    // A new file starts from 0666, and the umask 027 takes away group write and all rights of
    // others: 0666 & ~027 is 0640.
    options.umask = 027;
    const RunResult r = RunCli({"-o", target.string()}, options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(target), "2009-02-14 07:31:30\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
}

// The input has to be read in full before its old contents go. A tool that emptied the target on
// opening it would find nothing left to convert.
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
    options.stdoutKind = StdoutKind::File;
    options.stdoutFile = file.string();
    const RunResult r = RunCli({file.string(), other.string()}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: input file " + file.string() + " is the output file.\n");
    // The first line is the file's own text, still unconverted. The second comes from the other
    // input, converted and added behind it: the refusal skips one input and the run goes on.
    EXPECT_EQ(ReadFile(file), "1234567890 x\n1970-01-01 08:00:01 y\n");
}

// With -o it is all or nothing: one bad input is enough to leave the target alone. The tool still
// goes through the whole list, so both bad names are reported in one run although a good file
// stands between them.
TEST_F(CliTest, WithAnOutputFileEveryInputIsCheckedAndTheFileLeftAsItWas) {
    const fs::path in = Put("in.log", "1234567890 x\n");
    const fs::path target = Put("out.log", "old contents\n");
    // 0600 is narrower than what a new file gets under the common umask 022, so a target that was
    // made anew would show.
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    const std::string missing = (dir_ / "missing.log").string();
    const std::string folder = dir_.string();
    const RunResult r = RunCli({"-o", target.string(), missing, in.string(), folder, "-"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot open file " + missing + ": No such file or directory\n" +
                         "tavrolin-cli: Cannot open file " + folder + ": Is a directory\n");
    EXPECT_EQ(ReadFile(target), "old contents\n");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"in.log", "out.log"}));
}

TEST_F(CliTest, OutputInMissingFolderCannotBeCreated) {
    const std::string target = (dir_ / "nowhere" / "out.log").string();
    const RunResult r = RunCli({"-o", target}, {"1234567890\n"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot create file " + target + ": No such file or directory\n");
    // The tool reports the missing folder and does not create it.
    EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
    EXPECT_TRUE(Entries().empty());
}

// A reader that has gone away ends the tool as it ends cat: by SIGPIPE,
// quietly. A standard output that cannot be written is an error.
TEST_F(CliTest, WriteFailuresOfStandardOutput) {
    const std::string bigInput = MakeLogSample(3, 100000, true);  // more than a pipe holds
    const std::string full = FullDevice();
    // One run with a broken standard output. The name stands in the failure messages, because rows
    // with the same arguments differ only in the kind of output.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string input;
        StdoutKind kind;
        int status;
        std::string err;
    };
    const std::string fullError = "tavrolin-cli: Cannot write standard output: No space left on device\n";
    const std::string closedError = "tavrolin-cli: Cannot write standard output: Bad file descriptor\n";
    // A short output may sit in a buffer until the program ends, so the one-line rows also demand
    // that an error which shows only at the last flush is noticed. 128 + SIGPIPE is the shell's
    // number for a death by that signal, 141 on Linux, and in those rows the error output must be
    // empty.
    const Case cases[] = {
        {"batch to a full device", {}, "1234567890\n", StdoutKind::File, 1, fullError},
        {"conversion to a full device", {"--to-beijing", "1"}, "", StdoutKind::File, 1, fullError},
        {"now to a full device", {"--now"}, "", StdoutKind::File, 1, fullError},
        {"version to a full device", {"--version"}, "", StdoutKind::File, 1, fullError},
        {"batch to a closed pipe", {}, bigInput, StdoutKind::ClosedPipe, 128 + SIGPIPE, ""},
        {"conversion to a closed pipe", {"--to-unix", "2010-02-26"}, "", StdoutKind::ClosedPipe, 128 + SIGPIPE, ""},
        {"-o /dev/stdout to a closed pipe", {"-o", "/dev/stdout"}, bigInput, StdoutKind::ClosedPipe, 128 + SIGPIPE, ""},
        {"batch to a closed descriptor", {}, "1234567890\n", StdoutKind::Closed, 1, closedError},
        {"version to a closed descriptor", {"--version"}, "", StdoutKind::Closed, 1, closedError},
    };
    for (const auto& c : cases) {
        if (c.kind == StdoutKind::File && full.empty()) continue;  // no private device node without root
        RunOptions options{c.input};
        options.stdoutKind = c.kind;
        options.stdoutFile = full;
        const RunResult r = RunCli(c.args, options);
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
    }
}

// With descriptor 1 closed, the first file opened would get its number and be
// taken for standard output.
TEST_F(CliTest, AClosedStandardOutputIsNotTakenForAnInput) {
    // The input is a good file, so the error expected below can only come from the closed output.
    const fs::path in = Put("in.log", "1234567890 x\n");
    RunOptions options;
    options.stdoutKind = StdoutKind::Closed;
    const RunResult r = RunCli({in.string()}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tavrolin-cli: Cannot write standard output: Bad file descriptor\n");
    EXPECT_EQ(ReadFile(in), "1234567890 x\n");
}

// The write failure must not replace the message about the bad value. The good value "1" is there
// so that there is output to write, and the messages come in the order in which the failures
// happen.
TEST_F(CliTest, ConversionErrorThenWriteFailureReportsBoth) {
    const std::string full = FullDevice();
    if (full.empty()) GTEST_SKIP() << "making a private full device needs root";
    RunOptions options;
    options.stdoutKind = StdoutKind::File;
    options.stdoutFile = full;
    const RunResult r = RunCli({"--to-beijing", "1", "abc"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tavrolin-cli: 'abc' is not a valid floating point value.\n"
              "tavrolin-cli: Cannot write standard output: No space left on device\n");
}

// Each failure names the input or target and gives the system's reason, as
// cat does; a failed input leaves an -o target untouched.
TEST_F(CliTest, FailuresNameTheFileAndTheSystemsReason) {
    const fs::path in = Put("in.log", "1234567890 x\n");
    const fs::path out = dir_ / "out.log";
    // Built by a function because the rows below need a RunOptions with one member set, and the
    // member is easier to read by its name than by its place in a braced list.
    auto closedInput = [] {
        RunOptions options;
        options.stdinClosed = true;
        return options;
    };
    auto folderAsInput = [this] {
        RunOptions options;
        options.stdinFile = dir_.string();
        return options;
    };
    RunOptions noTemporaryFolder;
    // Both places for a backup are made unusable. out.log is a regular file, so no folder can be
    // made below it and the system answers "Not a directory"; the TMPDIR folder does not exist.
    noTemporaryFolder.environment = {"XDG_STATE_HOME=" + (dir_ / "out.log" / "state").string(),
                                     "TMPDIR=" + (dir_ / "missing").string()};
    struct Case {
        const char* name;
        std::vector<std::string> args;
        RunOptions options;
        int status;
        std::string out;
        std::string err;
    };
    const std::string closed = "tavrolin-cli: Cannot read standard input: Bad file descriptor\n";
    const std::string folder = "tavrolin-cli: Cannot read standard input: Is a directory\n";
    // /proc/self/mem opens without trouble but fails on the first read, since nothing is mapped at
    // address 0; that separates a read error from an open error. linked.log has a second hard
    // link, and replacing it by a new file would cut that link, so it is written in place and its
    // old bytes must be saved first.
    const Case cases[] = {
        {"closed standard input", {}, closedInput(), 1, "", closed},
        {"closed standard input, with -o", {"-o", out.string()}, closedInput(), 1, "", closed},
        {"closed standard input named, with -o", {"-o", out.string(), in.string(), "-"}, closedInput(), 1, "", closed},
        {"a folder as standard input", {}, folderAsInput(), 1, "", folder},
        {"a folder as standard input, with -o", {"-o", out.string()}, folderAsInput(), 1, "", folder},
        {"an input that fails to read",
         {in.string(), "/proc/self/mem"},
         {},
         1,
         "2009-02-14 07:31:30 x\n",
         "tavrolin-cli: Cannot read file /proc/self/mem: Input/output error\n"},
        {"no folder for the old bytes of a target written in place",
         {"-o", (dir_ / "linked.log").string(), in.string()},
         noTemporaryFolder,
         1,
         "",
         "tavrolin-cli: Cannot back up file " + (dir_ / "linked.log").string() + " in the folder " +
             (dir_ / "out.log" / "state" / "tavrolin" / "unfinished-writes").string() + ": Not a directory\n"},
        {"control bytes in a value",
         {"--to-unix", "2010\x1b[2J", "a\tb\n"},
         {},
         1,
         "",
         "tavrolin-cli: '2010\\x1b[2J' is not a valid date and time.\n"
         "tavrolin-cli: 'a\\tb\\n' is not a valid date and time.\n"},
        {"control bytes in an option",
         {"--\x1b[2J"},
         {},
         2,
         "",
         "tavrolin-cli: unknown option '--\\x1b[2J'\n" + std::string(tavrolin::cli::UsageText())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same files, so what one row does to a target cannot carry over
        // into the next.
        Put("out.log", "old\n");
        Put("linked.log", "old\n");
        // create_hard_link fails when the name already exists, as it does from the second row on.
        // Removing a name that is not there is no error, so the first row passes too.
        fs::remove(dir_ / "alias.log");
        fs::create_hard_link(dir_ / "linked.log", dir_ / "alias.log");
        const RunResult r = RunCli(c.args, c.options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // Both possible targets are checked after each row, also after rows that name only one of
        // them or none.
        EXPECT_EQ(ReadFile(out), "old\n");
        EXPECT_EQ(ReadFile(dir_ / "linked.log"), "old\n");
    }
}

// Locales compiled into a scratch folder (LOCPATH), so that the tests need
// none installed. Empty when localedef or the locale sources are missing.
class Locales {
public:
    // The locales are compiled on the first call and shared by the tests that ask for them, since
    // compiling is slow. The folder is removed when the test program exits.
    static const Locales& Get() {
        static const Locales locales;
        return locales;
    }
    ~Locales() {
        // The overload with an error code does not throw, and an exception leaving a destructor
        // would end the program. An empty folder_ means that the constructor has already cleaned
        // up or never made a folder.
        std::error_code error;
        if (!folder_.empty()) fs::remove_all(folder_, error);
    }
    const std::string& Folder() const { return folder_; }

private:
    Locales() {
        std::string pattern = (fs::path(::testing::TempDir()) / "tavrolin-locales-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters in place, so pattern holds the real
        // path from here on.
        if (mkdtemp(pattern.data()) == nullptr) return;
        for (const char* name : {"fi_FI", "de_DE", "en_US", "en_GB", "nl_NL", "zh_CN"}) {
            // The output name contains slashes, which makes localedef write to that path and not
            // into the system's locale archive.
            const std::string command = std::string("localedef -i ") + name + " -f UTF-8 " + pattern + "/" + name +
                                        ".UTF-8 >/dev/null 2>&1";
            // A missing localedef also ends here, with a non-zero status from the shell. One
            // failure gives up the whole set, so no test runs with only some of its locales.
            if (std::system(command.c_str()) != 0) {
                fs::remove_all(pattern);
                return;
            }
        }
        // Set last, so a path in folder_ means that every locale in the list was compiled.
        folder_ = pattern;
    }
    std::string folder_;
};

// tavrolin-cli writes "2010-02-22 15:00:00" under every locale, and reads '.'
// as a decimal separator besides the locale's own; date texts are still read
// in the locale's forms.
TEST_F(CliTest, OutputIsTheSameUnderEveryLocale) {
    const std::string& folder = Locales::Get().Folder();
    if (folder.empty()) GTEST_SKIP() << "localedef cannot compile the test's locales (Debian package locales)";
    struct Case {
        const char* locale;
        std::vector<std::string> args;
        std::string input;
        std::string out;
    };
    const std::string stamp = "2010-02-22 15:00:00\n";
    // Finnish writes times with dots, 15.00.00, and German uses a decimal comma, so 1266822000,5
    // and 1266822000.5 must give the same second. -0.5 rounds down to -1 here as it does without a
    // locale.
    const Case cases[] = {
        {"fi_FI.UTF-8", {}, "1266822000|x\n", "2010-02-22 15:00:00|x\n"},
        {"fi_FI.UTF-8", {"--to-beijing", "1266822000"}, "", stamp},
        {"fi_FI.UTF-8", {"--to-unix", "22.02.2010 15.00.00", "2010-02-22 15:00:00"}, "", "1266822000\n1266822000\n"},
        {"de_DE.UTF-8",
         {"--to-beijing", "1266822000.5", "1266822000,5", "--", "-0.5"},
         "",
         stamp + stamp + "1970-01-01 07:59:59\n"},
        {"de_DE.UTF-8", {"--to-unix", "22.02.2010 15:00:00"}, "", "1266822000\n"},
        {"de_DE.UTF-8", {}, "1266822000\n", stamp},
    };
    for (const auto& c : cases) {
        RunOptions options{c.input};
        // LOCPATH points the C library to the scratch folder, and LC_ALL overrides any other
        // locale variable the tests may have been started with.
        options.environment = {"LOCPATH=" + folder, std::string("LC_ALL=") + c.locale};
        const RunResult r = RunCli(c.args, options);
        EXPECT_EQ(r.status, 0) << c.locale << Describe(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << c.locale << Describe(c.args);
    }
    // --now prints a different time on each run, so it cannot stand in the table; only the form of
    // its output is checked.
    RunOptions finnish;
    finnish.environment = {"LOCPATH=" + folder, "LC_ALL=fi_FI.UTF-8"};
    const RunResult now = RunCli({"--now"}, finnish);
    EXPECT_TRUE(std::regex_match(now.out, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\t\d+\n)"))) << now.out;
}

// What date(1) prints under each locale, by default and as %c, reads back
// under that locale to its second, in every zone date writes it in (a %c
// without a zone is Beijing time's).
TEST_F(CliTest, DateOutputReadsBackUnderItsLocale) {
    const std::string& folder = Locales::Get().Folder();
    if (folder.empty()) GTEST_SKIP() << "localedef cannot compile the test's locales (Debian package locales)";
    // Reading "@0" as a Unix time is an extension of GNU date, so this run tells whether the
    // commands below can work.
    if (std::system("date -d @0 >/dev/null 2>&1") != 0) GTEST_SKIP() << "no GNU date";
    struct Form {
        const char* zone;
        const char* format;  // empty: date's default
    };
    // Only the Asia/Shanghai row uses a bare %c, because a text without a zone is read as Beijing
    // time. The other %c rows add the zone as a name (%Z) or as an offset (%z).
    const Form forms[] = {{"Asia/Shanghai", ""},    {"UTC", ""},           {"America/New_York", ""},
                          {"Asia/Tokyo", ""},       {"Europe/Berlin", ""}, {"Asia/Kolkata", ""},
                          {"Asia/Shanghai", "+%c"}, {"UTC", "+%c %Z"},     {"America/New_York", "+%c %z"}};
    // February 22, a day of one digit in March, summer time, and 1 May (Mai, mei).
    const std::int64_t times[] = {1266822000, 1267840800, 1720000000, 1714546800};
    for (const char* locale : {"en_US", "en_GB", "de_DE", "nl_NL", "fi_FI", "zh_CN"}) {
        for (const Form& form : forms) {
            for (const std::int64_t t : times) {
                // The variables stand before the command and so apply to date alone, not to the
                // test program. The format is quoted because it may contain a space.
                const std::string command = "LOCPATH=" + folder + " LC_ALL=" + locale + ".UTF-8 TZ=" + form.zone +
                                            " date -d @" + std::to_string(t) +
                                            (*form.format ? std::string(" '") + form.format + "'" : "");
                std::FILE* pipe = ::popen(command.c_str(), "r");
                ASSERT_NE(pipe, nullptr);
                std::string text;
                char buffer[256];
                while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
                // The output has been read to its end by now, so date is not held up by a full
                // pipe. A date that failed ends the test here, before its text is blamed on the
                // tool.
                ASSERT_EQ(::pclose(pipe), 0) << command;
                while (!text.empty() && text.back() == '\n') text.pop_back();
                RunOptions options;
                options.environment = {"LOCPATH=" + folder, std::string("LC_ALL=") + locale + ".UTF-8"};
                // The test hands over the locale but not form.zone, so the tool has to find the
                // zone in the text. The final newline is already gone and the text is passed as a
                // single argument.
                const RunResult r = RunCli({"--to-unix", text}, options);
                EXPECT_EQ(r.out, std::to_string(t) + "\n")
                    << locale << " " << form.zone << ": [" << text << "] " << r.err;
            }
        }
    }
}

// Memory that runs out anywhere, from the first allocation on, is "Out of
// memory." with status 1, and an -o target is left as it was. Below some
// limit the system cannot even load the program: that is not the tool's.
TEST_F(CliTest, RunningOutOfMemoryIsAnErrorAtAnyLimit) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer needs more address space than any of these limits";
#else
    // Large enough that the batch runs need memory for real work and not only for starting up.
    const fs::path in = Put("in.log", MakeLogSample(3, 5000, true));
    const fs::path out = dir_ / "out.log";
    const std::vector<std::vector<std::string>> commands = {{"--version"},
                                                            {"--to-beijing", "1266822000"},
                                                            {"-o", out.string(), in.string()},
                                                            {in.string()}};
    // Finely where the program has just been loaded and its first
    // allocations fail (the runtime's reserve for exceptions among them).
    std::vector<rlim_t> limits;  // KiB
    // From 4096 KiB the first step leads to 6144, then steps of 25 KiB lead to 7169, and steps of
    // 2048 go on to 39937, the last value not above 40960.
    for (rlim_t kib = 4 << 10; kib <= 40 << 10; kib += kib >= (5 << 10) && kib < (7 << 10) ? 25 : 2 << 10)
        limits.push_back(kib);
    for (const rlim_t kib : limits) {
        for (const auto& args : commands) {
            // An earlier run with enough memory may have replaced the file, and the check at the
            // end of the loop needs the old text back.
            Put("out.log", "old\n");
            RunOptions options;
            // The limit is given in bytes, so the KiB value is shifted by ten bits.
            options.addressSpaceLimit = kib << 10;
            const RunResult r = RunCli(args, options);
            SCOPED_TRACE(std::to_string(kib) + " KiB:" + Describe(args));
            // The loader's own failures, before the program runs.
            if (r.status == 127 && (r.err.find("error while loading shared libraries") != std::string::npos ||
                                    r.err.find("cannot allocate TLS data structures") != std::string::npos))
                continue;
            // The limit was high enough for this command. What it prints is checked by the other
            // tests; here only failures matter.
            if (r.status == 0) continue;
            // An uncaught std::bad_alloc would abort the program and give a different status, so 1
            // shows that the tool caught the failure and ended by itself.
            EXPECT_EQ(r.status, 1) << r.err;
            EXPECT_EQ(r.err, "tavrolin-cli: Out of memory.\n");
            EXPECT_EQ(ReadFile(out), "old\n");
        }
    }
#endif
}

}  // namespace
