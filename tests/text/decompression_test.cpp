// The decompression of a compressed log into the list's temporary file, and
// the index of a file that grows while it is scanned: what the list reads is
// what the whole file holds, however the writing is cut up.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "compressed.h"
#include "scratch_folder.h"
#include "writer_process.h"
#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/text/appended_file_source.h"
#include "tavrolin/text/decompression.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/line_index.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Compressed;
using tavrolin::testing::ScratchFolder;

// Lines like a service log's, some long enough that a block ends inside one.
std::string LogText(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        text += std::to_string(1700000000 + i) + " INFO request " + std::to_string(i * 7919 % 100003);
        if (i % 97 == 0) text += std::string(static_cast<std::size_t>(i % 5000), 'x');
        text += i % 13 == 0 ? "\r\n" : "\n";
    }
    return text;
}

std::string Contents(const Decompression& decompression) {
    const UniqueFd fd = decompression.Reopen();
    std::string bytes(decompression.Written(), '\0');
    if (pread(fd.get(), bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) return "(unread)";
    return bytes;
}

UniqueFd OpenFile(const std::string& path) { return UniqueFd(open(path.c_str(), O_RDONLY | O_CLOEXEC)); }

// Runs a decompression of `bytes` (written as a file in `folder`) to its end.
std::unique_ptr<Decompression> Decompress(const ScratchFolder& folder, Compression format, const std::string& bytes) {
    const std::string path = folder.Write("app.log.z", bytes);
    auto decompression = std::make_unique<Decompression>(OpenFile(path), format, path, folder.Path());
    const std::atomic<bool> stop{false};
    bool ended = false;
    while (!ended) decompression->Written(decompression->Written(), true, stop, ended);
    return decompression;
}

constexpr Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};

TEST(Decompression, EveryFormatOneMemberOrManyDecompressesWhole) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string text = LogText(std::size_t{3} << 20);
    for (const Compression format : kFormats) {
        for (const int members : {1, 3}) {
            std::string bytes;
            const std::size_t part = text.size() / static_cast<std::size_t>(members);
            for (int m = 0; m < members; ++m) {
                const std::size_t from = part * static_cast<std::size_t>(m);
                bytes += Compressed(format,
                                    std::string_view(text).substr(from, m + 1 == members ? std::string::npos : part));
            }
            const auto decompression = Decompress(folder, format, bytes);
            SCOPED_TRACE(std::string(CompressionName(format)) + " in " + std::to_string(members));
            EXPECT_EQ(decompression->Result(), Decompression::Outcome::Done);
            EXPECT_TRUE(Contents(*decompression) == text);
            EXPECT_EQ(decompression->Progress(), 1.0);
        }
    }
}

TEST(Decompression, ACutOrCorruptStreamKeepsWhatWasDecodedAndSaysWhy) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string text = LogText(std::size_t{2} << 20);
    struct Case {
        Compression format;
        bool corrupt;  // else cut at half
        const char* said;
    } const cases[] = {
        {Compression::Gzip, false, "cut short"}, {Compression::Bzip2, false, "cut short"},
        {Compression::Xz, false, "cut short"},   {Compression::Zstd, false, "cut short"},
        {Compression::Gzip, true, "corrupt"},    {Compression::Zstd, true, "corrupt"},
    };
    for (const Case& c : cases) {
        std::string bytes = Compressed(c.format, text);
        if (c.corrupt) {
            for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 64; ++at)
                bytes[at] = static_cast<char>(~bytes[at]);
        } else {
            bytes.resize(bytes.size() / 2);
        }
        const auto decompression = Decompress(folder, c.format, bytes);
        SCOPED_TRACE(std::string(CompressionName(c.format)) + " " + c.said);
        EXPECT_EQ(decompression->Result(), Decompression::Outcome::Corrupt);
        EXPECT_NE(decompression->Error().find(c.said), std::string::npos) << decompression->Error();
        EXPECT_NE(decompression->Error().find("app.log.z"), std::string::npos) << decompression->Error();
        const std::string kept = Contents(*decompression);
        EXPECT_GT(kept.size(), 0U);
        EXPECT_LT(kept.size(), text.size());
        // Corrupt deflate data may decode to wrong bytes before its check fails.
        const std::size_t sure = c.corrupt ? text.size() / 4 : kept.size();
        EXPECT_TRUE(kept.substr(0, sure) == text.substr(0, sure)) << kept.size() << " of " << text.size();
    }
}

// The room a disk has is the seam's, or the size a process may write: the
// file holds what fitted, and the size needed is the whole's where the file
// writes it down, else about it.
TEST(Decompression, AFullDiskKeepsWhatFittedAndTellsTheSizeNeeded) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string text = LogText(std::size_t{4} << 20);
    const std::string last = "1800000000 INFO the last line\n";
    constexpr std::uint64_t kRoom = std::uint64_t{300} << 10;
    struct Case {
        const char* what;
        Compression format;
        std::string bytes;
        std::uint64_t size;  // decompressed
        bool exact;          // else by the ratio so far
        bool byLimit;        // RLIMIT_FSIZE rather than the seam
    } const cases[] = {
        {"gzip, its trailer's size", Compression::Gzip, Compressed(Compression::Gzip, text), text.size(), true, false},
        {"gzip of two members: the trailer is the last one's", Compression::Gzip,
         Compressed(Compression::Gzip, text) + Compressed(Compression::Gzip, last), text.size() + last.size(), false,
         false},
        {"zstd, its frames' content sizes", Compression::Zstd,
         Compressed(Compression::Zstd, text) + Compressed(Compression::Zstd, last), text.size() + last.size(), true,
         false},
        {"bzip2, the ratio so far", Compression::Bzip2, Compressed(Compression::Bzip2, text), text.size(), false,
         false},
        {"xz, its index, by a process's file size limit", Compression::Xz, Compressed(Compression::Xz, text),
         text.size(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rlimit before{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
        const std::string path = folder.Write("app.log.z", c.bytes);  // before the limit
        if (c.byLimit) {
            rlimit low = before;
            low.rlim_cur = kRoom;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &low), 0);
        } else {
            Decompression::SetSpaceForTests(kRoom);
        }
        std::unique_ptr<Decompression> decompression;
        {
            decompression = std::make_unique<Decompression>(OpenFile(path), c.format, path, folder.Path());
            const std::atomic<bool> stop{false};
            bool ended = false;
            while (!ended) decompression->Written(decompression->Written(), true, stop, ended);
        }
        setrlimit(RLIMIT_FSIZE, &before);
        Decompression::SetSpaceForTests(0);
        EXPECT_EQ(decompression->Result(), Decompression::Outcome::DiskFull);
        EXPECT_EQ(decompression->SystemError(), c.byLimit ? EFBIG : ENOSPC);
        EXPECT_EQ(decompression->Written(), kRoom);
        EXPECT_TRUE(Contents(*decompression) == text.substr(0, kRoom));
        if (c.exact) {
            EXPECT_EQ(decompression->NeededBytes(), c.size);
        } else {
            // Read in blocks: the ratio is that of the input read, near the whole's.
            EXPECT_GT(decompression->NeededBytes(), c.size / 2);
            EXPECT_LT(decompression->NeededBytes(), c.size * 2);
        }
    }
}

// The estimate of the whole's size, for sizes no test file reaches: a gzip
// trailer's residue stands for itself plus any multiple of 4 GiB.
TEST(Decompression, TheSizeNeededIsTheTrailersWhereItAgreesWithTheRatio) {
    constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
    struct Case {
        const char* what;
        std::uint64_t written, read, inputSize;
        long long residue;
        std::uint64_t needed;
    } const cases[] = {
        {"the ratio alone", 100 * kGiB / 1024, 10 * kGiB / 1024, kGiB, -1, 10 * kGiB},
        {"all of the input read", 5000, 1000, 1000, -1, 5000},
        {"a trailer under 4 GiB", kGiB, kGiB / 10, kGiB * 3 / 10 + 1, 3 * kGiB + 7, 3 * kGiB + 7},
        {"5 GiB, its trailer modulo 4 GiB", 2 * kGiB, kGiB / 10, kGiB / 4, kGiB + 123, 5 * kGiB + 123},
        {"9 GiB, less written than the trailer says", kGiB / 2, kGiB / 20, kGiB * 17 / 20, kGiB + 5, 9 * kGiB + 5},
        {"a small last member", kGiB, kGiB / 10, kGiB * 15 / 100, 10 << 20, kGiB * 3 / 2},
        {"zeros after the stream", 100 << 20, 10 << 20, 30 << 20, 0, 300 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t needed = Decompression::Estimate(c.written, c.read, c.inputSize, c.residue);
        // The ratio is taken in extended precision: the last byte may round either way.
        EXPECT_LE(needed > c.needed ? needed - c.needed : c.needed - needed, 1U) << needed;
    }
}

// A compressed log appended to while it is decompressed (`gzip -c more >>
// app.log.gz`): its end, met in the middle of a member, is waited past while
// its writer holds it open, and the whole is read once the writer closes it.
TEST(Decompression, AFileStillBeingWrittenIsReadToTheEndItsWriterGives) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string text = LogText(std::size_t{2} << 20);
    const std::string path = folder.Write("app.log.gz", "");
    if (!tavrolin::testing::LeasesWork(path)) GTEST_SKIP() << "no leases here: a writer cannot be told";
    for (const Compression format : {Compression::Gzip, Compression::Zstd}) {
        SCOPED_TRACE(CompressionName(format));
        const std::string bytes = Compressed(format, text);
        const std::size_t first = bytes.size() / 3;
        folder.Write("app.log.gz", bytes.substr(0, first));
        UniqueFd writer(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
        ASSERT_GE(writer.get(), 0);
        Decompression decompression(OpenFile(path), format, path, folder.Path());
        for (std::size_t at = first; at < bytes.size(); at += first) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * AppendedFileSource::kWaitMs));
            const std::size_t part = std::min(first, bytes.size() - at);
            ASSERT_TRUE(WriteAll(writer.get(), bytes.data() + at, part));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * AppendedFileSource::kWaitMs));
        EXPECT_TRUE(decompression.Running()) << "the writer still holds it open";
        writer = UniqueFd();
        const std::atomic<bool> stop{false};
        bool ended = false;
        while (!ended) decompression.Written(decompression.Written(), true, stop, ended);
        EXPECT_EQ(decompression.Result(), Decompression::Outcome::Done) << decompression.Error();
        EXPECT_TRUE(Contents(decompression) == text) << decompression.Written() << " of " << text.size();
    }
}

// Stopped while it waits for a writer, it ends stopped, not cut short.
TEST(Decompression, StoppingTheWaitForAWriterIsNoCutStream) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string bytes = Compressed(Compression::Gzip, LogText(std::size_t{1} << 20));
    const std::string path = folder.Write("app.log.gz", bytes.substr(0, bytes.size() / 2));
    if (!tavrolin::testing::LeasesWork(path)) GTEST_SKIP() << "no leases here: a writer cannot be told";
    const UniqueFd writer(open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    Decompression decompression(OpenFile(path), Compression::Gzip, path, folder.Path());
    std::this_thread::sleep_for(std::chrono::milliseconds(3 * AppendedFileSource::kWaitMs));
    decompression.Stop();
    EXPECT_EQ(decompression.Result(), Decompression::Outcome::Stopped);
    EXPECT_GT(decompression.Written(), 0U);
}

TEST(Decompression, StoppingEndsItAndTheTemporaryFileHasNoName) {
    const ScratchFolder folder("tavrolin-decompress");
    // Many times larger decompressed than read: it runs long enough to be stopped.
    const std::string path = folder.Write("big.gz",
                                          Compressed(Compression::Gzip, std::string(std::size_t{256} << 20, 'a')));
    Decompression decompression(OpenFile(path), Compression::Gzip, path, folder.Path());
    decompression.Stop();
    EXPECT_FALSE(decompression.Running());
    EXPECT_LT(decompression.Written(), std::uint64_t{256} << 20);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
    EXPECT_EQ(entries, 1U) << "only the compressed file has a name";
}

TEST(Decompression, AFolderWhereNoFileCanBeMadeIsAnError) {
    const ScratchFolder folder("tavrolin-decompress");
    const std::string path = folder.Write("app.log.gz", Compressed(Compression::Gzip, "1 a\n"));
    try {
        Decompression(OpenFile(path), Compression::Gzip, path, folder.Path("none"));
        ADD_FAILURE() << "made a file in a folder that is not there";
    } catch (const tavrolin::EFCreateError& error) {
        EXPECT_NE(error.Message().find(folder.Path("none")), std::string::npos) << error.Message();
        EXPECT_EQ(error.SystemError(), ENOENT);
        EXPECT_EQ(error.Hint(), "No such file or directory.");
    }
}

// A file written by the test a piece at a time, each piece only once the
// scan waits for more: the scan meets every cut of a break or a character.
class PiecesWritten final : public GrowingFile {
public:
    PiecesWritten(const std::string& path, std::vector<std::string> pieces, std::uint64_t reserve)
        : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)),
          pieces_(std::move(pieces)),
          reserve_(reserve) {}
    std::uint64_t Written(std::uint64_t, bool wait, const std::atomic<bool>&, bool& ended) const override {
        const std::lock_guard hold(lock_);
        if (wait && next_ < pieces_.size()) {
            const std::string& piece = pieces_[next_++];
            if (!WriteAll(fd_.get(), piece.data(), piece.size())) throw std::runtime_error("unwritten");
            written_ += piece.size();
        }
        ended = next_ == pieces_.size();
        return written_;
    }
    std::uint64_t Reserve() const override { return reserve_; }
    double Progress() const override { return 0; }

private:
    UniqueFd fd_;
    std::vector<std::string> pieces_;
    std::uint64_t reserve_;
    mutable std::mutex lock_;
    mutable std::size_t next_ = 0;
    mutable std::uint64_t written_ = 0;
};

TEST(FileSource, AFileThatGrowsWhileIndexedReadsAsTheWholeFile) {
    const ScratchFolder folder("tavrolin-growing");
    struct Case {
        const char* what;
        std::string bytes;
        TextEncoding encoding;
    } const cases[] = {
        {"every kind of break", "a\r\nb\rc\n\r\r\n\nlast", TextEncoding::Utf8},
        {"a break at the very end", "one\ntwo\r", TextEncoding::Utf8},
        {"characters of two to four bytes", "1 时间\n2 €\r\n3 😀😀\n", TextEncoding::Utf8},
        {"no UTF-8", "1 \xb4\xed\xce\xf3\n2 \xbe\xaf\xb8\xe6\r\n", TextEncoding::Gb18030},
        {"nothing", "", TextEncoding::Utf8},
    };
    for (const Case& c : cases) {
        const auto whole = FileSource::Open(folder.Write("whole.log", c.bytes));
        whole->StartIndexing();
        whole->Wait(-1);
        whole->Refresh();
        MemoText expected;
        expected.AssignSource(whole, false);
        for (std::size_t piece = 1; piece <= 9; ++piece) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            std::vector<std::string> pieces;
            for (std::size_t at = 0; at < c.bytes.size(); at += piece) pieces.push_back(c.bytes.substr(at, piece));
            const std::string path = folder.Path("growing.log");
            auto growth = std::make_shared<PiecesWritten>(path, pieces, c.bytes.size() + 4096);
            const auto file = FileSource::OpenGrowing("app.log.gz", OpenFile(path), growth);
            file->SetReadSize(8);
            file->StartIndexing();
            file->Wait(-1);
            file->Refresh();
            ASSERT_TRUE(file->Indexed());
            MemoText text;
            text.AssignSource(file, false);
            EXPECT_EQ(text.Copy(), expected.Copy());
            EXPECT_EQ(file->FileSize(), c.bytes.size());
            EXPECT_EQ(file->Encoding(), c.encoding);
            EXPECT_EQ(file->Name(), "app.log.gz");
        }
    }
}

// A growing file's index is made for fewer lines than its mapping could
// hold: lines past them are refused, short ones or long ones, never written
// past its tables.
TEST(LineIndex, LinesPastWhatItWasMadeForAreRefused) {
    struct Case {
        const char* what;
        std::uint64_t length;  // of each line, with its break
    } const cases[] = {{"short lines", 2}, {"long lines, their starts kept", 2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LineIndex index(200);  // one chunk of blocks, one of long lines' starts
        std::uint64_t added = 0;
        bool refused = false;
        for (std::uint64_t at = c.length; added < (std::uint64_t{1} << 24) && !refused; at += c.length, ++added)
            refused = !index.Add(FileOffset(at), 1);
        EXPECT_TRUE(refused);
        EXPECT_GT(added, 200U) << "it takes what its tables hold";
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
