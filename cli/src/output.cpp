#include "output.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/errors.h"

namespace tavrolin::cli {

namespace detail {

[[noreturn]] void ThrowWriteError() { throw EWriteError(std::string(messages::kStreamWrite)); }

[[noreturn]] void ThrowCreateError(std::string_view path) {
    throw EFCreateError(FormatMessage(messages::kCannotCreate, path));
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Permission bits for the replacement: the target's own, or those a new file
// would get.
mode_t ReplacementMode(const std::string& target) {
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
    return 0666 & ~CurrentUmask();
}

// The one temporary file that a signal handler may have to remove. Written
// before the handlers can see it, cleared before the file goes away.
char pendingTemp[4096];
volatile sig_atomic_t pendingTempSet = 0;

extern "C" void RemoveTempAndDie(int sig) {
    if (pendingTempSet) unlink(pendingTemp);
    std::signal(sig, SIG_DFL);
    raise(sig);
}

void GuardTemp(const std::string& path) {
    if (path.size() >= sizeof pendingTemp) return;
    std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
    pendingTempSet = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, RemoveTempAndDie);
}

void UnguardTemp() { pendingTempSet = 0; }

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // best effort: the rename itself has already succeeded
    close(fd);
}

}  // namespace detail

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity]) {}

void OutputBuffer::AppendPastEnd(const char* bytes, std::size_t size) {
    Flush();
    if (size >= capacity_) {
        WriteAll(bytes, size);
        return;
    }
    std::memcpy(buffer_.get(), bytes, size);
    used_ = size;
}

void OutputBuffer::Flush() {
    const std::size_t size = used_;
    used_ = 0;
    WriteAll(buffer_.get(), size);
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            detail::ThrowWriteError();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
    tempPath_ = detail::FolderOf(target_) + "/." + detail::BaseNameOf(target_) + ".XXXXXX";
    fd_ = mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) detail::ThrowCreateError(target_);
    detail::GuardTemp(tempPath_);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Commit() {
    if (fchmod(fd_, detail::ReplacementMode(target_)) != 0) detail::ThrowCreateError(target_);
    if (fsync(fd_) != 0) detail::ThrowWriteError();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) detail::ThrowWriteError();
    if (rename(tempPath_.c_str(), target_.c_str()) != 0) detail::ThrowCreateError(target_);
    detail::UnguardTemp();
    tempPath_.clear();
    detail::SyncFolder(detail::FolderOf(target_));
}

void ReplacingFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        detail::UnguardTemp();
        tempPath_.clear();
    }
}

}  // namespace tavrolin::cli
