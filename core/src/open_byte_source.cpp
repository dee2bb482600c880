// The choice between the plain reader and the decompressing one.

#include "tavrolin/open_byte_source.h"

#include <cerrno>
#include <unistd.h>
#include <sys/stat.h>

#include "tavrolin/compression.h"
#include "tavrolin/decompressing_source.h"
#include "tavrolin/errors.h"
#include "tavrolin/fd_source.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {

[[noreturn]] void ThrowReadError() { throw EStreamError("Stream read error", errno != 0 ? errno : EIO); }

// The first bytes of a regular file at its offset, left to be read again;
// false when the file cannot be read at an offset.
bool PeekInPlace(int fd, std::string& head) {
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (at < 0) return false;
    char bytes[kCompressionPeekBytes];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = pread(fd, bytes + got, sizeof bytes - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ThrowReadError();
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    head.assign(bytes, got);
    return true;
}

// The first bytes of a pipe or a terminal, taken while they could still be
// a magic's.
std::string PeekTaking(int fd) {
    std::string head;
    char bytes[kCompressionPeekBytes];
    while (head.empty() || (head.size() < kCompressionPeekBytes && CouldBeCompressed(head))) {
        const ssize_t n = ReadSome(fd, bytes, kCompressionPeekBytes - head.size());
        if (n < 0) ThrowReadError();
        if (n == 0) break;
        head.append(bytes, static_cast<std::size_t>(n));
    }
    return head;
}

}  // namespace

std::unique_ptr<ByteSource> OpenByteSource(int fd, std::string name) {
    std::string head;
    const bool inPlace = PeekInPlace(fd, head);
    if (!inPlace) head = PeekTaking(fd);
    const Compression format = CompressionOf(head);
    auto plain = std::make_unique<FdSource>(fd, inPlace ? std::string() : std::move(head));
    if (format == Compression::None) return plain;
    return std::make_unique<DecompressingSource>(std::move(plain), format, std::move(name));
}

}  // namespace tavrolin
