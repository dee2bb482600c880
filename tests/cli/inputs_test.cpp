// How tavrolin-cli reads its inputs: compressed files and standard input,
// told by their first bytes, and lines ended by a lone CR, which the window
// splits the same way.

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli_process.h"
#include "compressed.h"
#include "lone_cr_log.h"
#include "tavrolin/compression.h"
#include "tavrolin/posix_io.h"

namespace {

using namespace tavrolin::testing;
using tavrolin::Compression;

// The tests below run the built tool through RunCli and compare its exit status, output and error
// text with exact strings. Four formats are read from named files and from standard input, with
// whole, joined, cut and corrupt streams. The loops over this array hold each format to the same
// expected text, so a format added here must also be one that Compressed can produce.
constexpr Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};
// The three lines cover a stamp ended by CR LF, a line with no stamp and a stamp ended by LF, so a
// lost or altered break shows up in the comparison.
constexpr const char* kLog = "1266822000 a\r\nplain\n1266822001 b\n";
// 1266822000 is 07:00:00 UTC, so the expected 15:00:00 is eight hours ahead of UTC.
constexpr const char* kConverted = "2010-02-22 15:00:00 a\r\nplain\n2010-02-22 15:00:01 b\n";

// Labels failures: EXPECT lets a loop run on, so the message has to tell which format failed.
std::string NameOf(Compression format) { return std::string(tavrolin::CompressionName(format)); }

TEST_F(CliTest, ACompressedFileOrStandardInputIsReadDecompressed) {
    for (const Compression format : kFormats) {
        const std::string bytes = Compressed(format, kLog);
        // The name says nothing: the first bytes tell.
        const fs::path file = Put("app.log.1", bytes);
        RunResult r = RunCli({file.string()});
        EXPECT_EQ(r.status, 0) << NameOf(format) << r.err;
        EXPECT_EQ(r.out, kConverted) << NameOf(format);
        r = RunCli({}, {bytes});
        EXPECT_EQ(r.status, 0) << NameOf(format) << " on standard input: " << r.err;
        EXPECT_EQ(r.out, kConverted) << NameOf(format) << " on standard input";
        // The third way in: standard input is opened on the file itself, as with `<` in a shell.
        RunOptions fromFile;
        fromFile.stdinFile = file.string();
        r = RunCli({}, fromFile);
        EXPECT_EQ(r.out, kConverted) << NameOf(format) << " with standard input a file";
    }
}

TEST_F(CliTest, ConcatenatedMembersAreReadWhole) {
    for (const Compression format : kFormats) {
        // As `cat a.gz b.gz` and logrotate make them; a plain file among them stays plain.
        const std::string members = Compressed(format, "1266822000 one\n") + Compressed(format, "") +
                                    Compressed(format, "1266822001 two\n");
        const fs::path file = Put("joined", members);
        const fs::path plain = Put("plain.log", "1266822002 three\n");
        // "-" puts standard input after the two files, so the joined members are expected twice,
        // with the plain line between. The empty middle member must add nothing and must not end
        // the reading early.
        const RunResult r = RunCli({file.string(), plain.string(), "-"}, {members});
        EXPECT_EQ(r.status, 0) << NameOf(format) << r.err;
        EXPECT_EQ(r.out,
                  "2010-02-22 15:00:00 one\n2010-02-22 15:00:01 two\n2010-02-22 15:00:02 three\n"
                  "2010-02-22 15:00:00 one\n2010-02-22 15:00:01 two\n")
            << NameOf(format);
    }
}

TEST_F(CliTest, ACutOrCorruptInputFailsAndLeavesTheTargetAsItWas) {
    const std::string text = "1266822000 a\n1266822001 b\n";
    const std::string gz = Compressed(Compression::Gzip, text);
    std::string corrupt = Compressed(Compression::Bzip2, text);
    // XOR with a nonzero mask surely changes the byte, which assigning a fixed value would not.
    corrupt.back() = static_cast<char>(corrupt.back() ^ 0x55);  // the stream's check
    const std::string xz = Compressed(Compression::Xz, text);
    struct Case {
        const char* name;
        std::string bytes;
        std::string error;  // after "tavrolin-cli: Cannot read file NAME: the "
    };
    // Each line of the text is 13 bytes, hence 26 decompressed. A gzip trailer is 8 bytes, so
    // cutting it off leaves all the data but no check or length. The xz header is 12 bytes, so 8
    // of them hold the magic but yield nothing.
    const Case cases[] = {
        {"a gzip file cut before its trailer", gz.substr(0, gz.size() - 8),
         "gzip data is cut short (" + std::to_string(gz.size() - 8) +
             " compressed bytes read, 26 decompressed "
             "bytes written)"},
        {"a bzip2 file with a wrong check", corrupt,
         "bzip2 data is corrupt (" + std::to_string(corrupt.size()) +
             " compressed bytes read, 26 decompressed "
             "bytes written)"},
        {"an xz file cut in its header", xz.substr(0, 8),
         "xz data is cut short (8 compressed bytes read, 0 "
         "decompressed bytes written)"},
    };
    for (const auto& c : cases) {
        const fs::path input = Put("in.gz", c.bytes);
        const fs::path target = Put("out.log", "old bytes\n");
        RunResult r = RunCli({"-o", target.string(), input.string()});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "tavrolin-cli: Cannot read file " + input.string() + ": the " + c.error + "\n") << c.name;
        EXPECT_EQ(ReadFile(target), "old bytes\n") << c.name;
        // The exact list of names would also show a temporary file left in the folder.
        EXPECT_EQ(Entries(), (std::vector<std::string>{"in.gz", "out.log"})) << c.name << ": nothing left behind";
        // To standard output, the lines before the fault are written, as zcat writes them.
        r = RunCli({}, {c.bytes});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "tavrolin-cli: Cannot read standard input: the " + c.error + "\n") << c.name;
    }
}

TEST_F(CliTest, BytesThatOnlyLookLikeTheStartOfAMagicPassAsTheyAre) {
    // Mostly prefixes too short to settle a format; the last two go on with ordinary text. The xz
    // entry is split in two literals because a hex escape takes every hex digit after it, and
    // would swallow the 7.
    const std::string texts[] = {
        "",
        "\x1f",
        "\x1f\x8b",
        "\x1f\x8b\x08",
        "BZh9",
        "\xfd"
        "7zXZ",
        "\x28\xb5\x2f",
        "BZh1 and more\n1266822000\n",
        "PK\x03\x04 a zip is not read\n",
    };
    for (const std::string& text : texts) {
        const fs::path file = Put("short", text);
        RunResult r = RunCli({file.string()});
        EXPECT_EQ(r.status, 0) << text << r.err;
        // Only this text has a stamp at a line start, so it alone changes: a near-magic first line
        // must not switch off conversion of the next.
        const bool stamped = text == "BZh1 and more\n1266822000\n";
        const std::string expected = stamped ? "BZh1 and more\n2010-02-22 15:00:00\n" : text;
        EXPECT_EQ(r.out, expected) << text;
        r = RunCli({}, {text});
        EXPECT_EQ(r.out, expected) << text << " on standard input";
    }
    // A whole magic (a zstd skippable frame's) with nothing after it is a cut stream.
    const fs::path magic = Put("magic", "P*M\x18");
    // Unlike the shorter prefixes above, four complete bytes settle the format, so the end of
    // input is now an error.
    const RunResult cut = RunCli({magic.string()});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "tavrolin-cli: Cannot read file " + magic.string() +
                           ": the zstd data is cut short (4 compressed bytes read, 0 decompressed bytes written)\n");
    RunOptions null;
    null.stdinFile = "/dev/null";  // read, never written
    const RunResult r = RunCli({}, null);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, ACompressedFifoIsReadAsItsWriterWritesIt) {
    const fs::path fifo = dir_ / "live.gz";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string bytes = Compressed(Compression::Gzip, kLog);
    // Opening a FIFO for writing blocks until a reader opens it, and RunCli holds this thread
    // until the tool ends, so the writer needs its own thread. The descriptor must close when the
    // lambda ends, or the tool would never see the end of its input.
    std::thread writer([&] {
        tavrolin::UniqueFd fd(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));  // waits for the tool to open it
        // A byte at a time at first, so that the magic comes in pieces.
        for (std::size_t at = 0; at < bytes.size(); ++at)
            if (!tavrolin::WriteAll(fd.get(), bytes.data() + at, 1)) break;
    });
    const RunResult r = RunCli({fifo.string()});
    // Joined before any check: destroying a joinable thread ends the process, and the lambda uses
    // fifo and bytes by reference.
    writer.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kConverted);
}

TEST_F(CliTest, AReaderThatGoesEndsACompressedRunAsItEndsAPlainOne) {
    std::string big;
    // 31 bytes a line, 6.2 million in all: little when compressed, but far more than a pipe
    // usually holds.
    for (int i = 0; i < 200000; ++i) big += "1266822000 a line of a big log\n";
    const fs::path file = Put("big.zst", Compressed(Compression::Zstd, big));
    RunOptions options;
    options.stdoutKind = StdoutKind::ClosedPipe;
    const RunResult r = RunCli({file.string()}, options);
    // The shell's form for a process ended by a signal; the empty error text below means the tool
    // goes quietly.
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
}

TEST_F(CliTest, ALoneCrEndsALineAsInTheWindow) {
    const std::string log(kLoneCrLog);
    const fs::path file = Put("cr.log", log);
    for (const bool compressed : {false, true}) {
        const RunResult r = RunCli({}, {compressed ? Compressed(Compression::Gzip, log) : log});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, kLoneCrConverted) << (compressed ? "compressed" : "plain");
    }
    const RunResult r = RunCli({file.string()});
    EXPECT_EQ(r.out, kLoneCrConverted);
}

}  // namespace
