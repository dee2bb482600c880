// tavrolin-cli's records by time through its process: the range cut (seeking
// in regular files, in order from pipes), the disorder it allows, the merge
// and the histogram, checked against a plain filter written here.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "cli_process.h"
#include "compressed.h"

namespace {

namespace fs = std::filesystem;
using namespace tavrolin::testing;

// 2010-02-22 15:00:00 Beijing time.
constexpr std::int64_t kT = 1266822000;

std::string At(std::int64_t offset) { return "@" + std::to_string(kT + offset); }
std::string Stamped(std::int64_t offset, const std::string& text) {
    return std::to_string(kT + offset) + " " + text + "\n";
}

// The plain filter: lines grouped into records at each line starting with a
// ten-digit time (the head10 rule on these logs), the records kept whose time
// is in [since, until); the lines before the first stamp have no time and
// pass only without a since.
std::string PlainFilter(const std::string& log, std::optional<std::int64_t> since, std::optional<std::int64_t> until) {
    std::string out;
    bool keep = !since;
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        end = end == std::string::npos ? log.size() : end + 1;
        const std::string line = log.substr(at, end - at);
        const auto digit = [](char c) { return c >= '0' && c <= '9'; };
        if (line.size() >= 10 && std::all_of(line.begin(), line.begin() + 10, digit)) {
            const std::int64_t t = std::stoll(line.substr(0, 10));
            keep = (!since || t >= *since) && (!until || t < *until);
        }
        if (keep) out += line;
        at = end;
    }
    return out;
}

class TimeTest : public CliTest {};

// A short log: a record without a time, records with continuation lines.
const std::string kLog = "starting up\n" + Stamped(0, "a") + "  at one\n  at two\n" + Stamped(10, "b") +
                         Stamped(10, "c") + "  continued c\n" + Stamped(20, "d") + Stamped(30, "e") + "  at e\n";

TEST_F(TimeTest, RangesBeforeAfterBetweenAndAroundTheRecords) {
    const fs::path log = Put("app.log", kLog);
    const struct {
        std::vector<std::string> range;
        std::optional<std::int64_t> since, until;
    } cases[] = {
        {{"--since=" + At(-100), "--until=" + At(-50)}, kT - 100, kT - 50},  // before every record
        {{"--since=" + At(100)}, kT + 100, std::nullopt},                    // after every record
        {{"--since=" + At(11), "--until=" + At(20)}, kT + 11, kT + 20},      // between two records
        {{"--since=" + At(-1), "--until=" + At(31)}, kT - 1, kT + 31},       // around all of them
        {{"--since=" + At(10), "--until=" + At(20)}, kT + 10, kT + 20},      // since is in, until is out
        {{"--until=" + At(10)}, std::nullopt, kT + 10},                      // from the start: the untimed record too
        {{"--since=" + At(0)}, kT, std::nullopt},
        {{"--since=" + At(30)}, kT + 30, std::nullopt},  // the last record and its line
    };
    for (const auto& c : cases) {
        const std::string expected = PlainFilter(kLog, c.since, c.until);
        for (const std::vector<std::string>& way : {std::vector<std::string>{"--raw", log.string()},
                                                    std::vector<std::string>{"--raw", "--scan", log.string()},
                                                    std::vector<std::string>{"--raw", "--disorder=0", log.string()}}) {
            std::vector<std::string> args = c.range;
            args.insert(args.end(), way.begin(), way.end());
            const RunResult r = RunCli(args);
            EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
            EXPECT_EQ(r.out, expected) << Describe(args);
            EXPECT_EQ(r.err, "") << Describe(args);
        }
        std::vector<std::string> piped = c.range;
        piped.push_back("--raw");
        const RunResult r = RunCli(piped, {kLog});
        EXPECT_EQ(r.out, expected) << "standard input, " << Describe(piped);
    }
}

TEST_F(TimeTest, RecordsAreWrittenConvertedAsTheBatchConvertsThem) {
    const std::string log = "1266822000123 x=1266822001\n  more\n1266822005000 y\n1266822009999 z\n";
    const fs::path path = Put("ms.log", log);
    for (const std::string rule : {"--stamps=head", "--stamps=any"}) {
        const RunResult cut = RunCli({rule, "--since=@1266822000124", "--until=@1266822009999", path.string()});
        const RunResult whole = RunCli({rule}, {"1266822005000 y\n"});
        EXPECT_EQ(cut.status, 0) << cut.err;
        EXPECT_EQ(cut.out, whole.out) << rule;
    }
    // Milliseconds compare exactly: the record at .123 is before @...000.124, the one at .999 not before .999.
    const RunResult head = RunCli({"--stamps=head", "--raw", "--since=@1266822000.123", path.string()});
    EXPECT_EQ(head.out, log);
}

TEST_F(TimeTest, AFileWhoseRecordsShareOneSecond) {
    std::string log;
    for (int i = 0; i < 5000; ++i) log += Stamped(0, "same second " + std::to_string(i)) + "  at line\n";
    const fs::path path = Put("one.log", log);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--since=" + At(0)}, log},
        {{"--since=" + At(0), "--until=" + At(1)}, log},
        {{"--until=" + At(0)}, ""},
        {{"--since=" + At(1)}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--raw", "--disorder=0", path.string()});
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.out.size(), c.out.size()) << Describe(args);
        EXPECT_TRUE(r.out == c.out) << Describe(args);
    }
}

TEST_F(TimeTest, TimesAreReadInTheOutputZoneAndBadOnesAreUsageErrors) {
    const fs::path log = Put("app.log", kLog);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errPart;
    } cases[] = {
        {{"--since=2010-02-22 15:00:10", "--until=2010-02-22 15:00:20"}, 0, PlainFilter(kLog, kT + 10, kT + 20), ""},
        {{"--zone=UTC", "--since=2010-02-22 07:00:10", "--until=2010-02-22 07:00:20"},
         0,
         PlainFilter(kLog, kT + 10, kT + 20),
         ""},
        {{"--zone=UTC", "--since=2010-02-22T15:00:10+08:00", "--until=@1266822020"},
         0,
         PlainFilter(kLog, kT + 10, kT + 20),
         ""},
        {{"--since=@1266822010000", "--until=@1266822020.0"}, 0, PlainFilter(kLog, kT + 10, kT + 20), ""},
        {{"--since=yesterday-ish"}, 2, "", "option --since takes a TIME"},
        {{"--until=@123456789012"}, 2, "", "not '@123456789012'"},  // 12 digits: a digit too many or too few
        {{"--since=now", "--since=now"}, 2, "", "given twice"},
        {{"--disorder=5"}, 2, "", "option --disorder takes a duration"},
        {{"--histogram=0"}, 2, "", "option --histogram takes an interval"},
        {{"--histogram=367d"}, 2, "", "option --histogram takes an interval"},
        {{"--histogram=1m", "-H"}, 2, "", "--raw and -H do not go with it"},
        {{"--to-unix", "--since=now", "x"}, 2, "", "only go with batch conversion"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--raw", log.string()});
        if (c.args.front() == "--to-unix") args = c.args;
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << Describe(args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(args);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << Describe(args) << r.err;
    }
}

// A log larger than the bisection's last step, so that a cut seeks. Record i
// is at second i / 4; `late` lines are put far out of order.
std::string LargeLog(int records, std::int64_t lateAt, std::int64_t lateBy) {
    std::string log;
    for (int i = 0; i < records; ++i) {
        std::int64_t t = i / 4;
        if (i == lateAt) t -= lateBy;
        log += Stamped(t, "record " + std::to_string(i) + " of a large log with some text");
        if (i % 7 == 0) log += "    at com.example.Service.handle(Service.java:" + std::to_string(i) + ")\n";
    }
    return log;
}

TEST_F(TimeTest, DisorderWithinTheWindowIsCutExactlyAndBeyondItIsSaidAndReadWhole) {
    const struct {
        std::int64_t lateAt, lateBy;
        std::string disorder;
        std::int64_t since, until;
        bool warned;
    } cases[] = {
        {20000, 30, "--disorder=1m", 4000, 4010, false},    // within the window: found by seeking
        {20000, 30, "--disorder=0", 6000, 6010, false},     // far from the range: not read, not seen
        {20000, 30, "--disorder=10s", 4990, 5010, true},    // in the part read, before anything is written
        {20004, 3000, "--disorder=10s", 5000, 5010, true},  // late into the range from far before it
        {20040, 30, "--disorder=10s", 4990, 5100, true},    // seen after lines of the range were written
    };
    for (const auto& c : cases) {
        const std::string log = LargeLog(40000, c.lateAt, c.lateBy);
        const fs::path path = Put("large.log", log);
        const std::vector<std::string> args{"--raw", c.disorder, "--since=" + At(c.since), "--until=" + At(c.until),
                                            path.string()};
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
        EXPECT_TRUE(r.out == PlainFilter(log, kT + c.since, kT + c.until)) << Describe(args);
        if (c.warned) {
            // The file, the line, both times and what is done about it.
            EXPECT_NE(r.err.find(path.string() + ": line "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(" comes after "), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("reading the whole file"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "") << Describe(args);
        }
    }
    // The line named is the late record's, counted from the file's start.
    const std::string log = LargeLog(40000, 20000, 30);
    const fs::path path = Put("large.log", log);
    const RunResult r = RunCli(
        {"--raw", "--disorder=10s", "--since=" + At(4990), "--until=" + At(5010), path.string()});
    const std::string before = log.substr(0, log.find(" record 20000 "));
    const auto line = std::count(before.begin(), before.end(), '\n') + 1;
    EXPECT_NE(r.err.find(": line " + std::to_string(line) + ": 2010-02-22 16:22:50 comes after 2010-02-22 16:23:19"),
              std::string::npos)
        << r.err;
}

// Disorder seen where a file is entered, with a record of the range far
// before: read alone the file is read again from its start; in a merge, whose
// other inputs have been written alongside, the missing record is said and
// the run fails.
TEST_F(TimeTest, DisorderInAMergeThatMissesRecordsIsAFailure) {
    std::string log = LargeLog(40000, 19990, 3000);
    const std::string early = Stamped(250, "record 1000 of a large log with some text");
    const std::size_t at = log.find(early);
    ASSERT_NE(at, std::string::npos);
    log.replace(at, early.size(), Stamped(5005, "moved far back"));
    const fs::path path = Put("large.log", log);
    const fs::path other = Put("other.log", Stamped(5003, "other"));
    const std::vector<std::string> range{"--raw", "--disorder=10s", "--since=" + At(5000), "--until=" + At(5010)};
    std::vector<std::string> alone = range;
    alone.push_back(path.string());
    const RunResult single = RunCli(alone);
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_TRUE(single.out == PlainFilter(log, kT + 5000, kT + 5010));
    EXPECT_NE(single.err.find("reading the whole file"), std::string::npos) << single.err;
    std::vector<std::string> merged = range;
    merged.insert(merged.end(), {"--merge", path.string(), other.string()});
    const RunResult merge = RunCli(merged);
    EXPECT_EQ(merge.status, 1) << merge.err;
    EXPECT_NE(merge.err.find("fall in the range and are missing; read it again with --scan"), std::string::npos)
        << merge.err;
    merged.push_back("--scan");
    EXPECT_EQ(RunCli(merged).status, 0);
}

// Random logs in order within a random disorder, random ranges and rules: the
// seeking cut equals the plain filter, byte for byte.
TEST_F(TimeTest, SeekingCutEqualsThePlainFilter) {
    std::mt19937_64 random(20100222);
    for (int round = 0; round < 40; ++round) {
        const std::int64_t disorder = std::vector<std::int64_t>{0, 1, 5, 60}[random() % 4];
        const std::int64_t spread = disorder == 0 ? 0 : static_cast<std::int64_t>(random() % (disorder + 1));
        const int records = 500 + static_cast<int>(random() % 6000);
        std::string log = random() % 3 == 0 ? "no stamp on the first line\n" : "";
        std::int64_t clock = 0;
        for (int i = 0; i < records; ++i) {
            clock += static_cast<std::int64_t>(random() % 3);
            const std::int64_t t = clock - (spread > 0 ? static_cast<std::int64_t>(random() % (spread + 1)) : 0);
            log += Stamped(t, std::string(random() % 60, 'x'));
            for (auto more = random() % 4; more-- > 2;) log += "  continued " + std::string(random() % 30, 'y') + "\n";
        }
        const std::int64_t a = static_cast<std::int64_t>(random() % (clock + 20)) - 10;
        const std::int64_t b = a + static_cast<std::int64_t>(random() % (clock / 2 + 2));
        const fs::path path = Put("random.log", log);
        std::vector<std::string> args{"--raw", "--disorder=" + std::to_string(disorder) + "s"};
        if (disorder == 0) args[1] = "--disorder=0";
        std::optional<std::int64_t> since, until;
        if (random() % 4 != 0) {
            since = kT + a;
            args.push_back("--since=" + At(a));
        }
        if (random() % 4 != 0) {
            until = kT + b;
            args.push_back("--until=" + At(b));
        }
        const std::vector<std::string> rules{"--stamps=head10", "--stamps=head", "--stamps=any"};
        const std::string rule = rules[random() % 3];
        args.push_back(rule);
        args.push_back(path.string());
        const RunResult r = RunCli(args);
        ASSERT_EQ(r.status, 0) << Describe(args) << r.err;
        ASSERT_EQ(r.err, "") << Describe(args);
        const std::string filtered = PlainFilter(log, since, until);
        ASSERT_TRUE(r.out == filtered) << Describe(args) << " round " << round;
        // Converted, the cut is the batch's conversion of those records (the
        // rest of a file past the range's start goes through the batch's stream).
        if (round % 2 == 0) {
            args.erase(args.begin());
            const RunResult converted = RunCli(args);
            const RunResult batch = RunCli({rule}, {filtered});
            ASSERT_TRUE(converted.out == batch.out) << Describe(args) << " round " << round;
        }
    }
}

TEST_F(TimeTest, MergeInterleavesRecordsKeepingEachFilesOrder) {
    const fs::path a = Put("a.log",
                           "a head\n" + Stamped(0, "a0") + "  a0 more\n" + Stamped(5, "a5") + Stamped(3, "a3 late"));
    const fs::path b = Put("b.log", Stamped(0, "b0") + Stamped(4, "b4") + "  b4 more\n" + Stamped(5, "b5"));
    const std::string stdinLog = Stamped(5, "s5");
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        // Equal times in the order of the files given; a3 stays after a5, its file's order.
        {{a.string(), b.string()},
         "a head\n" + Stamped(0, "a0") + "  a0 more\n" + Stamped(0, "b0") + Stamped(4, "b4") + "  b4 more\n" +
             Stamped(5, "a5") + Stamped(3, "a3 late") + Stamped(5, "b5")},
        {{b.string(), "-", a.string()},
         "a head\n" + Stamped(0, "b0") + Stamped(0, "a0") + "  a0 more\n" + Stamped(4, "b4") + "  b4 more\n" +
             Stamped(5, "b5") + Stamped(5, "s5") + Stamped(5, "a5") + Stamped(3, "a3 late")},
        {{"-H", b.string(), "-"},
         "b.log:" + Stamped(0, "b0") + "b.log:" + Stamped(4, "b4") + "b.log:  b4 more\n" + "b.log:" + Stamped(5, "b5") +
             "(standard input):" + Stamped(5, "s5")},
        {{"--since=" + At(4), "--until=" + At(5), a.string(), b.string()}, Stamped(4, "b4") + "  b4 more\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--merge", "--raw"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunResult r = RunCli(args, {stdinLog});
        // -H names the files as given: the scratch folder's path is left out here.
        for (std::size_t at; (at = r.out.find(dir_.string() + "/")) != std::string::npos;)
            r.out.erase(at, dir_.string().size() + 1);
        EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(args);
    }
}

TEST_F(TimeTest, MergeOfAThousandFiles) {
    std::vector<std::string> args{"--merge", "--raw"};
    std::string expected;
    for (int i = 0; i < 1000; ++i) {
        const std::string n = std::to_string(i);
        args.push_back(Put("f" + n, Stamped(1000 - i, "f" + n) + Stamped(2000, "end " + n)));
    }
    for (int i = 999; i >= 0; --i) expected += Stamped(1000 - i, "f" + std::to_string(i));
    for (int i = 0; i < 1000; ++i) expected += Stamped(2000, "end " + std::to_string(i));
    // A soft limit of descriptors below the files' number is raised to the
    // hard one; the run inherits this process's lowered one.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit lowered{std::min<rlim_t>(256, limit.rlim_cur), limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    const RunResult merged = RunCli(args);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_TRUE(merged.out == expected);
}

TEST_F(TimeTest, HistogramCountsRecordsPerIntervalWithTheEmptyOnes) {
    // 15:00:00, 15:00:59, 15:02:30 and 15:07:00 Beijing time, and a record without a time.
    const std::string log = "untimed\n" + Stamped(0, "a") + "  more\n" + Stamped(59, "b") + Stamped(150, "c") +
                            Stamped(420, "d");
    const fs::path path = Put("h.log", log);
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"--histogram=1m"},
         "2010-02-22 15:00:00\t2\n2010-02-22 15:01:00\t0\n2010-02-22 15:02:00\t1\n2010-02-22 15:03:00\t0\n"
         "2010-02-22 15:04:00\t0\n2010-02-22 15:05:00\t0\n2010-02-22 15:06:00\t0\n2010-02-22 15:07:00\t1\n"},
        {{"--histogram=5m"}, "2010-02-22 15:00:00\t3\n2010-02-22 15:05:00\t1\n"},
        {{"--histogram=1d"}, "2010-02-22 00:00:00\t4\n"},
        {{"--histogram=1d", "--zone=UTC"}, "2010-02-22 00:00:00\t4\n"},
        {{"--histogram=1h", "--zone=+05:30"}, "2010-02-22 12:00:00\t4\n"},
        {{"--histogram=1m", "--since=" + At(100)},
         "2010-02-22 15:02:00\t1\n2010-02-22 15:03:00\t0\n"
         "2010-02-22 15:04:00\t0\n2010-02-22 15:05:00\t0\n2010-02-22 15:06:00\t0\n2010-02-22 15:07:00\t1\n"},
        {{"--histogram=1m", "--until=" + At(0)}, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(path.string());
        const RunResult r = RunCli(args);
        EXPECT_EQ(r.status, 0) << Describe(args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(args);
    }
    // Lines longer than a read block, stamped or not, and a last line
    // without a break: counted alike whether every record is read or the
    // stamps alone are looked at.
    const std::string longLines = Stamped(0, std::string(700 << 10, 'a')) + std::string(1500 << 10, ' ') + "\n" +
                                  Stamped(61, "b") + "\r\n" + Stamped(62, std::string(3, 'c')).substr(0, 14) + "\r";
    const fs::path longPath = Put("long.log", longLines);
    const std::string expected = "2010-02-22 15:00:00\t1\n2010-02-22 15:01:00\t2\n";
    EXPECT_EQ(RunCli({"--histogram=1m", longPath.string()}).out, expected);
    EXPECT_EQ(RunCli({"--histogram=1m", "--since=" + At(-100), longPath.string()}).out, expected);
    EXPECT_EQ(RunCli({"--histogram=1m"}, {longLines}).out, expected);
    // Counting merged inputs counts each record once.
    const RunResult merged = RunCli({"--histogram=1d", "--merge", path.string(), "-"}, {Stamped(1, "x")});
    EXPECT_EQ(merged.out, "2010-02-22 00:00:00\t5\n");
}

TEST_F(TimeTest, OddInputs) {
    const fs::path empty = Put("empty.log", "");
    const fs::path plain = Put("plain.txt", "no stamp here\nnor here\n");
    const fs::path folder = dir_ / "folder";
    fs::create_directory(folder);
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errPart;
    } cases[] = {
        {{"--since=" + At(0), empty.string()}, 0, "", ""},
        {{"--histogram=1m", empty.string()}, 0, "", ""},
        {{"--merge", empty.string(), plain.string()}, 0, "no stamp here\nnor here\n", ""},
        {{"--until=" + At(0), plain.string()}, 0, "no stamp here\nnor here\n", ""},
        {{"--since=" + At(0), plain.string()}, 0, "", ""},
        {{"--histogram=1m", plain.string()}, 0, "", ""},
        {{"--since=" + At(0), folder.string(), plain.string()}, 1, "", "Cannot open file " + folder.string()},
        {{"--merge", (dir_ / "missing").string(), plain.string()}, 1, "no stamp here\nnor here\n", "missing"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << Describe(c.args) << r.err;
    }
    // A FIFO is read in order, as a pipe.
    std::thread writer([&fifo] { WriteFile(fifo, kLog); });
    const RunResult fromFifo = RunCli({"--raw", "--since=" + At(10), "--until=" + At(20), fifo.string()});
    writer.join();
    EXPECT_EQ(fromFifo.out, PlainFilter(kLog, kT + 10, kT + 20));
    // A reader that goes away ends the run as it ends cat.
    std::string many;
    for (int i = 0; i < 200000; ++i) many += Stamped(i, "line");
    const fs::path big = Put("big.log", many);
    RunOptions closed;
    closed.stdoutKind = StdoutKind::ClosedPipe;
    const RunResult gone = RunCli({"--since=" + At(10), big.string()}, closed);
    EXPECT_EQ(gone.status, 128 + SIGPIPE) << gone.err;
    EXPECT_EQ(gone.err, "");
}

TEST_F(TimeTest, OutputFileIsReplacedOnlyOnSuccess) {
    const fs::path log = Put("app.log", kLog);
    const fs::path out = Put("out.txt", "old\n");
    RunResult r = RunCli({"--raw", "--since=" + At(10), "-o", out.string(), log.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out), PlainFilter(kLog, kT + 10, std::nullopt));
    WriteFile(out, "old\n");
    r = RunCli({"--merge", "-o", out.string(), log.string(), (dir_ / "missing").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(ReadFile(out), "old\n");
    // The output file may be an input: the cut is of its old bytes.
    WriteFile(out, kLog);
    r = RunCli({"--raw", "--since=" + At(10), "-o", out.string(), out.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(out), PlainFilter(kLog, kT + 10, std::nullopt));
}

}  // namespace

namespace {

// Named zones at their summer-time changes: the written times, the TIMEs
// read without a zone and the histogram's intervals follow the zone's rules.
TEST_F(TimeTest, NamedZonesAtTheirSummerTimeChanges) {
    // New York, 2024-11-03: 01:00-02:00 occurs twice, at 05:00 UTC (EDT)
    // and again at 06:00 UTC (EST).
    const std::string york = "1730610000 a\n1730611800 b\n1730613599 c\n1730613600 d\n1730615400 e\n1730617200 f\n";
    const fs::path path = Put("york.log", york);
    // London, 2024-03-31: 01:00 UTC becomes 02:00 BST; 01:30 does not occur.
    const std::string london = "1711846799 x\n1711846800 y\n";
    const fs::path londonPath = Put("london.log", london);
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string errPart = {};
    } cases[] = {
        {{"--zone=America/New_York", path.string()},
         0,
         "2024-11-03 01:00:00 a\n2024-11-03 01:30:00 b\n2024-11-03 01:59:59 c\n2024-11-03 01:00:00 d\n"
         "2024-11-03 01:30:00 e\n2024-11-03 02:00:00 f\n"},
        {{"--zone=Europe/London", londonPath.string()}, 0, "2024-03-31 00:59:59 x\n2024-03-31 02:00:00 y\n"},
        {{"--zone=UTC", londonPath.string()}, 0, "2024-03-31 00:59:59 x\n2024-03-31 01:00:00 y\n"},
        {{"--zone=Asia/Tokyo", londonPath.string()}, 0, "2024-03-31 09:59:59 x\n2024-03-31 10:00:00 y\n"},
        // A wall time that occurs twice is read as the first.
        {{"--zone=America/New_York", "--raw", "--since=2024-11-03 01:30:00", "--until=2024-11-03 01:59:59",
          path.string()},
         0,
         "1730611800 b\n"},
        // A zone given in the TIME wins over --zone.
        {{"--zone=America/New_York", "--raw", "--since=2024-11-03 06:30:00Z", path.string()},
         0,
         "1730615400 e\n1730617200 f\n"},
        // A wall time that does not occur is an error naming it; so is a name the system lacks.
        {{"--zone=Europe/London", "--since=2024-03-31 01:30:00", londonPath.string()}, 2, "", "'2024-03-31 01:30:00'"},
        {{"--zone=Mars/Olympus_Mons", londonPath.string()}, 2, "", "'Mars/Olympus_Mons'"},
        // The intervals of the zone's clock: the hour from 01:00 counts both of its runs.
        {{"--zone=America/New_York", "--histogram=1h", path.string()},
         0,
         "2024-11-03 01:00:00\t5\n2024-11-03 02:00:00\t1\n"},
        {{"--zone=Europe/London", "--histogram=1d", londonPath.string()}, 0, "2024-03-31 00:00:00\t2\n"},
        // The hour from 01:00 does not occur that day: no interval for it.
        {{"--zone=Europe/London", "--histogram=1h", Put("gap.log", "1711846799 x\n1711846800 y\n").string()},
         0,
         "2024-03-31 00:00:00\t1\n2024-03-31 02:00:00\t1\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << Describe(c.args) << r.err;
        EXPECT_EQ(r.out, c.out) << Describe(c.args);
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << Describe(c.args) << r.err;
    }
}

}  // namespace

namespace {

using tavrolin::Compression;
using tavrolin::testing::Compressed;

// Compressed inputs are read in order, decompressed, in every time mode, from
// a file and from standard input; a cut stream is an error naming how far it
// was read. Lines ending in a lone CR are records as in the batch.
TEST_F(TimeTest, CompressedInputsAndLoneCrsInTheTimeModes) {
    const std::string log = Stamped(0, "a") + "  at a\n" + Stamped(60, "b") + Stamped(125, "c") + Stamped(180, "d");
    const std::vector<std::string> range = {"--raw", "--since=" + At(60), "--until=" + At(180)};
    const std::string inRange = Stamped(60, "b") + Stamped(125, "c");
    const std::string counts =
        "2010-02-22 15:00:00\t1\n2010-02-22 15:01:00\t1\n2010-02-22 15:02:00\t1\n"
        "2010-02-22 15:03:00\t1\n";
    for (const Compression format :
         {Compression::None, Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
        const std::string bytes = Compressed(format, log);
        const fs::path path = Put("in.log", bytes);
        const std::string name(tavrolin::CompressionName(format));
        std::vector<std::string> args = range;
        args.push_back(path.string());
        EXPECT_EQ(RunCli(args).out, inRange) << name;
        args.back() = "-";
        EXPECT_EQ(RunCli(args, {.input = bytes}).out, inRange) << name << " on standard input";
        EXPECT_EQ(RunCli({"--histogram=1m", path.string()}).out, counts) << name;
        EXPECT_EQ(RunCli({"--histogram=1m"}, {.input = bytes}).out, counts) << name << " on standard input";
        EXPECT_EQ(RunCli({"--raw", "--merge", path.string(), "-"}, {.input = Stamped(61, "x")}).out,
                  Stamped(0, "a") + "  at a\n" + Stamped(60, "b") + Stamped(61, "x") + Stamped(125, "c") +
                      Stamped(180, "d"))
            << name;
        if (format == Compression::None) continue;
        const fs::path cut = Put("cut.log", bytes.substr(0, bytes.size() / 2));
        const RunResult r = RunCli({"--since=" + At(60), cut.string()});
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find("Cannot read file " + cut.string() + ": the " + name + " data is cut short ("),
                  std::string::npos)
            << name << ": " << r.err;
    }
    // The same log with its lines ended by a lone CR.
    std::string crLog = log;
    std::replace(crLog.begin(), crLog.end(), '\n', '\r');
    std::string crRange = inRange;
    std::replace(crRange.begin(), crRange.end(), '\n', '\r');
    const fs::path crPath = Put("cr.log", crLog);
    std::vector<std::string> args = range;
    args.push_back(crPath.string());
    EXPECT_EQ(RunCli(args).out, crRange);
    EXPECT_EQ(RunCli({"--histogram=1m", crPath.string()}).out, counts);
    EXPECT_EQ(RunCli({"--histogram=1m"}, {.input = crLog}).out, counts);
}

}  // namespace

namespace {

// Bytes without a break are held only up to a bound: a longer line is an
// error with its reason, never all the memory there is.
TEST_F(TimeTest, ALineLongerThanTheBoundIsAnErrorNotAllTheMemory) {
    const std::string longLine = Stamped(0, std::string((std::size_t{64} << 20) + 10, 'x'));
    const RunResult r = RunCli({"--since=" + At(0)}, {.input = longLine});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tavrolin-cli: Cannot read standard input: a line is longer than 64 MiB, the most --since, "
              "--until, --merge and --histogram hold (tavrolin-cli without them converts lines of any "
              "length).\n");
    const std::string fits = Stamped(0, std::string(std::size_t{5} << 20, 'x'));
    EXPECT_EQ(RunCli({"--raw", "--since=" + At(0)}, {.input = fits}).out, fits);
}

}  // namespace
