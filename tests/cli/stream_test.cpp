// The stream converter against the line rule, with work buffers small enough
// that lines, heads and CR LF breaks straddle every buffer boundary.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "log_sample.h"
#include "stream.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"

namespace {

using tavrolin::testing::MakeLogSample;
using tavrolin::testing::ReferenceConvert;

class StreamTest : public ::testing::Test {
protected:
    void SetUp() override { tavrolin::SetRegionalSettings(tavrolin::IsoRegionalSettings()); }

    // Runs ConvertStream from a file holding `input` into another file.
    static std::string Convert(const std::string& input, std::size_t bufferSize,
                               std::size_t outputCapacity = 7) {
        std::FILE* in = std::tmpfile();
        std::FILE* out = std::tmpfile();
        EXPECT_EQ(write(fileno(in), input.data(), input.size()),
                  static_cast<ssize_t>(input.size()));
        lseek(fileno(in), 0, SEEK_SET);
        std::vector<char> buffer(bufferSize);
        {
            tavrolin::cli::OutputBuffer sink(fileno(out), outputCapacity);
            tavrolin::cli::ConvertStream(fileno(in), buffer, sink);
            sink.Flush();
        }
        std::string result;
        lseek(fileno(out), 0, SEEK_SET);
        char chunk[4096];
        for (ssize_t got; (got = read(fileno(out), chunk, sizeof chunk)) > 0;)
            result.append(chunk, static_cast<std::size_t>(got));
        std::fclose(in);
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
        {"CR at the end without LF is a byte of the line", "123\r", "123\r"},
        {"lone CR inside a head", "12\r34\n", "12\r34\n"},
        {"breaks only", "\n\r\n\n", "\n\r\n\n"},
        {"NUL after a stamp", std::string("1234567890\0z\n", 13),
         std::string("2009-02-14 07:31:30\0z\n", 22)},
        {"eleven-byte negative stamp is cut", "-2147483648\n", "1963-03-13 19:40:368\n"},
        {"hexadecimal head passes", "0xDEADBEEF rest\n$FF\n", "0xDEADBEEF rest\n$FF\n"},
        {"long line with a stamp", "1234567890" + longTail + "\r\n1\n",
         "2009-02-14 07:31:30" + longTail + "\r\n1970-01-01 08:00:01\n"},
        {"long line without a stamp", "x234567890" + longTail + "\n1234567890",
         "x234567890" + longTail + "\n2009-02-14 07:31:30"},
    };
    for (const auto& c : cases)
        for (std::size_t size : {11, 12, 13, 16, 29, 1 << 20})
            EXPECT_EQ(Convert(c.input, size), c.expected)
                << c.name << ", buffer of " << size << " bytes";
}

TEST_F(StreamTest, SampleLogsMatchTheLineRuleForEveryBufferSize) {
    for (bool finalBreak : {true, false}) {
        const std::string input = MakeLogSample(7, 400, finalBreak);
        const std::string expected = ReferenceConvert(input);
        for (std::size_t size = tavrolin::cli::kMinStreamBuffer; size <= 80; ++size)
            ASSERT_EQ(Convert(input, size), expected)
                << "buffer of " << size << " bytes, final break " << finalBreak;
        ASSERT_EQ(Convert(input, 1 << 16, 1 << 16), expected);
    }
}

TEST_F(StreamTest, RefusesABufferTooSmallForAHead) {
    EXPECT_THROW(Convert("1234567890\n", tavrolin::cli::kMinStreamBuffer - 1), std::invalid_argument);
}

TEST_F(StreamTest, ReadFailureIsAStreamError) {
    std::vector<char> buffer(64);
    tavrolin::cli::OutputBuffer sink(STDOUT_FILENO, 64);
    EXPECT_THROW(tavrolin::cli::ConvertStream(-1, buffer, sink), tavrolin::EStreamError);
}

}  // namespace
