#pragma once
// Small helpers for the tests of file writing: what kind of node a path is,
// and a write(2) that runs out of room.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

namespace tavrolin::testing {

// "file", "link", "char device", "fifo", "socket", "folder", "other" or "missing".
inline std::string KindOf(const std::filesystem::path& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "missing";
    if (S_ISREG(st.st_mode)) return "file";
    if (S_ISLNK(st.st_mode)) return "link";
    if (S_ISCHR(st.st_mode)) return "char device";
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISSOCK(st.st_mode)) return "socket";
    if (S_ISDIR(st.st_mode)) return "folder";
    return "other";
}

// A write(2) for detail::SetWriteFunction: takes `Room` bytes in all, then
// fails with ENOSPC as a full disk does, once, and starts over.
template <std::size_t Room>
ssize_t FullAfter(int fd, const void* bytes, std::size_t size) {
    static std::size_t written = 0;
    if (written >= Room) {
        written = 0;
        errno = ENOSPC;
        return -1;
    }
    const std::size_t now = std::min(size, Room - written);
    written += now;
    return ::write(fd, bytes, now);
}

}  // namespace tavrolin::testing
