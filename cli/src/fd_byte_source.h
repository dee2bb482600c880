#pragma once
// The bytes of a regular file read from a given offset on, leaving the
// descriptor's own offset alone: the seeking readers' probes and reads. An
// input read in order from where it stands is core's FdSource.

#include <cstdint>
#include <sys/types.h>

#include "tavrolin/byte_source.h"

namespace tavrolin::cli {

class FdByteSource final : public ByteSource {
public:
    // Reads `fd` (not owned) with pread(2) from `offset` on.
    FdByteSource(int fd, std::int64_t offset) : fd_(fd), offset_(offset) {}

    // A failed read throws EStreamError with the system's errno.
    std::size_t Read(char* out, std::size_t size) override;

private:
    int fd_;
    std::int64_t offset_;
};

}  // namespace tavrolin::cli
