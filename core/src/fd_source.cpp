// The plain reader of a descriptor.

#include "tavrolin/fd_source.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/stat.h>

#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {
constexpr std::string_view kReadError = "Stream read error";

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

// The file type is asked once, here. A failed fstat counts as live, so WouldWait then polls.
FdSource::FdSource(int fd, std::string peeked) : fd_(fd), live_(!IsRegularFile(fd)), peeked_(std::move(peeked)) {}

std::size_t FdSource::Read(char* out, std::size_t size) {
    // Peeked bytes go out first and are not topped up from the descriptor: 6 peeked and a size of
    // 4 give 4, then 2.
    if (peekedAt_ < peeked_.size()) {
        const std::size_t n = std::min(size, peeked_.size() - peekedAt_);
        std::memcpy(out, peeked_.data() + peekedAt_, n);
        peekedAt_ += n;
        return n;
    }
    const ssize_t got = ReadSome(fd_, out, size);
    if (got < 0) throw EStreamError(std::string(kReadError), errno != 0 ? errno : EIO);
    return static_cast<std::size_t>(got);
}

bool FdSource::WouldWait() const {
    if (!live_ || peekedAt_ < peeked_.size()) return false;
    pollfd ready{fd_, POLLIN, 0};
    // With a timeout of 0, poll returns at once. A hang-up or a failed poll is not 0, so it gives
    // false.
    return poll(&ready, 1, 0) == 0;
}

}  // namespace tavrolin
