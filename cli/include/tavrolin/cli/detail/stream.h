#pragma once
// The batch rule over a byte stream, in constant memory.

#include <cstddef>
#include <span>

#include "tavrolin/byte_source.h"
#include "tavrolin/output_buffer.h"
#include "tavrolin/cli/detail/readahead.h"
#include "tavrolin/stamps.h"

namespace tavrolin::cli {

namespace detail {
// Room in front of each read block for the bytes a rule had not settled in
// the block before (the start of a line, or a run of digits and the bytes
// around it), rounded up to keep the block's data aligned.
inline constexpr std::size_t kCarrySlack = 32;
}  // namespace detail

// The time separator of every Beijing time tavrolin-cli writes, whatever the
// locale: a pipeline reads the same text on every machine.
inline constexpr char kOutputTimeSep = ':';

// The work buffer that ConvertStream splits into read blocks of `blockBytes`.
constexpr std::size_t StreamBufferBytes(std::size_t blockBytes) {
    return BlockReader::kBlocks * (detail::kCarrySlack + blockBytes);
}

// The smallest work buffer: read blocks of one byte.
inline constexpr std::size_t kMinStreamBuffer = StreamBufferBytes(1);

// Reads `inFd` to its end and appends every line to `out` with its stamps
// converted by the rule of `options` (the batch rule by default). Lines end
// as line_breaks.h says (CR LF, LF, or a CR alone); each line keeps its own
// break byte for byte, and a last line without one stays without. A line longer than a read block is streamed
// through.
// `buffer` holds the read blocks (see StreamBufferBytes); a regular file is
// read ahead by a second thread. Any other input is read as it comes, and
// what `out` holds is sent whenever the input has nothing ready. A read failure throws
// EStreamError.
void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out, const StampOptions& options = {});
// The same over any source: a decompressed input is read ahead (and
// decompressed) by the second thread unless it comes from a pipe. Its
// failures (EDecompressError) are thrown as they come.
void ConvertStream(ByteSource& source, std::span<char> buffer, OutputBuffer& out, const StampOptions& options = {});

}  // namespace tavrolin::cli
