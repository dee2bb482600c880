// The decompressing reader on any bytes. The first byte picks the format, how
// the input comes (the sizes of its pieces and of the reads) and the mode:
// - as they are: the rest taken as a stream of that format. Reading ends, or
//   throws EDecompressError whose message names the input and the format;
//   never anything else, and within a bound of output (a zip bomb is read
//   only so far);
// - round trip: the rest compressed in that format, twice, one member after
//   the other, reads back as the rest twice; cut short anywhere inside it
//   throws EDecompressError after giving a prefix of what was compressed.
// In both, the size an xz index or zstd frame headers write down, where it
// is read, is the size the bytes decompress to: the whole, never a cut one.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compressed.h"
#include "fuzz_settings.h"
#include "memory_byte_source.h"
#include "tavrolin/compression.h"
#include "tavrolin/decompressed_size.h"
#include "tavrolin/decompressing_source.h"
#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace {

using namespace tavrolin;

constexpr Compression kFormats[] = {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd};
// Past this much output a stream is taken as read: a bomb need not be read out.
constexpr std::size_t kOutputBound = std::size_t{8} << 20;

struct Outcome {
    std::string out;
    bool failed = false;
    std::string message;
};

Outcome ReadThrough(std::string_view bytes, Compression format, std::size_t piece, std::size_t chunk) {
    Outcome outcome;
    DecompressingSource source(std::make_unique<testing::MemoryByteSource>(bytes, piece), format, "in.z");
    std::vector<char> buffer(chunk);
    try {
        for (std::size_t got;
             outcome.out.size() < kOutputBound && (got = source.Read(buffer.data(), buffer.size())) > 0;) {
            if (got > buffer.size()) fuzz::Fail("a read gave more than it was asked", bytes);
            outcome.out.append(buffer.data(), got);
        }
    } catch (const EDecompressError& e) {
        outcome.failed = true;
        outcome.message = e.Message();
    }
    return outcome;
}

// The size `bytes` written down say they decompress to, read from a file in memory.
std::optional<std::uint64_t> WrittenDownSize(std::string_view bytes, Compression format) {
    const UniqueFd file(memfd_create("in.z", MFD_CLOEXEC));
    if (file.get() < 0 || !WriteAll(file.get(), bytes.data(), bytes.size())) fuzz::Fail("no file in memory", bytes);
    return DecompressedSizeOf(file.get(), bytes.size(), format);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    const Compression format = kFormats[choice & 3];
    const bool roundTrip = (choice & 4) != 0;
    static constexpr std::size_t kPieces[] = {1, 3, 64, 1 << 20};
    static constexpr std::size_t kChunks[] = {1, 7, 4096, 1 << 16};
    const std::size_t piece = kPieces[(choice >> 3) & 3];
    const std::size_t chunk = kChunks[(choice >> 5) & 3];
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string prefix = "Cannot read file in.z: the " + std::string(CompressionName(format)) + " data ";

    if (!roundTrip) {
        const Outcome outcome = ReadThrough(rest, format, piece, chunk);
        if (outcome.failed && outcome.message.rfind(prefix, 0) != 0) fuzz::Fail("the message names the input", rest);
        const std::optional<std::uint64_t> said = WrittenDownSize(rest, format);
        if (said && !outcome.failed && outcome.out.size() < kOutputBound && *said != outcome.out.size())
            fuzz::Fail("the size written down is the size decompressed", rest);
        return 0;
    }
    const std::string member = testing::Compressed(format, rest);
    const std::string whole = member + member;
    const Outcome outcome = ReadThrough(whole, format, piece, chunk);
    if (outcome.failed || outcome.out != std::string(rest) + std::string(rest))
        fuzz::Fail("two members read back as what was compressed", rest);
    const bool sizeWrittenDown = format == Compression::Xz || format == Compression::Zstd;
    if (sizeWrittenDown && WrittenDownSize(whole, format) != 2 * rest.size())
        fuzz::Fail("the size two members write down is their whole", rest);
    // Cut at a place the input picks: inside the first member, or the second.
    const std::size_t cut = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) * whole.size() / 256;
    if (cut == 0 || cut == member.size()) return 0;  // nothing, or one whole member
    const Outcome cutShort = ReadThrough(std::string_view(whole).substr(0, cut), format, piece, chunk);
    const std::string expected = std::string(rest) + std::string(rest);
    if (!cutShort.failed || cutShort.message.rfind(prefix, 0) != 0)
        fuzz::Fail("a cut stream is an error naming the input", rest);
    if (expected.compare(0, cutShort.out.size(), cutShort.out) != 0)
        fuzz::Fail("a cut stream gives a prefix of what was compressed", rest);
    if (WrittenDownSize(std::string_view(whole).substr(0, cut), format))
        fuzz::Fail("a cut stream writes down no size", rest);
    return 0;
}
