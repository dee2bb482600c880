// The compressed inputs: each format told by its first bytes and read whole,
// members one after another, cut and corrupt streams, and the plain bytes
// that only look like the start of a magic.

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "compressed.h"
#include "scratch_folder.h"
#include "tavrolin/compression.h"
#include "tavrolin/errors.h"
#include "tavrolin/open_byte_source.h"
#include "tavrolin/posix_io.h"

namespace {

using tavrolin::Compression;
using tavrolin::testing::Compressed;
using tavrolin::testing::ScratchFolder;

// Checks the reading of compressed input by compressing a known text, sending the bytes through a
// real descriptor and comparing what comes out. Compressed makes the bytes; ReadFileThrough puts
// them in a scratch file and ReadPipeThrough feeds them through a pipe, and both hand their
// descriptor to ReadAll, which drains the source from OpenByteSource. FailureOf takes the file
// route for broken streams and turns the error into its message. The tests that treat the formats
// alike loop over this array, so a format added here is covered by them at once.
constexpr Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};

// Lines enough that the compressed bytes take several reads and the
// decompressed ones several blocks.
std::string ManyLines(int count) {
    std::string text;
    // The square is an int, so count may go up to 46341: 46340 * 46340 still fits in 32 bits and
    // the next square does not.
    for (int i = 0; i < count; ++i)
        text += std::to_string(1266822000 + i * 7) + " line " + std::to_string(i * i) + "\n";
    return text;
}

// Everything the source of `fd` gives, read `chunk` bytes at a time.
std::string ReadAll(int fd, const std::string& name, std::size_t chunk = 1 << 16) {
    // The descriptor stays the caller's: both callers close it themselves after this returns or
    // throws.
    const auto source = tavrolin::OpenByteSource(fd, name);
    std::string all;
    std::vector<char> buffer(chunk);
    // A read may give fewer bytes than asked for, so only the `got` bytes are appended; 0 is taken
    // as the end of the whole input.
    for (std::size_t got; (got = source->Read(buffer.data(), buffer.size())) > 0;) all.append(buffer.data(), got);
    return all;
}

std::string ReadFileThrough(const ScratchFolder& folder, const std::string& bytes, std::size_t chunk = 1 << 16) {
    // The name is the same on each call, which lets a test work out beforehand the path that an
    // error message will show.
    const std::string path = folder.Write("input", bytes);
    tavrolin::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return ReadAll(fd.get(), path, chunk);
}

// Through a pipe, written by a thread a byte at first and then in pieces, so
// that the peek sees the bytes come one by one.
std::string ReadPipeThrough(const std::string& bytes, std::size_t chunk = 1 << 16) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // The thread holds `bytes` by reference, so each way out of this function must join it first.
    std::thread writer([fd = ends[1], &bytes] {
        for (std::size_t at = 0; at < bytes.size();) {
            // For 5000 bytes this makes twelve writes of one byte, then one of 4096 and one of
            // 892.
            const std::size_t n = at < 12 ? 1 : std::min<std::size_t>(bytes.size() - at, 4096);
            // A failed write leaves the loop rather than the thread, so the close below still
            // runs.
            if (!tavrolin::WriteAll(fd, bytes.data() + at, n)) break;
            at += n;
        }
        // The reader sees the end of the input only when the write end is closed; without this
        // ReadAll would wait forever.
        close(fd);
    });
    std::string all;
    try {
        all = ReadAll(ends[0], "-", chunk);
    } catch (...) {
        // The read end is closed before the join because the writer may be blocked on a full pipe
        // that nobody reads any more; joining first would hang. The join itself can't be left out,
        // since destroying a joinable std::thread ends the program.
        close(ends[0]);
        writer.join();
        throw;
    }
    close(ends[0]);
    writer.join();
    return all;
}

TEST(CompressedInput, FormatsAreToldByTheirFirstBytes) {
    struct Case {
        const char* name;
        std::string head;
        Compression format;
        bool couldBe;  // more bytes could make it a magic
    };
    // Heads that hold a NUL are built with an explicit length where that byte matters, as a plain
    // literal would stop there. "\xfd" stands apart from "7zXZ" because a hex escape takes in each
    // hex digit that follows, and 7 is one.
    const Case cases[] = {
        {"empty", "", Compression::None, true},
        {"gzip", std::string("\x1f\x8b\x08\x00", 4), Compression::Gzip, false},
        {"gzip, first byte", "\x1f", Compression::None, true},
        {"gzip, three bytes", "\x1f\x8b\x08", Compression::None, true},
        {"gzip with reserved flags", "\x1f\x8b\x08\xe0", Compression::None, false},
        {"gzip, another method", "\x1f\x8b\x07\x00", Compression::None, false},
        {"bzip2 block", "BZh91AY&SY", Compression::Bzip2, false},
        {"bzip2, empty stream", "BZh9\x17\x72\x45\x38\x50\x90", Compression::Bzip2, false},
        {"bzip2 header alone", "BZh9", Compression::None, true},
        {"text starting like bzip2", "BZh1 is a name", Compression::None, false},
        {"bzip2, block size 0", "BZh01AY&SY", Compression::None, false},
        {"xz",
         std::string("\xfd"
                     "7zXZ\0",
                     6),
         Compression::Xz, false},
        {"xz, five bytes",
         "\xfd"
         "7zXZ",
         Compression::None, true},
        {"zstd", "\x28\xb5\x2f\xfd", Compression::Zstd, false},
        {"zstd skippable frame", "\x5e\x2a\x4d\x18", Compression::Zstd, false},
        {"zstd, three bytes", "\x28\xb5\x2f", Compression::None, true},
        {"a stamp", "1266822000", Compression::None, false},
        {"P, as a skippable frame starts", "P", Compression::None, true},
        {"Plain text", "Plain text", Compression::None, false},
    };
    for (const auto& c : cases) {
        // No row has both a format and couldBe set: once a head is recognised, more bytes are not
        // needed to decide.
        EXPECT_EQ(tavrolin::CompressionOf(c.head), c.format) << c.name;
        EXPECT_EQ(tavrolin::CouldBeCompressed(c.head), c.couldBe) << c.name;
    }
    // The heads above are written by hand; this takes real compressor output and shows that
    // kCompressionPeekBytes of it are enough to tell the format.
    for (const Compression format : kFormats)
        EXPECT_EQ(tavrolin::CompressionOf(Compressed(format, "x").substr(0, tavrolin::kCompressionPeekBytes)), format)
            << tavrolin::CompressionName(format);
}

TEST(CompressedInput, EachFormatIsReadWholeFromAFileAndFromAPipe) {
    const ScratchFolder folder;
    const std::string text = ManyLines(40000);  // about 1 MB
    for (const Compression format : kFormats) {
        const std::string name(tavrolin::CompressionName(format));
        const std::string bytes = Compressed(format, text);
        // Compared inside EXPECT_TRUE so that a mismatch prints the name and not two texts of a
        // megabyte.
        EXPECT_TRUE(ReadFileThrough(folder, bytes) == text) << name << " from a file";
        // Reads this small end in the middle of lines and of decoded blocks, so nothing may be
        // lost between two calls.
        EXPECT_TRUE(ReadFileThrough(folder, bytes, 7) == text) << name << " from a file in reads of 7 bytes";
        EXPECT_TRUE(ReadPipeThrough(bytes) == text) << name << " from a pipe";
        EXPECT_EQ(ReadFileThrough(folder, Compressed(format, "")), "") << name << ", nothing compressed";
    }
}

TEST(CompressedInput, MembersOneAfterAnotherAreReadAsOne) {
    const ScratchFolder folder;
    const std::string a = ManyLines(3000);
    const std::string b = "1266822000 the second member\n";
    for (const Compression format : kFormats) {
        const std::string name(tavrolin::CompressionName(format));
        // As logrotate's and `cat a.gz b.gz` make them, an empty member between.
        const std::string bytes = Compressed(format, a) + Compressed(format, "") + Compressed(format, b);
        // The empty member gives no bytes. Were that passed on as a read of 0, ReadAll would stop
        // there and `b` would be missing.
        EXPECT_TRUE(ReadFileThrough(folder, bytes) == a + b) << name;
        EXPECT_TRUE(ReadPipeThrough(bytes, 5) == a + b) << name << " from a pipe";
    }
}

// The message of a stream that cannot be read, or "" when it was read.
std::string FailureOf(const ScratchFolder& folder, const std::string& bytes) {
    try {
        // The decoded text is dropped, as only the error counts here; an exception of another type
        // passes through and fails the test.
        ReadFileThrough(folder, bytes);
    } catch (const tavrolin::EDecompressError& e) {
        return e.Message();
    }
    return "";
}

TEST(CompressedInput, ACutOrCorruptStreamNamesTheFileAndHowFarItWasRead) {
    const ScratchFolder folder;
    const std::string path = folder.Path("input");
    const std::string text = "1266822000 a\n1266822001 b\n";
    const std::string gz = Compressed(Compression::Gzip, text);
    const std::string xz = Compressed(Compression::Xz, text);
    const std::string bz2 = Compressed(Compression::Bzip2, text);
    const std::string zst = Compressed(Compression::Zstd, text);
    const auto cut = [](const std::string& bytes, std::size_t drop) { return bytes.substr(0, bytes.size() - drop); };
    // Counts from the end, 1 being the last byte. The XOR with a value that is not zero guarantees
    // that the byte changes.
    const auto flip = [](std::string bytes, std::size_t fromEnd) {
        bytes[bytes.size() - fromEnd] = static_cast<char>(bytes[bytes.size() - fromEnd] ^ 0x55);
        return bytes;
    };
    const auto counts = [](std::size_t read, std::size_t written) {
        return " (" + std::to_string(read) + " compressed bytes read, " + std::to_string(written) +
               " decompressed bytes written)";
    };
    // ReadFileThrough writes to this same path, so the whole message can be compared, not just a
    // part of it.
    const std::string file = "Cannot read file " + path + ": the ";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // The offsets follow the layouts. A gzip trailer is a 4-byte CRC and a 4-byte length: cutting
    // 8 removes both, while flipping the 8th byte from the end spoils the CRC, so reading stops
    // with the 4 length bytes unread. Bytes after a member fail on the two that should begin the
    // next magic, hence size + 2. An xz footer is 12 bytes long.
    const Case cases[] = {
        // Without its trailer the text is all there, but not known to be whole.
        {"gzip without its trailer", cut(gz, 8), file + "gzip data is cut short" + counts(gz.size() - 8, text.size())},
        {"gzip cut after its header", gz.substr(0, 10), file + "gzip data is cut short" + counts(10, 0)},
        {"gzip with a wrong check", flip(gz, 8), file + "gzip data is corrupt" + counts(gz.size() - 4, text.size())},
        {"gzip and bytes of no member", gz + "garbage\n",
         file + "gzip data is corrupt" + counts(gz.size() + 2, text.size())},
        {"xz without its footer", cut(xz, 12), file + "xz data is cut short" + counts(xz.size() - 12, text.size())},
        {"xz with a wrong footer", flip(xz, 3), file + "xz data is corrupt" + counts(xz.size(), text.size())},
        {"bzip2 cut", cut(bz2, 1), file + "bzip2 data is cut short" + counts(bz2.size() - 1, text.size())},
        {"bzip2 with a wrong stream check", flip(bz2, 1),
         file + "bzip2 data is corrupt" + counts(bz2.size(), text.size())},
        {"zstd cut", cut(zst, 1), file + "zstd data is cut short" + counts(zst.size() - 1, 0)},
        // libzstd takes a block's bytes only once it has decoded it: the
        // frame's one block fails before any byte counts as read.
        {"zstd with a wrong block", flip(zst, 2), file + "zstd data is corrupt" + counts(0, 0)},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureOf(folder, c.bytes), c.message) << c.name;
}

TEST(CompressedInput, StandardInputIsNamedSo) {
    const std::string gz = Compressed(Compression::Gzip, "1266822000 a\n");
    try {
        // Only the 8-byte trailer is missing, so all 13 bytes of the line are decoded before the
        // cut is noticed. The name "-" that ReadPipeThrough passes must show up as standard input.
        ReadPipeThrough(gz.substr(0, gz.size() - 8));
        ADD_FAILURE() << "a cut stream was read";
    } catch (const tavrolin::EDecompressError& e) {
        EXPECT_EQ(e.Message(), "Cannot read standard input: the gzip data is cut short (" +
                                   std::to_string(gz.size() - 8) +
                                   " compressed bytes read, 13 decompressed bytes "
                                   "written)");
    }
}

TEST(CompressedInput, BytesThatOnlyStartLikeAMagicAreReadAsTheyAre) {
    const ScratchFolder folder;
    // Most of these end while a magic is still possible, so the end of the input has to settle the
    // matter as plain bytes. The last two are ruled out by a later byte instead.
    const std::string texts[] = {
        "",
        "\x1f",
        "\x1f\x8b",
        "\x1f\x8b\x08",
        "BZh9",
        "BZh9\x31",
        "\xfd"
        "7zXZ",
        "\x28\xb5\x2f",
        "P*M",
        "BZh1 is the name of a part\n",
        "\x1f\x8b\x08\xff and more\n",
    };
    for (const std::string& text : texts) {
        EXPECT_EQ(ReadFileThrough(folder, text), text) << "from a file: " << text;
        // A pipe can't be sought back, so the bytes taken for the peek must be handed out again
        // before the rest.
        EXPECT_EQ(ReadPipeThrough(text), text) << "from a pipe: " << text;
    }
}

TEST(CompressedInput, AFileIsPeekedAtFromItsOffsetAndReadFromThere) {
    const ScratchFolder folder;
    const std::string gz = Compressed(Compression::Gzip, "1266822000 a\n");
    // The four bytes in front match no magic: a peek from the start of the file would take the
    // whole for plain text.
    const std::string path = folder.Write("input", "skip" + gz);
    tavrolin::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    // An ASSERT, because the read below proves nothing if the offset is not 4.
    ASSERT_EQ(lseek(fd.get(), 4, SEEK_SET), 4);  // as a shell leaves standard input after a read
    EXPECT_EQ(ReadAll(fd.get(), path), "1266822000 a\n");
}

}  // namespace
