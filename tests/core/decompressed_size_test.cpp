// The decompressed size read from where a format writes it down: zstd frame
// headers and xz indexes, for files of one member or many, and nothing where
// the file cannot tell it.

#include <fcntl.h>
#include <lzma.h>
#include <zstd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "compressed.h"
#include "scratch_folder.h"
#include "tavrolin/decompressed_size.h"
#include "tavrolin/posix_io.h"

namespace {

using tavrolin::Compression;
using tavrolin::testing::Compressed;
using tavrolin::testing::ScratchFolder;

// Gives the same text on each run, in lines of 21 bytes such as "1266822000 request 0"; 200000 of
// them make 4200000 bytes. The stamps stay at ten digits for that count, so the lines keep one
// length.
std::string Lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::to_string(1266822000 + i) + " request " + std::to_string(i % 7) + "\n";
    return text;
}

// A zstd frame as a stream writer leaves it: its size not written down.
std::string ZstdWithoutSize(const std::string& text) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // Must be set before compressing: ZSTD_compress2 is handed the whole text, knows its length
    // and would otherwise put it in the frame header.
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    std::string out(ZSTD_compressBound(text.size()), '\0');
    const std::size_t size = ZSTD_compress2(context, out.data(), out.size(), text.data(), text.size());
    ZSTD_freeCCtx(context);
    // An error comes back as a huge size_t, so it is tested before it could be used as a length; a
    // failed compression gives an empty string.
    out.resize(ZSTD_isError(size) ? 0 : size);
    return out;
}

// A skippable frame of `bytes` bytes of data, as some writers put metadata.
std::string ZstdSkippable(std::size_t bytes) {
    std::string frame = std::string("\x50\x2a\x4d\x18", 4);
    // The length goes in as four bytes, lowest first, and counts the data alone: 100 becomes 64 00
    // 00 00 in hex, and the whole frame is 108 bytes long.
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((bytes >> shift) & 0xff);
    return frame + std::string(bytes, 's');
}

// One frame of unknown size makes the whole answer nullopt, even when the frame before it states
// its own. A skippable frame adds nothing to the sum.
TEST(DecompressedSizeOf, ReadsWhatZstdAndXzWriteDownAndNothingElse) {
    const ScratchFolder folder("tavrolin-sizes");
    const std::string text = Lines(200000);  // a zstd frame of many blocks, some of them RLE
    // 1048576 zeros before the text, 5248576 bytes in all.
    const std::string runs = std::string(1 << 20, '0') + text;
    struct Case {
        const char* what;
        Compression format;
        std::string bytes;
        // An empty optional means the file cannot tell; 0 is a real answer, expected for a
        // well-formed file with nothing in it.
        std::optional<std::uint64_t> size;
    } const cases[] = {
        {"zstd, one frame", Compression::Zstd, Compressed(Compression::Zstd, text), text.size()},
        {"zstd, runs of one byte", Compression::Zstd, Compressed(Compression::Zstd, runs), runs.size()},
        {"zstd, frames one after another and a skippable one", Compression::Zstd,
         Compressed(Compression::Zstd, text) + ZstdSkippable(100) + Compressed(Compression::Zstd, runs),
         text.size() + runs.size()},
        {"zstd, nothing in it", Compression::Zstd, Compressed(Compression::Zstd, ""), 0},
        {"zstd, a frame with no size", Compression::Zstd, Compressed(Compression::Zstd, text) + ZstdWithoutSize(text),
         std::nullopt},
        {"zstd, cut short", Compression::Zstd, Compressed(Compression::Zstd, text).substr(0, 5000), std::nullopt},
        {"zstd, its header only", Compression::Zstd, Compressed(Compression::Zstd, text).substr(0, 6), std::nullopt},
        {"xz, one stream", Compression::Xz, Compressed(Compression::Xz, text), text.size()},
        {"xz, streams and the padding between them", Compression::Xz,
         Compressed(Compression::Xz, text) + std::string(8, '\0') + Compressed(Compression::Xz, runs),
         text.size() + runs.size()},
        {"xz, nothing in it", Compression::Xz, Compressed(Compression::Xz, ""), 0},
        {"xz, cut short", Compression::Xz, Compressed(Compression::Xz, text).substr(0, 5000), std::nullopt},
        {"gzip says it only modulo 4 GiB", Compression::Gzip, Compressed(Compression::Gzip, text), std::nullopt},
        {"bzip2 does not say it", Compression::Bzip2, Compressed(Compression::Bzip2, text), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the descriptor is opened anew for each.
        const std::string path = folder.Write("app.log.z", c.bytes);
        const tavrolin::UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_GE(fd.get(), 0);
        // The second argument is the length of the compressed file, not of the text it holds.
        EXPECT_EQ(tavrolin::DecompressedSizeOf(fd.get(), c.bytes.size(), c.format), c.size);
    }
}

}  // namespace
