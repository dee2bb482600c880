#pragma once
// The batch rule over a byte stream, in constant memory.

#include <cstddef>
#include <span>

#include "output.h"

namespace tavrolin::cli {

// The smallest work buffer: a line's head (ten bytes) and the byte after it
// must fit, so that a CR ending the line is told apart from a CR inside it.
inline constexpr std::size_t kMinStreamBuffer = 11;

// Reads `inFd` to its end and appends every line to `out` with its head
// converted when it holds a Unix time. Lines end at LF; a CR right before the
// LF belongs to the break; each line keeps its own break, and a last line
// without one stays without. A line longer than `buffer` is streamed through.
// A read failure throws EStreamError.
void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out);

}  // namespace tavrolin::cli
