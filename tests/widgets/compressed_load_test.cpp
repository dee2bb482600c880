// A compressed log loaded into the list: decompressed into a private
// temporary file that the list reads as it grows, the end of the load telling
// a cut stream or a full disk, the file gone once the list no longer needs it.

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "compressed.h"
#include "scratch_folder.h"
#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/text/decompression.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Compressed;
using tavrolin::testing::ScratchFolder;

std::string LogText(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i)
        text += std::to_string(1700000000 + i) + " WARN queue " + std::to_string(i * 31 % 977) + "\n";
    return text;
}

// Writes `bytes` into the FIFO `path` from a thread of its own, the first
// few (less than any magic) apart from the rest, as a writer's first write
// may be, then closes it.
class FifoFeeder {
public:
    // The thread owns copies of the path and the bytes, so the caller's strings may go while it
    // runs.
    FifoFeeder(const std::string& path, std::string bytes)
        : thread_([path, bytes = std::move(bytes)] {
              // A write after the reader went fails with EPIPE instead of ending the tests.
              sigset_t pipe;
              // The mask belongs to this thread alone; the other threads of the test keep their
              // handling of SIGPIPE.
              sigemptyset(&pipe);
              sigaddset(&pipe, SIGPIPE);
              pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
              // Blocks until a reader opens the FIFO, which is why the writing needs its own
              // thread.
              const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
              if (fd < 0) return;
              const std::size_t first = std::min<std::size_t>(bytes.size(), 3);
              if (write(fd, bytes.data(), first) == static_cast<ssize_t>(first)) {
                  // The pause lets the reader meet the 3 bytes on their own, before enough has
                  // come to tell the format.
                  std::this_thread::sleep_for(std::chrono::milliseconds(30));
                  (void)!WriteAll(fd, bytes.data() + first, bytes.size() - first);
              }
              ::close(fd);
          }) {}
    // Waits for the writer to finish and close. The load must be started within the feeder's
    // lifetime: with no reader the open above would not return, and neither would this join.
    ~FifoFeeder() { thread_.join(); }
    FifoFeeder(const FifoFeeder&) = delete;
    FifoFeeder& operator=(const FifoFeeder&) = delete;

private:
    std::thread thread_;
};

// Reads in binary mode, so the comparison with the saved text is byte for byte.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CompressedLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        // TMPDIR unset and TMPDIR empty are both kept as an empty string, and TearDown unsets it
        // for both.
        const char* before = std::getenv("TMPDIR");
        if (before != nullptr) tmpdirBefore_ = before;
        std::filesystem::create_directory(temporary);
        // Must come before any load, so that temporary files land in the scratch folder, where
        // TemporaryFilesHeld looks for them.
        setenv("TMPDIR", temporary.c_str(), 1);
        // Records how loads end: how many did, and the error of the last one, null for success. A
        // test that loads several times resets the count itself.
        lines.OnLoadDone = [this](const std::exception_ptr& error) {
            ++ends;
            endError = error;
        };
    }
    void TearDown() override {
        // The limit is set on the class, not on one load, so it would otherwise reach into the
        // next test.
        Decompression::SetSpaceForTests(0);
        if (tmpdirBefore_.empty()) {
            unsetenv("TMPDIR");
        } else {
            setenv("TMPDIR", tmpdirBefore_.c_str(), 1);
        }
    }

    void Load(const std::string& path) {
        // Starts the load and returns once it has ended, so the callers can check `ends` and
        // `endError` straight away.
        lines.LoadFromFile(path);
        lines.WaitLoaded([] {});
    }
    // The descriptors and mappings of this process that hold a file made in the temporary folder.
    int TemporaryFilesHeld() const {
        // A file that is open and also mapped counts more than once, so the tests compare the
        // result with 0 and not with an exact number. Linux keeps the path of a deleted file in
        // both places, with " (deleted)" after it, so a file already unlinked is still found.
        int held = 0;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            // A descriptor may close between the listing and the reading of its link; the error
            // code turns that into an empty path, which does not count, instead of an exception.
            std::error_code error;
            if (std::filesystem::read_symlink(entry.path(), error).string().starts_with(temporary)) ++held;
        }
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(temporary) != std::string::npos) ++held;
        return held;
    }
    // Large mappings go on a thread of their own: a moment for it.
    int TemporaryFilesHeldAfterAMoment() const {
        // Polls until nothing is held or 5 seconds have passed. The count is taken once more at
        // the end, so a file that stays shows up as a number above 0.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (TemporaryFilesHeld() > 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TemporaryFilesHeld();
    }
    // The error the load ended with, rethrown for EXPECT_THROW.
    void RethrowEnd() const {
        // Returns normally when the load ended without an error, which is why the callers put
        // ADD_FAILURE right after it.
        if (endError) std::rethrow_exception(endError);
    }

    // The order of these members matters: `temporary` is built from `folder` and `lines` refers
    // into `memo`. Destruction runs backwards, so the memo goes before the scratch folder.
    const ScratchFolder folder{"tavrolin-compressed"};
    const std::string temporary = folder.Path("tmp");
    TMemo memo{nullptr};
    TMemoLines& lines = memo.Lines();
    int ends = 0;
    std::exception_ptr endError;

private:
    std::string tmpdirBefore_;
};

TEST_F(CompressedLoad, EveryFormatLoadsWholeInOneMemberOrMany) {
    const std::string text = LogText(std::size_t{3} << 20);
    for (const Compression format : {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
        for (const std::size_t members : {1, 4}) {
            SCOPED_TRACE(std::string(CompressionName(format)) + " in " + std::to_string(members));
            std::string bytes;
            // Rounding up gives exactly `members` parts. With 10 bytes in 4 members the parts are
            // 3, 3, 3 and 1; a part of 10 / 4 = 2 would make five. A cut may fall inside a line,
            // which then has to be joined across members.
            const std::size_t part = text.size() / members + 1;
            for (std::size_t from = 0; from < text.size(); from += part)
                bytes += Compressed(format, std::string_view(text).substr(from, part));
            ends = 0;
            // The four formats share one file name, so the name cannot tell them apart and the
            // bytes must.
            Load(folder.Write("app.log.2.z", bytes));
            EXPECT_EQ(ends, 1);
            EXPECT_EQ(endError, nullptr);
            EXPECT_FALSE(lines.LoadKeptPart());
            // Compared inside EXPECT_TRUE so that a failure prints two sizes and not megabytes of
            // text.
            EXPECT_TRUE(lines.Text() == ToCrLf(text)) << lines.Text().size() << " of " << text.size();
            // The text ends in a break, and that break must not add an empty line to the count.
            EXPECT_EQ(lines.Count(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
            EXPECT_FALSE(lines.CanFollow()) << "the compressed bytes are no lines to follow";
            EXPECT_FALSE(lines.Changed());
        }
    }
}

TEST_F(CompressedLoad, TheTimelineCountsTheDecompressedLinesNotTheListBefore) {
    // Loaded first so that leftovers would show: with its two lines still counted the total would
    // be two too high and the first time 1266822000.
    Load(folder.Write("before.log", "1266822000 ERROR a\n1266822001 WARN b\n"));
    const std::string text = LogText(std::size_t{1} << 20);
    Load(folder.Write("app.log.2.gz", Compressed(Compression::Gzip, text)));
    ASSERT_EQ(endError, nullptr);
    const std::shared_ptr<const SharedTimeline> timeline = lines.Timeline();
    ASSERT_NE(timeline, nullptr);
    // The counts are shared, so they are read under their lock.
    const std::lock_guard lock(timeline->lock);
    // One record a line, a second apart from 1700000000, every one a WARN.
    const auto records = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(timeline->counts.Total(), (TimelineBin{records, records, 0}));
    EXPECT_EQ(timeline->counts.First(), 1700000000);
}

TEST_F(CompressedLoad, ACutStreamKeepsTheLinesReadAndSaysSo) {
    const std::string text = LogText(std::size_t{3} << 20);
    std::string bytes = Compressed(Compression::Gzip, text);
    // Half of the single member keeps its header and loses its end, so decompression starts well
    // and then runs out of input.
    bytes.resize(bytes.size() / 2);
    Load(folder.Write("cut.log.gz", bytes));
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(lines.LoadKeptPart());
    try {
        RethrowEnd();
        ADD_FAILURE() << "no error";
    } catch (const EDecompressError& error) {
        EXPECT_NE(error.Message().find("cut short"), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find("cut.log.gz"), std::string::npos) << error.Message();
        // Every break is a LF in the file and a CR LF in the list.
        const std::string shown = lines.Text();
        // The hint gives the decompressed bytes, and the list has one CR more for each break. A
        // list of "a\r\nb\r\n" has 6 characters and 2 breaks, so 4 bytes were decompressed.
        std::size_t breaks = 0;
        for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at + 2)) ++breaks;
        EXPECT_NE(error.Hint().find("(" + std::to_string(shown.size() - breaks) + " "), std::string::npos)
            << error.Hint() << ": the bytes decompressed";
    }
    const std::string shown = lines.Text();
    // Keeps the prefix check below from passing on an empty or nearly empty list.
    EXPECT_GT(lines.Count(), 1000U);
    EXPECT_LT(shown.size(), text.size());
    // Leaves out the last break and what follows it, so a line cut in the middle is not compared.
    EXPECT_TRUE(ToCrLf(text).starts_with(shown.substr(0, shown.rfind("\r\n"))));
}

TEST_F(CompressedLoad, AFullDiskNamesTheFolderAndTheSizeAndKeepsWhatFitted) {
    const std::string text = LogText(std::size_t{2} << 20);
    // 200 KiB, or 204800 bytes, against a text of at least 2 MiB, so the space runs out long
    // before the text ends.
    constexpr std::uint64_t kRoom = std::uint64_t{200} << 10;
    Decompression::SetSpaceForTests(kRoom);
    Load(folder.Write("app.log.gz", Compressed(Compression::Gzip, text)));
    EXPECT_TRUE(lines.LoadKeptPart());
    try {
        RethrowEnd();
        ADD_FAILURE() << "no error";
    } catch (const EWriteError& error) {
        EXPECT_NE(error.Message().find(temporary), std::string::npos) << error.Message();
        // The size named is that of the decompressed text, not of the .gz file.
        EXPECT_NE(error.Message().find(std::to_string(text.size())), std::string::npos) << error.Message();
        EXPECT_NE(error.Message().find(std::to_string(kRoom)), std::string::npos) << error.Message();
        EXPECT_EQ(error.SystemError(), ENOSPC);
    }
    // Exactly the first 204800 bytes stay, wherever in a line that falls. The CRs the list adds do
    // not count against the room.
    EXPECT_TRUE(lines.Text() == ToCrLf(text.substr(0, kRoom)));
    // What was loaded stays usable: the list takes an edit as any.
    lines.SetText(std::string(lines.Line(1)) + "\n" + std::string(lines.Line(0)));
    EXPECT_EQ(lines.Text(), "1700000001 WARN queue 31\r\n1700000000 WARN queue 0");
}

TEST_F(CompressedLoad, TheTemporaryFileGoesWithAClearOrAnotherLoad) {
    const std::string gz = folder.Write("app.log.gz", Compressed(Compression::Gzip, LogText(std::size_t{1} << 20)));
    const std::string plain = folder.Write("plain.log", "1700000000 plain\n");
    struct Case {
        const char* what;
        bool clear;  // else another load
    } const cases[] = {{"清空列表", true}, {"another load", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(gz);
        // Shows that the count does see the temporary file; without this, the 0 expected below
        // would prove nothing.
        EXPECT_GT(TemporaryFilesHeld(), 0);
        if (c.clear) {
            lines.Clear();
            EXPECT_EQ(lines.Text(), "");
        } else {
            Load(plain);
            EXPECT_EQ(lines.Text(), "1700000000 plain\r\n");
        }
        EXPECT_EQ(TemporaryFilesHeldAfterAMoment(), 0);
    }
}

TEST_F(CompressedLoad, AClearStopsTheDecompressionUnderWay) {
    // Decompresses to far more than it reads: still running when cleared.
    const std::string gz = folder.Write("zeros.gz",
                                        Compressed(Compression::Gzip, std::string(std::size_t{1} << 30, '0')));
    // Called directly, because Load would wait for the very end that the clear has to prevent.
    lines.LoadFromFile(gz);
    ASSERT_TRUE(lines.Loading());
    lines.Clear();
    EXPECT_FALSE(lines.Loading());
    EXPECT_EQ(lines.Text(), "");
    EXPECT_EQ(TemporaryFilesHeldAfterAMoment(), 0);
    // A load stopped by a clear does not report an end, neither as a success nor as an error.
    EXPECT_EQ(ends, 0);
}

TEST_F(CompressedLoad, ASaveWritesPlainTextEvenOverTheCompressedFile) {
    const std::string text = LogText(std::size_t{1} << 20);
    const std::string gz = folder.Write("app.log.gz", Compressed(Compression::Gzip, text));
    Load(gz);
    const std::string shown = lines.Text();
    struct Case {
        const char* what;
        std::string target;
    } const cases[] = {{"another file", folder.Path("saved.log")}, {"the compressed file itself", gz}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.SaveToFile(c.target);
        // The saved file holds the list's text byte for byte, with its CR LF breaks, and is not
        // compressed again whatever its name says.
        EXPECT_TRUE(ReadAll(c.target) == shown);
        EXPECT_TRUE(lines.Text() == shown) << "the list reads its own copy";
    }
}

// A compressed pipe (`tavrolin <(ssh host cat app.log.gz)`) is decompressed
// as it is read, within the bound of any stream: of the bytes it decompresses to.
TEST_F(CompressedLoad, ACompressedFifoLoadsDecompressedWithinTheStreamsBound) {
    const std::string text = LogText(std::size_t{1} << 20);
    // The second member written below adds one more line, hence the count of breaks + 1 further
    // down.
    const std::size_t breaks = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    enum class Ends { Whole, CutShort, PastTheBound };
    struct Case {
        Compression format;
        Ends ends;
    } const cases[] = {
        {Compression::Gzip, Ends::Whole}, {Compression::Bzip2, Ends::Whole},   {Compression::Xz, Ends::Whole},
        {Compression::Zstd, Ends::Whole}, {Compression::Zstd, Ends::CutShort}, {Compression::Gzip, Ends::PastTheBound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(CompressionName(c.format)) + " " + std::to_string(static_cast<int>(c.ends)));
        const std::string fifo = folder.Path("app.log.pipe");
        // mkfifo fails on a path that exists, so each round removes its FIFO before the next one
        // makes it again.
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // The short second member shows that reading goes on after the first one ends. It is tiny,
        // so cutting the bytes in half falls inside the first member, and what is kept is a
        // beginning of `text`.
        std::string bytes = Compressed(c.format, text) + Compressed(c.format, "1700009999 last\n");
        if (c.ends == Ends::CutShort) bytes.resize(bytes.size() / 2);
        // Far more than its compressed bytes: only the decompressed size passes it.
        lines.SetCapacity(c.ends == Ends::PastTheBound ? text.size() / 2 : MemoCapacityBytes);
        ends = 0;
        endError = nullptr;
        {
            // The feeder comes first because opening a FIFO waits for the other side. Its block
            // ends before the FIFO is removed, so the writer is done by then, even when the load
            // stopped early at the bound.
            FifoFeeder feeder(fifo, bytes);
            Load(fifo);
        }
        std::filesystem::remove(fifo);
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(TemporaryFilesHeld(), 0) << "a stream is held in memory";
        switch (c.ends) {
        case Ends::Whole:
            EXPECT_EQ(endError, nullptr);
            EXPECT_TRUE(lines.Text() == ToCrLf(text + "1700009999 last\n")) << lines.Text().substr(0, 80);
            EXPECT_EQ(lines.Count(), breaks + 1);
            break;
        case Ends::CutShort:
            EXPECT_TRUE(lines.LoadKeptPart());
            try {
                RethrowEnd();
                ADD_FAILURE() << "no error";
            } catch (const EDecompressError& error) {
                // The format is spelled out because the one CutShort case is a zstd one; a case in
                // another format would need its own name here.
                EXPECT_NE(error.Message().find("Cannot read file " + fifo + ": the zstd data is cut short"),
                          std::string::npos)
                    << error.Message();
                EXPECT_NE(error.Hint().find("bytes"), std::string::npos) << error.Hint();
            }
            EXPECT_GT(lines.Count(), 100U);
            EXPECT_TRUE(ToCrLf(text).starts_with(lines.Text().substr(0, lines.Text().rfind("\r\n"))));
            break;
        case Ends::PastTheBound:
            EXPECT_THROW(RethrowEnd(), EInvalidOperation);
            // The bound applies to what is kept as well as to the error: the list stays within its
            // capacity.
            EXPECT_LE(lines.Text().size(), lines.Capacity());
            break;
        }
    }
    lines.SetCapacity(MemoCapacityBytes);
}

// Files at the edges of what a compressed log can be: nothing in it, a
// header and no more, a log not in UTF-8 (told as a plain one's is, from a
// file or from a pipe).
TEST_F(CompressedLoad, EmptyHeaderOnlyAndGb18030LogsLoadAsTheirBytesSay) {
    std::string gb18030;  // "时间 错误" and "警告" in GB18030, lines enough to pass the first block
    // Two lines take 21 + 16 = 37 bytes, so the loop ends after 11071 lines with 204816 bytes.
    for (int i = 0; gb18030.size() < (std::size_t{200} << 10); ++i)
        gb18030 += std::to_string(1700000000 + i) +
                   (i % 2 == 0 ? " \xca\xb1\xbc\xe4 \xb4\xed\xce\xf3\n" : " \xbe\xaf\xb8\xe6\n");
    const std::string gzip = Compressed(Compression::Gzip, "1700000000 a\n");
    struct Case {
        const char* what;
        std::string bytes;
        bool pipe;
        // For the GB18030 cases this is the original bytes with CR LF breaks: the list does not
        // convert them to UTF-8, and the memo's Encoding tells how to read them.
        std::string text;   // as the list holds it
        const char* error;  // in the message the load ends with; nullptr: none
        TextEncoding encoding;
    } const cases[] = {
        {"an empty gzip", Compressed(Compression::Gzip, ""), false, "", nullptr, TextEncoding::Utf8},
        {"an empty bzip2", Compressed(Compression::Bzip2, ""), false, "", nullptr, TextEncoding::Utf8},
        {"an empty xz", Compressed(Compression::Xz, ""), false, "", nullptr, TextEncoding::Utf8},
        {"an empty zstd", Compressed(Compression::Zstd, ""), true, "", nullptr, TextEncoding::Utf8},
        {"a gzip header only", gzip.substr(0, 10), false, "", "the gzip data is cut short", TextEncoding::Utf8},
        {"a zstd frame header only", Compressed(Compression::Zstd, "1700000000 a\n").substr(0, 6), true, "",
         "the zstd data is cut short", TextEncoding::Utf8},
        {"an xz stream header only", Compressed(Compression::Xz, "1700000000 a\n").substr(0, 12), false, "",
         "the xz data is cut short", TextEncoding::Utf8},
        {"a GB18030 log in gzip", Compressed(Compression::Gzip, gb18030), false, ToCrLf(gb18030), nullptr,
         TextEncoding::Gb18030},
        {"a GB18030 log in zstd from a pipe", Compressed(Compression::Zstd, gb18030), true, ToCrLf(gb18030), nullptr,
         TextEncoding::Gb18030},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the list something to lose, so an empty text afterwards means that the load
        // replaced it.
        lines.SetText("1700000000 before");
        ends = 0;
        endError = nullptr;
        const std::string path = folder.Path("app.log.gz");
        // The round before may have left a FIFO here. mkfifo would fail on it, and opening it to
        // write a plain file would wait for a reader that does not come.
        std::filesystem::remove(path);
        if (c.pipe) {
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            // Lives until the end of this branch, so the writer is joined after the load and
            // before the checks.
            FifoFeeder feeder(path, c.bytes);
            Load(path);
        } else {
            folder.Write("app.log.gz", c.bytes);
            Load(path);
        }
        EXPECT_EQ(ends, 1);
        EXPECT_TRUE(lines.Text() == c.text) << lines.Text().substr(0, 60);
        EXPECT_EQ(memo.Encoding(), c.encoding);
        if (c.error == nullptr) {
            EXPECT_EQ(endError, nullptr);
            continue;
        }
        try {
            RethrowEnd();
            ADD_FAILURE() << "no error";
        } catch (const EDecompressError& error) {
            EXPECT_NE(error.Message().find(c.error), std::string::npos) << error.Message();
            // A header alone yields no text, so the hint must give 0 decompressed bytes.
            EXPECT_NE(error.Hint().find("(0 "), std::string::npos) << error.Hint();
        }
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
