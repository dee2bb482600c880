#pragma once
// The bytes of a file descriptor as they are, read in order from its current
// offset or, for a regular file, from a given offset on.

#include <cstdint>
#include <sys/types.h>

#include "tavrolin/byte_source.h"

namespace tavrolin::cli {

class FdByteSource final : public ByteSource {
public:
    // Reads `fd` (not owned) with read(2) from where it stands.
    explicit FdByteSource(int fd) : fd_(fd) {}
    // Reads `fd` with pread(2) from `offset` on, leaving its own offset alone.
    FdByteSource(int fd, std::int64_t offset) : fd_(fd), offset_(offset) {}

    // A failed read throws EStreamError with the system's errno.
    std::size_t Read(char* out, std::size_t size) override;

private:
    int fd_;
    std::int64_t offset_ = -1;  // -1: read(2)
};

}  // namespace tavrolin::cli
