#include "tavrolin/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/errors.h"

namespace tavrolin {

namespace {


[[noreturn]] void ThrowCannotOpen(const std::string& name) {
    throw EFOpenError(FormatMessage(messages::kCannotOpen, name));
}

// True when another process has the file open for writing. A read lease is
// refused exactly then; it is dropped at once, because a lease held while
// someone opens the file for writing would deliver SIGIO. Where no lease can
// be tried (not the file's owner, a file system without leases) the answer is
// false and the file is read as it is.
bool HeldOpenForWriting(int fd) {
    if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        fcntl(fd, F_SETLEASE, F_UNLCK);
        return false;
    }
    return errno == EAGAIN;
}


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

// The file a symbolic link points to, so that the link itself stays; the name
// as given when it is no link or its file does not exist yet.
std::string ResolvedTarget(const std::string& target) {
    struct stat st {};
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    char resolved[PATH_MAX];
    return realpath(target.c_str(), resolved) != nullptr ? std::string(resolved) : target;
}

// The one temporary file that a signal handler may have to remove. Written
// before the handlers can see it, cleared before the file goes away.
char pendingTemp[PATH_MAX];
volatile sig_atomic_t pendingTempSet = 0;

extern "C" void RemoveTempAndDie(int sig) {
    if (pendingTempSet) unlink(pendingTemp);
    std::signal(sig, SIG_DFL);
    raise(sig);
}

void GuardTemp(const std::string& path) {
    if (path.size() >= sizeof pendingTemp) return;
    pendingTempSet = 0;  // no handler reads the name while it changes
    std::memcpy(pendingTemp, path.c_str(), path.size() + 1);
    pendingTempSet = 1;
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        // Leave alone a signal the program has a handler of its own for.
        struct sigaction current {};
        if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler != SIG_DFL &&
            current.sa_handler != RemoveTempAndDie) {
            continue;
        }
        std::signal(sig, RemoveTempAndDie);
    }
}

void UnguardTemp() { pendingTempSet = 0; }

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);  // best effort: the rename itself has already succeeded
    close(fd);
}

}  // namespace

std::string ReadFileBytes(const std::string& name, std::size_t maxBytes) {
    UniqueFd file(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) ThrowCannotOpen(name);
    struct stat status {};
    if (fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) ThrowCannotOpen(name);
    if (S_ISREG(status.st_mode) && HeldOpenForWriting(file.get())) ThrowCannotOpen(name);
    // Back to blocking reads: O_NONBLOCK only kept a FIFO from hanging the open.
    fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);

    auto readSome = [&](char* into, std::size_t room) -> std::size_t {
        const ssize_t got = ReadSome(file.get(), into, room);
        if (got < 0) ThrowCannotOpen(name);
        return static_cast<std::size_t>(got);
    };
    auto tooLarge = []() { return EInvalidOperation(std::string(messages::kMemoCapacity)); };

    // A regular file is read straight into a string of its size; anything
    // beyond (a growing file, a pipe) is appended in chunks.
    std::string bytes;
    if (S_ISREG(status.st_mode)) {
        if (static_cast<std::uint64_t>(status.st_size) > maxBytes) throw tooLarge();
        bytes.resize(static_cast<std::size_t>(status.st_size));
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

ReplacingFile::ReplacingFile(std::string target)
    : target_(std::move(target)), realTarget_(ResolvedTarget(target_)) {
    struct stat st {};
    const bool exists = stat(realTarget_.c_str(), &st) == 0;
    // A folder, or a file we may not write, is not ours to replace.
    if (exists && (S_ISDIR(st.st_mode) || access(realTarget_.c_str(), W_OK) != 0)) ThrowCreateError(target_);
    tempPath_ = FolderOf(realTarget_) + "/." + BaseNameOf(realTarget_) + ".XXXXXX";
    fd_ = mkostemp(tempPath_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        tempPath_.clear();
        ThrowCreateError(target_);
    }
    GuardTemp(tempPath_);
}

ReplacingFile::~ReplacingFile() { Discard(); }

void ReplacingFile::Write(std::string_view bytes) {
    if (!WriteAll(fd_, bytes.data(), bytes.size())) ThrowWriteError();
}

void ReplacingFile::Commit() {
    struct stat st {};
    const bool exists = stat(realTarget_.c_str(), &st) == 0;
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(fd_, mode) != 0) ThrowCreateError(target_);
    // Keep the owner of a file replaced by someone allowed to (root); best effort.
    if (exists && (st.st_uid != geteuid() || st.st_gid != getegid())) (void)!fchown(fd_, st.st_uid, st.st_gid);
    if (fsync(fd_) != 0) ThrowWriteError();
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) ThrowWriteError();
    if (rename(tempPath_.c_str(), realTarget_.c_str()) != 0) ThrowCreateError(target_);
    UnguardTemp();
    tempPath_.clear();
    SyncFolder(FolderOf(realTarget_));
}

void ReplacingFile::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempPath_.empty()) {
        unlink(tempPath_.c_str());
        UnguardTemp();
        tempPath_.clear();
    }
}

void WriteFileBytes(const std::string& name, std::string_view bytes) {
    ReplacingFile file(name);
    file.Write(bytes);
    file.Commit();
}

}  // namespace tavrolin
