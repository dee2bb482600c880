// Reading a regular file's bytes from an offset, for the seeking readers.

#include "fd_byte_source.h"

#include <cerrno>
#include <unistd.h>

#include "tavrolin/errors.h"

namespace tavrolin::cli {

std::size_t FdByteSource::Read(char* out, std::size_t size) {
    for (;;) {
        const ssize_t got = pread(fd_, out, size, offset_);
        if (got >= 0) {
            offset_ += got;
            return static_cast<std::size_t>(got);
        }
        if (errno != EINTR) throw EStreamError("Stream read error", errno);
    }
}

}  // namespace tavrolin::cli
