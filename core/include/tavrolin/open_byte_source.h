#pragma once
// An input as the readers take it: its bytes as they are, or decompressed
// when its first bytes are a compressed format's magic.

#include <memory>
#include <string>

#include "tavrolin/byte_source.h"

namespace tavrolin {

// Peeks at the first bytes of `fd` (from its current offset) and gives a
// FdSource, or a DecompressingSource over one. A regular file is peeked at
// with pread and read from the same offset; from a pipe or a terminal the
// peeked bytes are handed on, and bytes are taken only while they could
// still start a magic, so a plain line is never held back. `name`: the
// input as messages name it ("-": standard input). The descriptor stays the
// caller's. A failed read throws EStreamError with its errno.
std::unique_ptr<ByteSource> OpenByteSource(int fd, std::string name);

}  // namespace tavrolin
