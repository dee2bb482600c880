// The stream converter against the line rule, with work buffers small enough
// that lines, heads and CR LF breaks straddle every buffer boundary.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "file_faults.h"
#include "log_sample.h"
#include "batch_model.h"
#include "tavrolin/cli/detail/stream.h"
#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/settings.h"

namespace {

using tavrolin::testing::MakeLogSample;
using tavrolin::testing::ReferenceConvert;

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings()); }

    // Runs ConvertStream, reading `input` in blocks of `blockBytes` from a
    // file (read ahead by a thread) or from a pipe (read in place).
    static std::string Convert(const std::string& input, std::size_t blockBytes, std::size_t outputCapacity = 7,
                               bool fromPipe = false, const tavrolin::StampOptions& rule = {}) {
        return ConvertWithBuffer(input, tavrolin::cli::StreamBufferBytes(blockBytes), outputCapacity, fromPipe, rule);
    }

    static std::string ConvertWithBuffer(const std::string& input, std::size_t bufferSize, std::size_t outputCapacity,
                                         bool fromPipe, const tavrolin::StampOptions& rule = {}) {
        int inFd = -1;
        std::FILE* inFile = nullptr;
        if (fromPipe) {
            // The whole input fits the pipe, so it is written before reading.
            int ends[2];
            EXPECT_EQ(pipe(ends), 0);
            EXPECT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
            close(ends[1]);
            inFd = ends[0];
        } else {
            inFile = std::tmpfile();
            inFd = fileno(inFile);
            EXPECT_EQ(write(inFd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
            lseek(inFd, 0, SEEK_SET);
        }
        std::FILE* out = std::tmpfile();
        std::vector<char> buffer(bufferSize);
        {
            tavrolin::OutputBuffer sink(fileno(out), outputCapacity);
            tavrolin::cli::ConvertStream(inFd, buffer, sink, rule);
            sink.Flush();
        }
        std::string result;
        lseek(fileno(out), 0, SEEK_SET);
        char chunk[4096];
        for (ssize_t got; (got = read(fileno(out), chunk, sizeof chunk)) > 0;)
            result.append(chunk, static_cast<std::size_t>(got));
        if (inFile != nullptr) std::fclose(inFile);
        else close(inFd);
        std::fclose(out);
        return result;
    }
};

struct StreamCase {
    const char* name;
    std::string input;
    std::string expected;
};

TEST_F(StreamTest, KeepsEveryByteButConvertedHeads) {
    const std::string longTail(100, 'x');
    const StreamCase cases[] = {
        {"empty", "", ""},
        {"ten digits, LF", "1234567890|abc\n", "2009-02-14 07:31:30|abc\n"},
        {"CR LF kept", "1234567890\r\n", "2009-02-14 07:31:30\r\n"},
        {"CR LF after a short head", "123456789\r\n", "1973-11-30 05:33:09\r\n"},
        {"no final break", "plain\n1234567890", "plain\n2009-02-14 07:31:30"},
        {"a CR at the end is a break", "123\r", "1970-01-01 08:02:03\r"},
        {"ten digits ended by a CR at the end", "1234567890\r", "2009-02-14 07:31:30\r"},
        {"lone CR breaks, kept as they are", "1234567890 a\r1266822000 b\rc",
         "2009-02-14 07:31:30 a\r2010-02-22 15:00:00 b\rc"},
        {"CR CR LF: a lone CR, then CR LF", "1\r\r\n2", "1970-01-01 08:00:01\r\r\n1970-01-01 08:00:02"},
        {"LF CR: two breaks", "1\n\r2\n", "1970-01-01 08:00:01\n\r1970-01-01 08:00:02\n"},
        {"ten-byte line, then a stamp", "abcdefghij\n1234567890\n", "abcdefghij\n2009-02-14 07:31:30\n"},
        {"lone CR inside a head", "12\r34\n", "1970-01-01 08:00:12\r1970-01-01 08:00:34\n"},
        {"breaks only", "\n\r\n\n", "\n\r\n\n"},
        {"NUL after a stamp", std::string("1234567890\0z\n", 13), std::string("2009-02-14 07:31:30\0z\n", 22)},
        {"eleven-byte negative stamp is cut", "-2147483648\n", "1963-03-13 19:40:368\n"},
        {"hexadecimal head passes", "0xDEADBEEF rest\n$FF\n", "0xDEADBEEF rest\n$FF\n"},
        {"long line with a stamp", "1234567890" + longTail + "\r\n1\n",
         "2009-02-14 07:31:30" + longTail + "\r\n1970-01-01 08:00:01\n"},
        {"long line without a stamp", "x234567890" + longTail + "\n1234567890",
         "x234567890" + longTail + "\n2009-02-14 07:31:30"},
    };
    // Blocks around ten and eleven bytes decide between carrying a line's
    // start into the next block and writing it at once.
    for (const auto& c : cases)
        for (std::size_t size : {1, 2, 3, 9, 10, 11, 12, 13, 16, 29, 1 << 20})
            EXPECT_EQ(Convert(c.input, size), c.expected) << c.name << ", blocks of " << size << " bytes";
}

TEST_F(StreamTest, SampleLogsMatchTheLineRuleForEveryBufferSize) {
    for (bool finalBreak : {true, false}) {
        const std::string input = MakeLogSample(7, 400, finalBreak);
        const std::string expected = ReferenceConvert(input);
        for (std::size_t size = 1; size <= 80; ++size)
            ASSERT_EQ(Convert(input, size), expected) << "blocks of " << size << " bytes, final break " << finalBreak;
        ASSERT_EQ(Convert(input, 1 << 16, 1 << 16), expected);
    }
}

TEST_F(StreamTest, PipesAreReadInPlaceWithTheSameResult) {
    const std::string input = MakeLogSample(11, 300, false);
    const std::string expected = ReferenceConvert(input);
    for (std::size_t size : {1, 10, 11, 12, 37, 1 << 16})
        ASSERT_EQ(Convert(input, size, 7, true), expected) << "blocks of " << size << " bytes";
}

// Every rule over the stream gives what it gives line by line, however the
// blocks cut lines, runs of digits and the bytes around them.
TEST_F(StreamTest, EveryRuleMatchesItsLineFormForEveryBufferSize) {
    using tavrolin::StampOptions;
    using tavrolin::StampRule;
    const StampOptions rules[] = {
        {StampRule::Head10, false, 0, 2000, 2099, nullptr},
        {StampRule::Head, false, tavrolin::BeijingOffsetSeconds, 2000, 2099, nullptr},
        {StampRule::Head, true, -5 * 3600, 2000, 2099, nullptr},
        {StampRule::Any, false, tavrolin::BeijingOffsetSeconds, 2000, 2099, nullptr},
        {StampRule::Any, true, 0, 1970, 9999, nullptr},
    };
    for (const auto& rule : rules) {
        for (bool finalBreak : {true, false}) {
            const std::string input = tavrolin::testing::MakeModernLogSample(3, 200, finalBreak);
            tavrolin::StampConverter converter(rule, ':');
            const std::string expected = ReferenceConvert(input, &converter);
            ASSERT_NE(expected, input);
            for (std::size_t size = 1; size <= 40; ++size)
                ASSERT_EQ(Convert(input, size, 7, false, rule), expected)
                    << tavrolin::StampRuleName(rule.rule) << ", blocks of " << size << " bytes, final break "
                    << finalBreak;
            ASSERT_EQ(Convert(input, 1 << 16, 1 << 16, false, rule), expected);
            for (std::size_t size : {1, 23, 24, 25, 1 << 16})
                ASSERT_EQ(Convert(input, size, 7, true, rule), expected) << "from a pipe, blocks of " << size;
        }
    }
}

// A line longer than a block keeps the rule's result: the head rule settles
// the head and copies the rest; the any rule finds stamps all along it.
TEST_F(StreamTest, LongLinesUnderEveryRule) {
    using tavrolin::StampRule;
    std::string line = "1266822000123";
    for (int i = 0; i < 200; ++i) line += " k=1266822000 v1.1266822000 x";
    line += "\r\n1266822000\n";
    for (const StampRule kind : {StampRule::Head10, StampRule::Head, StampRule::Any}) {
        const tavrolin::StampOptions rule{kind, false, tavrolin::BeijingOffsetSeconds, 2000, 2099, nullptr};
        tavrolin::StampConverter converter(rule, ':');
        const std::string expected = ReferenceConvert(line, &converter);
        for (std::size_t size : {7, 19, 20, 21, 64, 1000})
            EXPECT_EQ(Convert(line, size, 7, false, rule), expected)
                << tavrolin::StampRuleName(kind) << ", blocks of " << size;
    }
}

// A pipeline reads the same text on every machine: the locale's time
// separator is not the stream's.
TEST_F(StreamTest, TheTimeSeparatorIsTheSameUnderEveryLocale) {
    tavrolin::TRegionalSettings dotted = tavrolin::IsoRegionalSettings();
    dotted.TimeSep = '.';
    tavrolin::SetRegionalSettings(dotted);
    EXPECT_EQ(Convert("1234567890\n1234567891\n", 64), "2009-02-14 07:31:30\n2009-02-14 07:31:31\n");
}

// Converts `input` into `target` through output buffers of 16 bytes, handed
// to the writer thread hundreds of times, under a file size limit of `limit`
// bytes. Ends the process with the reason of the write error that ended the
// conversion (0: none, 1: another error). Run in a child: the limit and the
// ignored SIGXFSZ, which makes a write past the limit fail with EFBIG rather
// than end the process, must not outlive it.
[[noreturn]] void ConvertIntoFailingTarget(const std::string& input, const std::string& target, rlim_t limit,
                                           tavrolin::detail::WriteFunction failing = nullptr) {
    tavrolin::detail::SetWriteFunction(failing);
    std::FILE* in = std::tmpfile();
    if (in == nullptr || write(fileno(in), input.data(), input.size()) != static_cast<ssize_t>(input.size())) _exit(1);
    lseek(fileno(in), 0, SEEK_SET);
    const int out = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) _exit(1);
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limits{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &limits) != 0) _exit(1);
    std::vector<char> buffer(tavrolin::cli::StreamBufferBytes(64));
    try {
        tavrolin::OutputBuffer sink(out, 16);
        tavrolin::cli::ConvertStream(fileno(in), buffer, sink);
        sink.Flush();
    } catch (const tavrolin::EWriteError& error) {
        _exit(error.SystemError());
    } catch (...) {
        _exit(1);
    }
    _exit(0);
}

// The first failed write on the writer thread must end the conversion as a
// write error that keeps the system's reason: a file past its size limit, and
// a full disk (a file in the scratch folder whose writes fail as one does).
TEST_F(StreamTest, AFailedWriteOnTheWriterThreadEndsTheConversion) {
    const std::string input = MakeLogSample(5, 400, true);
    std::string folder = (std::filesystem::temp_directory_path() / "tavrolin-stream-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const struct {
        const char* what;
        std::string target;
        rlim_t limit;
        tavrolin::detail::WriteFunction write;
        int reason;
    } cases[] = {
        {"a file past its size limit", folder + "/out.log", 4096, nullptr, EFBIG},
        {"a full disk", folder + "/full.log", RLIM_INFINITY, &tavrolin::testing::FullAfter<4096>, ENOSPC},
    };
    ASSERT_GT(input.size(), cases[0].limit);
    for (const auto& c : cases) {
        EXPECT_EXIT(ConvertIntoFailingTarget(input, c.target, c.limit, c.write), ::testing::ExitedWithCode(c.reason),
                    "")
            << c.what;
        EXPECT_EQ(std::filesystem::file_size(c.target), 4096u) << c.what;
    }
    std::filesystem::remove_all(folder);
}

TEST_F(StreamTest, RefusesABufferTooSmallForAHead) {
    EXPECT_THROW(ConvertWithBuffer("1234567890\n", tavrolin::cli::kMinStreamBuffer - 1, 7, false),
                 std::invalid_argument);
}

TEST_F(StreamTest, ReadFailureIsAStreamError) {
    // A regular file is read by the read-ahead thread, anything else in place:
    // a failed read must reach the caller from both.
    std::FILE* writeOnly = std::tmpfile();
    const int writeOnlyFd = open(("/proc/self/fd/" + std::to_string(fileno(writeOnly))).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writeOnlyFd, 0);
    const struct {
        const char* name;
        int fd;
    } cases[] = {{"closed descriptor", -1}, {"regular file open for writing only", writeOnlyFd}};
    for (const auto& c : cases) {
        std::vector<char> buffer(tavrolin::cli::StreamBufferBytes(64));
        tavrolin::OutputBuffer sink(STDOUT_FILENO, 64);
        EXPECT_THROW(tavrolin::cli::ConvertStream(c.fd, buffer, sink), tavrolin::EStreamError) << c.name;
    }
    close(writeOnlyFd);
    std::fclose(writeOnly);
}

}  // namespace
