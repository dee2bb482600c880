#include "tavrolin/output_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <random>
#include <vector>

#include "exit_guard.h"
#include "tavrolin/errors.h"
#include "write_journal.h"

namespace tavrolin {

namespace {

[[noreturn]] void ThrowWriteError(int error) { throw EWriteError(std::string(messages::kStreamWrite), error); }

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

std::string Join(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

mode_t CurrentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// Where a name leads once its links are followed: a descriptor of this
// process (/dev/stdout is a link to /proc/self/fd/1, and /dev/fd to
// /proc/self/fd), or the path of what is at the end, which may not exist.
struct Destination {
    int fd = -1;
    std::string path;
    int error = 0;  // errno when the name leads nowhere
};

// True when `folder` (resolved) lists this process's descriptors: /proc/PID/fd,
// or /proc/PID/task/TID/fd of one of its threads (/proc/thread-self/fd).
bool IsOwnDescriptorFolder(const std::string& folder) {
    const std::string own = "/proc/" + std::to_string(getpid());
    if (folder == own + "/fd") return true;
    const std::string task = own + "/task/";
    if (!folder.starts_with(task) || !folder.ends_with("/fd")) return false;
    return AllDigits(folder.substr(task.size(), folder.size() - task.size() - 3));
}

// The error of a name that ends in a slash: what is before it is a folder,
// or it is not one.
int TrailingSlashError(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) ? ENOTDIR : EISDIR;
}

Destination Follow(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {  // the kernel's own limit on links in a row
        const std::string base = BaseNameOf(path);
        if (base.empty()) return {-1, {}, TrailingSlashError(path.substr(0, path.find_last_not_of('/') + 1))};
        if (base == "." || base == "..") return {-1, {}, EISDIR};
        char resolved[PATH_MAX];
        if (realpath(FolderOf(path).c_str(), resolved) == nullptr) return {-1, {}, errno};
        const std::string folder(resolved);
        if (AllDigits(base) && IsOwnDescriptorFolder(folder)) return {std::atoi(base.c_str()), {}, 0};
        path = Join(folder, base);
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {-1, path, 0};
        char link[PATH_MAX];
        const ssize_t size = readlink(path.c_str(), link, sizeof link - 1);
        if (size < 0) return {-1, {}, errno};
        const std::string to(link, static_cast<std::size_t>(size));
        path = to.starts_with('/') ? to : Join(folder, to);
    }
    return {-1, {}, ELOOP};
}

// What the temporary file beside a target is called after the target's
// hidden name: this, and six letters of mkostemp's.
constexpr std::string_view kTemporaryMark = ".tavrolin-";
constexpr std::size_t kTemporaryLetters = 6;
// A temporary file that no run has written to for this long, and whose lock is
// free, is of a run that died (its lock is taken just after it is made).
constexpr time_t kStaleTemporarySeconds = 2;

// The start of the temporary file's name beside `path`: hidden, the target's
// name in it so that one left by a crash tells where it came from, shortened
// to stay within the longest name a folder takes.
std::string TemporaryPrefix(const std::string& path) {
    constexpr std::size_t kLongestName = NAME_MAX;
    std::string name = "." + BaseNameOf(path);
    name.resize(std::min(name.size(), kLongestName - kTemporaryMark.size() - kTemporaryLetters));
    return name + std::string(kTemporaryMark);
}

std::string TemporaryPathBeside(const std::string& path) {
    return Join(FolderOf(path), TemporaryPrefix(path) + std::string(kTemporaryLetters, 'X'));
}

// Locks `fd` for the whole write (released when it is closed, or the process
// ends), waiting for another writer to be done. A file system without locks
// is written unlocked.
void LockForWriting(int fd) {
    while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// True when `path` is the root of a mount, a file bind-mounted over another:
// no file can be renamed over it.
bool IsMountRoot(const std::string& path) {
#ifdef STATX_ATTR_MOUNT_ROOT
    struct statx st {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &st) != 0) return false;
    return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 && (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
#else
    (void)path;
    return false;
#endif
}

// The names of the extended attributes of `path` (or of `fd`, when not -1);
// false with errno set when they cannot be listed. A file system without
// them has none.
bool AttributeNames(const std::string& path, int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = fd >= 0 ? flistxattr(fd, nullptr, 0) : listxattr(path.c_str(), nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = fd >= 0 ? flistxattr(fd, list.data(), list.size())
                                    : listxattr(path.c_str(), list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
        if (got < 0) return false;
        list.resize(static_cast<std::size_t>(got));
        break;
    }
    // NUL-terminated names, one after another.
    for (auto at = list.begin(); at != list.end();) {
        const auto end = std::find(at, list.end(), '\0');
        if (end != at) names.emplace_back(at, end);
        at = end == list.end() ? end : end + 1;
    }
    return true;
}

// The value of one attribute; false with errno set when it cannot be read.
bool AttributeValue(const std::string& path, int fd, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = fd >= 0 ? fgetxattr(fd, name.c_str(), nullptr, 0)
                                     : getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t got = fd >= 0 ? fgetxattr(fd, name.c_str(), value.data(), value.size())
                                    : getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return false;
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
}

// Gives the new file `fd` exactly the extended attributes of the file at
// `path`: its ACL (system.posix_acl_access), user attributes, security
// labels. Attributes the new file got from its folder (a default ACL) and
// the old one lacks are removed. False with errno set when one cannot be
// copied: the old file is then written in place, so that it keeps them.
bool CopyAttributes(const std::string& path, int fd) {
    std::vector<std::string> oldNames, newNames;
    if (!AttributeNames(path, -1, oldNames) || !AttributeNames({}, fd, newNames)) return false;
    std::string value, present;
    for (const std::string& name : oldNames) {
        if (!AttributeValue(path, -1, name, value)) return false;
        // One the new file has already (a security label the system gave it)
        // is not set again: setting it may need a right the user lacks.
        if (std::find(newNames.begin(), newNames.end(), name) != newNames.end() &&
            AttributeValue({}, fd, name, present) && present == value)
            continue;
        if (fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
    }
    for (const std::string& name : newNames)
        if (std::find(oldNames.begin(), oldNames.end(), name) == oldNames.end() &&
            fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    return true;
}

}  // namespace

OutputFile::OutputFile(std::string target, FifoReader fifo) : target_(std::move(target)) {
    detail::InstallExitHandlers();
    const Destination to = Follow(target_);
    if (to.error != 0) Refuse(to.error);
    if (to.fd >= 0) {
        const int flags = fcntl(to.fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) Refuse(EBADF);
        fd_ = to.fd;
        way_ = WriteWay::Through;
        return;
    }
    struct stat st {};
    const bool exists = stat(to.path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) Refuse(errno);
    if (exists && S_ISDIR(st.st_mode)) Refuse(EISDIR);
    if (!exists || S_ISREG(st.st_mode)) {
        OpenRegular(to.path, exists, st);
        return;
    }
    // A device, a FIFO or a socket (which open() refuses with ENXIO).
    const bool refuseNoReader = S_ISFIFO(st.st_mode) && fifo == FifoReader::Refuse;
    int fd = -1;
    do {
        fd = open(to.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | (refuseNoReader ? O_NONBLOCK : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Refuse(errno);
    owned_ = UniqueFd(fd);
    if (refuseNoReader) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    way_ = WriteWay::Through;
}

void OutputFile::OpenRegular(const std::string& path, bool exists, const struct stat& st) {
    // As a shell redirection would: a file the user may not write is not
    // replaced, even where the folder would allow it.
    if (exists && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) Refuse(errno);
    if (exists && (st.st_nlink > 1 || IsMountRoot(path))) {
        OpenInPlace(path, st);
        return;
    }
    const int replaceError = TryReplace(path, exists, st) ? 0 : errno;
    if (replaceError == 0) return;
    if (!exists) Refuse(replaceError);
    OpenInPlace(path, st);
}

bool OutputFile::TryReplace(const std::string& path, bool exists, const struct stat& st) {
    RemoveStaleTemporaries(path);
    // Unnamed until Commit, where the system allows it: a kill meanwhile
    // leaves nothing behind.
    int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        unnamed_ = true;
    } else {
        std::string temp = TemporaryPathBeside(path);
        // No signal between the file's making and its guard, which would
        // leave it behind.
        const detail::WriteSection section;
        fd = mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0) return false;
        tempPath_ = temp;
        detail::GuardTemporaryFile(tempPath_);
    }
    owned_ = UniqueFd(fd);
    fd_ = fd;
    // Held until the rename: a file of ours whose lock is free is left by a
    // run that died.
    flock(fd, LOCK_EX | LOCK_NB);
    // The new file takes the old one's owner, group and mode. Where that is
    // not allowed (a group the user is not in) the file is written in place
    // instead, so that it keeps them.
    struct stat made {};
    bool kept = fstat(fd, &made) == 0;
    if (kept && exists && (made.st_uid != st.st_uid || made.st_gid != st.st_gid))
        kept = fchown(fd, st.st_uid, st.st_gid) == 0;
    if (kept) kept = fchmod(fd, exists ? st.st_mode & 07777 : 0666 & ~CurrentUmask()) == 0;
    // The ACL after the mode: setting the mode rewrites the ACL's mask.
    if (kept && exists) kept = CopyAttributes(path, fd);
    if (!kept) {
        const int error = errno;
        Discard();
        fd_ = -1;
        errno = error;
        return false;
    }
    path_ = path;
    way_ = WriteWay::Replace;
    return true;
}

void OutputFile::OpenInPlace(const std::string& path, const struct stat& st) {
    int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    const bool readable = fd >= 0;
    if (!readable && errno == EACCES) fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) Refuse(errno);
    owned_ = UniqueFd(fd);
    // Another writer of the same file is waited for, and its old bytes (or
    // its new ones) are what this one keeps: never bytes it is about to
    // write back over this one's.
    LockForWriting(fd);
    struct stat opened {};
    if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino) Refuse(EAGAIN);
    // A file the user may write but not read cannot be given back its bytes:
    // it is written as a shell redirection would write it.
    if (readable) {
        journal_ = std::make_unique<detail::WriteJournal>(fd, path, opened, target_, restored_);
        lseek(fd, 0, SEEK_SET);  // moved by the copy's SEEK_DATA
    }
    fd_ = fd;
    way_ = WriteWay::InPlace;
}

void OutputFile::Refuse(int error) const {
    throw EFCreateError(FormatMessage(messages::kCannotCreate, target_), error);
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Writes(int fd) const {
    if (way_ == WriteWay::Replace) return false;  // the old file is read, the new one written
    return SameRegularFile(fd, fd_);
}

int OutputFile::OldBytes() const {
    if (journal_ == nullptr) return -1;
    lseek(journal_->Fd(), 0, SEEK_SET);
    return journal_->Fd();
}

void OutputFile::Write(std::string_view bytes) {
    if (way_ == WriteWay::Through) {
        if (!WriteAll(fd_, bytes.data(), bytes.size())) ThrowWriteError(errno);
        return;
    }
    // In pieces, each in a section of its own: a signal waits for one piece
    // at most, not for a whole list of a quarter of a gigabyte.
    constexpr std::size_t kPiece = std::size_t{8} << 20;
    while (!bytes.empty()) {
        const std::size_t size = std::min(bytes.size(), kPiece);
        const detail::WriteSection section;
        if (!WriteAll(fd_, bytes.data(), size)) ThrowWriteError(errno);
        bytes.remove_prefix(size);
        // The disk starts on what is written while more is written, so that
        // the sync of the commit has less to wait for.
        written_ += size;
        if ((unsynced_ += size) >= kPiece * 4) {
            sync_file_range(fd_, static_cast<off_t>(written_ - unsynced_), static_cast<off_t>(unsynced_),
                            SYNC_FILE_RANGE_WRITE);
            unsynced_ = 0;
        }
    }
}

void OutputFile::Commit() {
    switch (way_) {
    case WriteWay::Replace: CommitReplace(); break;
    case WriteWay::InPlace: {
        // A signal meanwhile waits for the section's end, and finds the file
        // all new and no longer guarded; one that came before finds it
        // guarded and gives the old bytes back.
        const detail::WriteSection section;
        const off_t end = lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ftruncate(fd_, end) != 0 || fsync(fd_) != 0) ThrowWriteError(errno);
        detail::Unguard();
        if (journal_ != nullptr) journal_->Remove();
        break;
    }
    case WriteWay::Through: break;
    }
    done_ = true;
}

void OutputFile::CommitReplace() {
    if (fsync(fd_) != 0) ThrowWriteError(errno);
    int renameError = 0;
    {
        const detail::WriteSection section;
        if (unnamed_) {
            // A name for it beside the target, guarded as soon as it has one.
            const std::string from = "/proc/self/fd/" + std::to_string(fd_);
            std::mt19937 letters(std::random_device{}());
            static constexpr std::string_view kLetters =
                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
            for (int attempt = 0; attempt < 100 && tempPath_.empty(); ++attempt) {
                std::string name = TemporaryPathBeside(path_);
                for (std::size_t i = name.size() - kTemporaryLetters; i < name.size(); ++i)
                    name[i] = kLetters[letters() % kLetters.size()];
                if (linkat(AT_FDCWD, from.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                    tempPath_ = name;
                    detail::GuardTemporaryFile(tempPath_);
                } else if (errno != EEXIST) {
                    renameError = errno;
                    break;
                }
            }
            if (tempPath_.empty() && renameError == 0) renameError = EEXIST;
            unnamed_ = false;
        }
        if (renameError == 0 && rename(tempPath_.c_str(), path_.c_str()) == 0) {
            detail::Unguard();
            tempPath_.clear();
        } else if (renameError == 0) {
            renameError = errno;
        }
    }
    owned_ = UniqueFd();  // and its lock
    fd_ = -1;
    // A file mounted over another cannot be renamed over, but can be
    // written: the new bytes are copied into it.
    if (renameError == EBUSY) {
        CopyIntoPlace();
        return;
    }
    if (renameError != 0) Refuse(renameError);
    // Best effort: the rename has happened; this only makes it durable sooner.
    UniqueFd folder(open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) fsync(folder.get());
}

void OutputFile::CopyIntoPlace() {
    UniqueFd made(open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC));
    if (made.get() < 0) Refuse(errno);
    {
        const detail::WriteSection section;
        unlink(tempPath_.c_str());  // its bytes stay readable through `made`
        detail::Unguard();
        tempPath_.clear();
    }
    struct stat st {};
    struct stat madeStat {};
    if (stat(path_.c_str(), &st) != 0 || fstat(made.get(), &madeStat) != 0) Refuse(errno);
    OpenInPlace(path_, st);
    const detail::WriteSection section;
    if (!detail::CopyBytes(made.get(), 0, fd_, 0, madeStat.st_size) || fsync(fd_) != 0) ThrowWriteError(errno);
    detail::Unguard();
    if (journal_ != nullptr) journal_->Remove();
    done_ = true;
}

void OutputFile::Discard() noexcept {
    if (way_ == WriteWay::InPlace && !done_ && journal_ != nullptr) {
        const detail::WriteSection section;
        // Kept when they cannot go back: the next run puts them back.
        if (detail::CopyBytes(journal_->Fd(), 0, fd_, 0, journal_->Size()) && fsync(fd_) == 0) journal_->Remove();
        else keptAt_ = journal_->Path();
        detail::Unguard();
        journal_.reset();
    }
    if (!tempPath_.empty()) {
        owned_ = UniqueFd();
        const detail::WriteSection section;
        unlink(tempPath_.c_str());
        detail::Unguard();
        tempPath_.clear();
    }
}

std::string OutputFile::Abandon() noexcept {
    Discard();
    done_ = true;
    return keptAt_;
}

void OutputFile::RemoveStaleTemporaries(const std::string& path) const {
    const std::string folder = FolderOf(path);
    const std::string prefix = TemporaryPrefix(path);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() != prefix.size() + kTemporaryLetters || !name.starts_with(prefix)) continue;
        const std::string file = Join(folder, std::string(name));
        struct stat st {};
        if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
            st.st_mtime + kStaleTemporarySeconds >= time(nullptr))
            continue;
        UniqueFd fd(open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd.get() >= 0 && flock(fd.get(), LOCK_EX | LOCK_NB) == 0) stale.push_back(file);
    }
    closedir(dir);
    for (const std::string& file : stale) unlink(file.c_str());
}

std::vector<RecoveredWrite> RecoverUnfinishedWrites() { return detail::RecoverJournals(); }

void UndoUnfinishedOutput() noexcept { detail::UndoGuardedWrite(); }

}  // namespace tavrolin
