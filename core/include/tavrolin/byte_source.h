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

    // True when a Read may wait on a writer for ever (a pipe, a terminal, a
    // socket): such a source is read in the thread that uses the bytes, never
    // by one that would have to be joined.
    virtual bool IsLive() const { return false; }
    // True when the next Read may wait for a writer now: what was converted
    // so far is then worth sending on first.
    virtual bool WouldWait() const { return false; }
};

}  // namespace tavrolin
