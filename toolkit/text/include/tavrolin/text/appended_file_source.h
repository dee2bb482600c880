#pragma once
// The bytes of a regular file read to its end, and on while a writer that
// holds it open appends more: a compressed log still being written is
// decompressed up to the end its writer gives it, not cut at the end it had.

#include <atomic>
#include <cstddef>

#include "tavrolin/byte_source.h"

namespace tavrolin::toolkit {

class AppendedFileSource final : public ByteSource {
public:
    // Reads `fd` (a regular file opened to read, the caller's) from its
    // offset; a read at its end waits, `kWaitMs` at a time, while a process
    // holds the file open for writing, until `stop` is set.
    AppendedFileSource(int fd, const std::atomic<bool>& stop);

    // 0 at the end of the file once no one holds it open for writing, or
    // once stopped. A failed read throws EStreamError with its errno.
    std::size_t Read(char* out, std::size_t size) override;

    static constexpr int kWaitMs = 50;

private:
    int fd_;
    const std::atomic<bool>& stop_;
};

}  // namespace tavrolin::toolkit
