#pragma once
// The compressed formats an input may come in, told by its first bytes.

#include <cstddef>
#include <string_view>

namespace tavrolin {

enum class Compression { None, Gzip, Bzip2, Xz, Zstd };

// The most first bytes that tell a format (bzip2's: its header and the magic
// of its first block).
inline constexpr std::size_t kCompressionPeekBytes = 10;

// The format whose magic `head` starts with; None when there is none, or
// when `head` is too short to hold a whole one.
Compression CompressionOf(std::string_view head);
// Whether more bytes after `head` could still make it a format's magic: a
// reader peeks only as long as this holds, so a live pipe of plain lines is
// never kept waiting for bytes its writer has not written.
bool CouldBeCompressed(std::string_view head);
// "gzip", "bzip2", "xz", "zstd", as messages name them.
std::string_view CompressionName(Compression format);

}  // namespace tavrolin
