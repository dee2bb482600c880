// The journal of a write in place: a copy of the target's old bytes, named
// after the target's device and inode, beside a small file that names the
// target; made whole before the target is touched and removed once the target
// holds its new bytes. And the recovery from those left by runs that died.

#include "write_journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "exit_guard.h"
#include "tavrolin/errors.h"

namespace tavrolin::detail {

namespace {

constexpr std::string_view kSuffix = ".journal";
constexpr std::string_view kTargetSuffix = ".target";
constexpr std::string_view kPart = ".part-";
// A part left by a run on a file system without unnamed files: one that no
// run has written to for this long is of a run that died.
constexpr time_t kStalePartSeconds = 600;

std::string Stem(dev_t device, ino_t inode) { return std::to_string(device) + "-" + std::to_string(inode); }

// The device and inode a journal's name gives; false for another name.
bool ParseStem(std::string_view stem, dev_t& device, ino_t& inode) {
    unsigned long long d = 0, i = 0;
    char rest = 0;
    if (std::sscanf(std::string(stem).c_str(), "%llu-%llu%c", &d, &i, &rest) != 2) return false;
    device = static_cast<dev_t>(d);
    inode = static_cast<ino_t>(i);
    return true;
}

// The target's path the file beside the journal holds; empty when it cannot be read.
std::string ReadTargetName(const std::string& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0) return {};
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ReadSome(fd.get(), chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    if (!text.ends_with('\n')) return {};  // not written whole
    text.pop_back();
    return text;
}

// mkdir -p (or only the last folder, without `parents`), each new folder the
// user's alone.
int MakeFolders(const std::string& path, bool parents) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    const auto slash = path.rfind('/');
    if (parents && slash != std::string::npos && slash > 0)
        if (const int error = MakeFolders(path.substr(0, slash), true); error != 0) return error;
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return 0;
}

void SyncFolder(const std::string& folder) {
    UniqueFd fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) fsync(fd.get());
}

// Puts the old bytes of `journal` back into `target`, and removes the journal
// (then the name of its target) once they are on the disk.
bool Restore(int journal, int target, const std::string& journalPath, const std::string& targetName,
             const std::string& folder) {
    struct stat st {};
    if (fstat(journal, &st) != 0) return false;
    const WriteSection section;
    if (!CopyBytes(journal, 0, target, 0, st.st_size) || fsync(target) != 0) return false;
    unlink(journalPath.c_str());
    unlink(targetName.c_str());
    SyncFolder(folder);
    return true;
}

// The target of `stem` (device-inode) opened and locked when no live run
// holds it: -1 with `error` set otherwise (EWOULDBLOCK: a live run writes it;
// ESTALE: another file has its name now).
UniqueFd OpenDeadRunsTarget(const std::string& name, dev_t device, ino_t inode, int& error) {
    UniqueFd target(open(name.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat st {};
    if (target.get() < 0 || fstat(target.get(), &st) != 0) {
        error = errno;
        return {};
    }
    if (!S_ISREG(st.st_mode) || st.st_dev != device || st.st_ino != inode) {
        error = ESTALE;
        return {};
    }
    // The writer holds this lock until its journal is gone: a journal whose
    // target's lock is free is one of a run that died.
    if (flock(target.get(), LOCK_EX | LOCK_NB) != 0) {
        error = EWOULDBLOCK;
        return {};
    }
    return target;
}

// The journal `stem`.journal in `folder`, of a run that died: put back, or
// told why not. Empty when there is nothing to tell (a live run's).
RecoveredWrite RecoverOne(const std::string& folder, const std::string& stem) {
    RecoveredWrite result;
    result.journal = folder + "/" + stem + std::string(kSuffix);
    const std::string targetName = folder + "/" + stem + std::string(kTargetSuffix);
    dev_t device = 0;
    ino_t inode = 0;
    UniqueFd journal(open(result.journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    result.target = ReadTargetName(targetName);
    if (journal.get() < 0 || !ParseStem(stem, device, inode) || result.target.empty()) {
        result.error = journal.get() < 0 ? errno : ENOENT;
        return result;
    }
    UniqueFd target = OpenDeadRunsTarget(result.target, device, inode, result.error);
    if (target.get() < 0) return result.error == EWOULDBLOCK ? RecoveredWrite{} : result;
    if (access(result.journal.c_str(), F_OK) != 0) return {};  // its run finished meanwhile
    result.restored = Restore(journal.get(), target.get(), result.journal, targetName, folder);
    if (!result.restored) result.error = errno;
    return result;
}

bool IsStalePart(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime + kStalePartSeconds < time(nullptr);
}

// The journals in `folder`: put back, or told why not; stale parts, and names
// of targets whose journal never came, removed.
void RecoverFolder(const std::string& folder, std::vector<RecoveredWrite>& found) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    for (const std::string& name : names) {
        std::string path = folder;
        path.append("/").append(name);
        if (name.find(kPart) != std::string::npos) {
            if (IsStalePart(path)) unlink(path.c_str());
        } else if (name.ends_with(kSuffix)) {
            RecoveredWrite result = RecoverOne(folder, name.substr(0, name.size() - kSuffix.size()));
            if (!result.journal.empty()) found.push_back(std::move(result));
        } else if (name.ends_with(kTargetSuffix)) {
            // Its run died before its journal had a name: the target was not touched yet.
            const std::string stem = name.substr(0, name.size() - kTargetSuffix.size());
            std::string journal = folder;
            journal.append("/").append(stem).append(kSuffix);
            dev_t device = 0;
            ino_t inode = 0;
            int error = 0;
            if (access(journal.c_str(), F_OK) == 0 || !ParseStem(stem, device, inode)) continue;
            const std::string target = ReadTargetName(path);
            if (!target.empty() && OpenDeadRunsTarget(target, device, inode, error).get() < 0 && error == EWOULDBLOCK)
                continue;
            if (access(journal.c_str(), F_OK) != 0) unlink(path.c_str());
        }
    }
}

// A new file `path` in `folder`, filled by `fill` and synced before it gets its
// name (unnamed until then, or a part of its own where the file system has no
// unnamed files), so that a kill before leaves nothing to find; -1 with errno
// set when it cannot be made.
template <typename Fill, typename Named>
UniqueFd MakeWhole(const std::string& folder, const std::string& path, Fill fill, Named named) {
    std::string part;
    UniqueFd fd(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        part = path + std::string(kPart) + "XXXXXX";
        fd = UniqueFd(mkostemp(part.data(), O_CLOEXEC));
        if (fd.get() < 0) return fd;
    }
    if (fill(fd.get()) && fsync(fd.get()) == 0) {
        // No signal between the name and what is to undo it.
        const std::string from = "/proc/self/fd/" + std::to_string(fd.get());
        const WriteSection section;
        if (part.empty() ? linkat(AT_FDCWD, from.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0
                         : rename(part.c_str(), path.c_str()) == 0) {
            named(fd.get());
            return fd;
        }
    }
    const int error = errno;
    if (!part.empty()) unlink(part.c_str());
    errno = error;
    return {};
}

}  // namespace

std::vector<std::string> WriteJournal::Folders() {
    std::vector<std::string> folders;
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    if (state != nullptr && *state == '/') folders.push_back(std::string(state) + "/tavrolin/unfinished-writes");
    else if (home != nullptr && *home == '/')
        folders.push_back(std::string(home) + "/.local/state/tavrolin/unfinished-writes");
    const char* temporary = std::getenv("TMPDIR");
    folders.push_back(std::string(temporary != nullptr && *temporary == '/' ? temporary : "/tmp") +
                      "/tavrolin-unfinished-writes-" + std::to_string(geteuid()));
    return folders;
}

WriteJournal::WriteJournal(int fd, const std::string& path, const struct stat& st, const std::string& shown,
                           std::vector<RecoveredWrite>& restored)
    : size_(st.st_size) {
    // The first folder that can be made; the first one's error when none can.
    const std::vector<std::string> folders = Folders();
    std::string folder;
    int firstError = 0;
    for (const std::string& candidate : folders) {
        // The temporary folder, last, is not made: it is the system's.
        const int error = MakeFolders(candidate, &candidate != &folders.back());
        struct stat made {};
        if (error == 0 && lstat(candidate.c_str(), &made) == 0 && S_ISDIR(made.st_mode) && made.st_uid == geteuid()) {
            folder = candidate;
            break;
        }
        if (firstError == 0) firstError = error != 0 ? error : EPERM;  // a folder of another user's
    }
    auto refuse = [&](int error) { throw EBackupError(FormatMessage(messages::kCannotCreate, shown), error, folder); };
    if (folder.empty()) {
        folder = folders.front();
        refuse(firstError);
    }
    const std::string stem = folder + "/" + Stem(st.st_dev, st.st_ino);
    path_ = stem + std::string(kSuffix);
    targetName_ = stem + std::string(kTargetSuffix);
    // One left by a run that died: the target is torn, and its old bytes are
    // there. The caller holds the lock, so no live run writes it.
    if (UniqueFd left(open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)); left.get() >= 0) {
        if (!Restore(left.get(), fd, path_, targetName_, folder)) refuse(errno);
        restored.push_back({path, path_, true, 0});
    }
    // The target's name first, whole under its name before the journal has one.
    const std::string text = path + "\n";
    unlink(targetName_.c_str());  // one left by a run that died before its journal had a name
    // A signal while the journal is made removes the name, and the journal is
    // gone with its last descriptor; once it has a name, the signal puts the
    // target's bytes back from it and removes both.
    UniqueFd name = MakeWhole(
        folder, targetName_, [&](int into) { return WriteAll(into, text.data(), text.size()); },
        [&](int) { GuardTemporaryFile(targetName_); });
    if (name.get() < 0) refuse(errno);
    fd_ = MakeWhole(
        folder, path_, [&](int into) { return CopyBytes(fd, 0, into, 0, st.st_size); },
        [&](int journal) { GuardInPlace(fd, journal, 0, st.st_size, path_, targetName_); });
    if (fd_.get() < 0) {
        const int error = errno;
        const WriteSection section;
        unlink(targetName_.c_str());
        Unguard();
        refuse(error);
    }
    SyncFolder(folder);
}

void WriteJournal::Remove() noexcept {
    if (path_.empty()) return;
    unlink(path_.c_str());
    unlink(targetName_.c_str());
    SyncFolder(path_.substr(0, path_.rfind('/')));
    path_.clear();
}

std::vector<RecoveredWrite> RecoverJournals() {
    std::vector<RecoveredWrite> found;
    for (const std::string& folder : WriteJournal::Folders()) {
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
        RecoverFolder(folder, found);
    }
    return found;
}

}  // namespace tavrolin::detail
