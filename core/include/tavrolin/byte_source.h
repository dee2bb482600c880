#pragma once
// A source of bytes read in order from its start: a file or pipe as it is, or
// the bytes of a compressed stream decompressed. Readers that need no seeking
// (the stream's converter, a merge, a count) take one of these.

#include <cstddef>

namespace tavrolin {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `out` and returns how many; 0 only at the
    // end of the bytes. A failure throws an error of the family whose message
    // names the source and how far it was read.
    virtual std::size_t Read(char* out, std::size_t size) = 0;
};

}  // namespace tavrolin
