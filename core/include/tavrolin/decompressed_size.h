#pragma once
// The decompressed size of a compressed file where its format writes it down:
// the content sizes of a zstd file's frames, the index at the end of each of
// an xz file's streams.

#include <cstdint>
#include <optional>

#include "tavrolin/compression.h"

namespace tavrolin {

// The size the regular file `fd` (whose bytes are `fileSize` long, from its
// first byte) decompresses to, read with pread from its headers or indexes
// alone; nothing when its format does not say it (gzip and bzip2; a zstd
// frame written without its size), when the bytes are not all of the format
// (cut short, corrupt) or when reading fails.
std::optional<std::uint64_t> DecompressedSizeOf(int fd, std::uint64_t fileSize, Compression format);

}  // namespace tavrolin
