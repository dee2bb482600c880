// The sizes zstd frame headers and xz indexes write down, read through libzstd
// and liblzma without decompressing anything.

#define ZSTD_STATIC_LINKING_ONLY  // ZSTD_getFrameHeader: a frame's header size and its checksum's

#include "tavrolin/decompressed_size.h"

#include <lzma.h>
#include <zstd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <unistd.h>
#include <vector>

namespace tavrolin {

namespace {

// `size` bytes at `at`; false when the file has fewer or a read fails.
bool ReadAt(int fd, std::uint64_t at, void* into, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        const ssize_t got = pread(fd, bytes, size, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        bytes += got;
        size -= static_cast<std::size_t>(got);
        at += static_cast<std::uint64_t>(got);
    }
    return true;
}

// The frames one after another, each header read by libzstd; the blocks of
// a frame are stepped over by their three-byte headers (RFC 8878, 3.1.1.2),
// so that only a few bytes of each 128 KiB block are read.
std::optional<std::uint64_t> ZstdSize(int fd, std::uint64_t fileSize) {
    std::uint64_t total = 0;
    std::uint64_t at = 0;
    while (at < fileSize) {
        unsigned char header[ZSTD_FRAMEHEADERSIZE_MAX] = {};
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof header, fileSize - at));
        if (!ReadAt(fd, at, header, length)) return std::nullopt;
        ZSTD_frameHeader frame{};
        if (ZSTD_getFrameHeader(&frame, header, length) != 0) return std::nullopt;  // cut short or no frame
        if (frame.frameType == ZSTD_skippableFrame) {                               // its header size is not filled in
            at += ZSTD_SKIPPABLEHEADERSIZE + frame.frameContentSize;
            continue;
        }
        if (frame.frameContentSize == ZSTD_CONTENTSIZE_UNKNOWN) return std::nullopt;
        total += frame.frameContentSize;
        at += frame.headerSize;
        for (bool last = false; !last;) {
            unsigned char block[3];
            if (at + sizeof block > fileSize || !ReadAt(fd, at, block, sizeof block)) return std::nullopt;
            const std::uint32_t word = block[0] | block[1] << 8 | static_cast<std::uint32_t>(block[2]) << 16;
            last = (word & 1) != 0;
            const std::uint32_t type = (word >> 1) & 3;
            if (type == 3) return std::nullopt;  // reserved: corrupt
            // An RLE block holds its one byte, whatever size it stands for.
            at += sizeof block + (type == 1 ? 1 : word >> 3);
        }
        if (frame.checksumFlag != 0) at += 4;
    }
    if (at != fileSize) return std::nullopt;
    return total;
}

// liblzma's file information decoder reads the footers and indexes of all
// streams (and the padding between them) from the end, asking to seek.
std::optional<std::uint64_t> XzSize(int fd, std::uint64_t fileSize) {
    constexpr std::uint64_t kIndexMemory = std::uint64_t{64} << 20;
    lzma_stream stream = LZMA_STREAM_INIT;
    lzma_index* index = nullptr;
    if (lzma_file_info_decoder(&stream, &index, kIndexMemory, fileSize) != LZMA_OK) return std::nullopt;
    std::vector<std::uint8_t> buffer(std::size_t{64} << 10);
    std::uint64_t at = 0;
    std::optional<std::uint64_t> size;
    for (;;) {
        if (stream.avail_in == 0) {
            const ssize_t got =
                at < fileSize ? pread(fd, buffer.data(),
                                      static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), fileSize - at)),
                                      static_cast<off_t>(at))
                              : 0;
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // a failed read, or the end: the decoder asked for no more
            stream.next_in = buffer.data();
            stream.avail_in = static_cast<std::size_t>(got);
            at += static_cast<std::uint64_t>(got);
        }
        const lzma_ret rc = lzma_code(&stream, LZMA_RUN);
        if (rc == LZMA_SEEK_NEEDED) {
            at = stream.seek_pos;
            stream.avail_in = 0;
            continue;
        }
        if (rc == LZMA_STREAM_END) {
            size = lzma_index_uncompressed_size(index);
            break;
        }
        if (rc != LZMA_OK) break;
    }
    lzma_end(&stream);
    if (index != nullptr) lzma_index_end(index, nullptr);
    return size;
}

}  // namespace

std::optional<std::uint64_t> DecompressedSizeOf(int fd, std::uint64_t fileSize, Compression format) {
    switch (format) {
    case Compression::Zstd: return ZstdSize(fd, fileSize);
    case Compression::Xz: return XzSize(fd, fileSize);
    case Compression::None:
    case Compression::Gzip:
    case Compression::Bzip2: break;
    }
    return std::nullopt;
}

}  // namespace tavrolin
