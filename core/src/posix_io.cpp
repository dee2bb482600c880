/*
 * Wraps the system calls for files and memory: reads and writes that carry on after an
 * interrupting signal, a descriptor owner that closes what it holds, a same-file test, and advice
 * on the whole pages inside a buffer. WriteAll sends its bytes through the function last given to
 * SetWriteFunction, or through the system's write while none is set. AdviseHugePages does nothing
 * where the platform lacks that advice.
 */
#include "tavrolin/posix_io.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace tavrolin {

namespace {
detail::WriteFunction gWrite = nullptr;
}  // namespace

void detail::SetWriteFunction(WriteFunction write) { gWrite = write; }

void AdviseWholePages(void* data, std::size_t size, std::size_t page, int advice) {
    char* const begin = static_cast<char*>(data);
    // Bytes up to the next page boundary: with 4096-byte pages and a start 1000 bytes into one,
    // skip is 3096. The outer remainder makes it 0 for an aligned start.
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(begin) % page) % page;
    if (size <= skip) return;
    const std::size_t length = (size - skip) / page * page;
    if (length > 0) (void)madvise(begin + skip, length, advice);
}

void AdviseHugePages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    AdviseWholePages(data, size, kHugePageBytes, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) close(fd_);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = other.release();
    }
    return *this;
}

ssize_t ReadSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, into, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool WriteAll(int fd, const char* bytes, std::size_t size) {
    const auto write = gWrite != nullptr ? gWrite : &::write;
    while (size > 0) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = EIO;  // taking nothing would loop for ever
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool SameRegularFile(int a, int b) {
    // Device and inode together name one file, so testing the type of a covers b too.
    struct stat sa {};
    struct stat sb {};
    return fstat(a, &sa) == 0 && fstat(b, &sb) == 0 && S_ISREG(sa.st_mode) && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

}  // namespace tavrolin
