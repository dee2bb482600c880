#include "tavrolin/files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/errors.h"
#include "tavrolin/output_file.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {

[[noreturn]] void ThrowCannotOpen(const std::string& name, int error) {
    throw EFOpenError(FormatMessage(messages::kCannotOpen, name), error);
}

}  // namespace

// A read lease is refused exactly when the file is open for writing; it is
// dropped at once. A writer opening the file in that moment breaks it, and
// the kernel tells the holder by a signal: SIGIO unless set, whose default
// ends the process, so the break is told by SIGURG, which is ignored unless
// handled.
bool HeldOpenForWriting(int fd) {
    if (fcntl(fd, F_SETSIG, SIGURG) != 0) return false;
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}

UniqueFd OpenToRead(const std::string& name, struct stat& status) {
    UniqueFd file(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) ThrowCannotOpen(name, errno);
    if (fstat(file.get(), &status) != 0) ThrowCannotOpen(name, errno);
    if (S_ISDIR(status.st_mode)) ThrowCannotOpen(name, EISDIR);
    if (S_ISREG(status.st_mode) && HeldOpenForWriting(file.get())) ThrowCannotOpen(name, EBUSY);
    // Back to blocking reads: O_NONBLOCK only kept a FIFO from hanging the open.
    fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

std::string ReadFileBytes(const std::string& name, std::size_t maxBytes, std::size_t spareBytes) {
    struct stat status {};
    UniqueFd file = OpenToRead(name, status);

    auto readSome = [&](char* into, std::size_t room) -> std::size_t {
        const ssize_t got = ReadSome(file.get(), into, room);
        if (got < 0) ThrowCannotOpen(name, errno);
        return static_cast<std::size_t>(got);
    };
    auto tooLarge = []() { return EInvalidOperation(std::string(messages::kMemoCapacity)); };

    // A regular file is read straight into a string of its size; anything
    // beyond (a growing file, a pipe) is appended in chunks.
    std::string bytes;
    if (S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > maxBytes) throw tooLarge();
        const auto size = static_cast<std::size_t>(status.st_size);
        bytes.reserve(size + spareBytes);
        AdviseHugePages(bytes.data(), bytes.capacity());
        bytes.resize(size);
        std::size_t filled = 0;
        while (filled < bytes.size()) {
            const std::size_t got = readSome(bytes.data() + filled, bytes.size() - filled);
            if (got == 0) break;
            filled += got;
        }
        bytes.resize(filled);
    }
    char chunk[64 * 1024];
    while (const std::size_t got = readSome(chunk, sizeof chunk)) {
        if (got > maxBytes - std::min(maxBytes, bytes.size())) throw tooLarge();
        bytes.append(chunk, got);
    }
    return bytes;
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
    OutputFile file(name, FifoReader::Refuse);
    file.Write(bytes);
    file.Commit();
}

}  // namespace tavrolin
