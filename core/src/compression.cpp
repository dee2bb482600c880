// The magic numbers of the compressed formats.

#include "tavrolin/compression.h"

#include <array>

namespace tavrolin {

namespace {

// One byte of a magic: any value from `low` to `high`.
struct ByteRange {
    unsigned char low;
    unsigned char high;
};

struct Magic {
    Compression format;
    std::size_t length;
    ByteRange bytes[kCompressionPeekBytes];
};

constexpr ByteRange Is(unsigned char c) { return {c, c}; }

// gzip: ID1 ID2, deflate, and flags whose reserved bits are clear. bzip2: its
// header and block size, then either a block's or the stream end's magic, so
// that a text starting "BZh1" stays text. zstd: a frame, or a skippable frame
// in front of one.
const std::array<Magic, 6> kMagics{{
    {Compression::Gzip, 4, {Is(0x1f), Is(0x8b), Is(0x08), {0x00, 0x1f}}},
    {Compression::Bzip2,
     10,
     {Is('B'), Is('Z'), Is('h'), {'1', '9'}, Is(0x31), Is(0x41), Is(0x59), Is(0x26), Is(0x53), Is(0x59)}},
    {Compression::Bzip2,
     10,
     {Is('B'), Is('Z'), Is('h'), {'1', '9'}, Is(0x17), Is(0x72), Is(0x45), Is(0x38), Is(0x50), Is(0x90)}},
    {Compression::Xz, 6, {Is(0xfd), Is('7'), Is('z'), Is('X'), Is('Z'), Is(0x00)}},
    {Compression::Zstd, 4, {Is(0x28), Is(0xb5), Is(0x2f), Is(0xfd)}},
    {Compression::Zstd, 4, {{0x50, 0x5f}, Is(0x2a), Is(0x4d), Is(0x18)}},
}};

// How many of `magic`'s bytes `head` matches from its start.
std::size_t Matched(const Magic& magic, std::string_view head) {
    std::size_t n = 0;
    for (const ByteRange range : magic.bytes) {
        if (n == head.size() || n == magic.length) break;
        const auto byte = static_cast<unsigned char>(head[n]);
        if (byte < range.low || byte > range.high) break;
        ++n;
    }
    return n;
}

}  // namespace

Compression CompressionOf(std::string_view head) {
    for (const Magic& magic : kMagics)
        if (Matched(magic, head) == magic.length) return magic.format;
    return Compression::None;
}

bool CouldBeCompressed(std::string_view head) {
    for (const Magic& magic : kMagics)
        if (head.size() < magic.length && Matched(magic, head) == head.size()) return true;
    return false;
}

std::string_view CompressionName(Compression format) {
    switch (format) {
    case Compression::None: break;
    case Compression::Gzip: return "gzip";
    case Compression::Bzip2: return "bzip2";
    case Compression::Xz: return "xz";
    case Compression::Zstd: return "zstd";
    }
    return "plain";
}

}  // namespace tavrolin
