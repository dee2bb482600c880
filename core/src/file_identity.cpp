// The file at a name at one moment, and how it differs from an earlier look.

#include "tavrolin/file_identity.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace tavrolin {

FileIdentity FileIdentity::Of(const std::string& name) {
    FileIdentity identity;
    struct stat link {};
    // lstat looks at the link itself, stat below at what it leads to: a dangling link keeps its
    // target text though exists_ is not set.
    if (lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        char to[PATH_MAX];
        const ssize_t size = readlink(name.c_str(), to, sizeof to - 1);
        // An unreadable link gets "?", since ChangeSince takes an empty linkTarget_ for no link.
        identity.linkTarget_ = size > 0 ? std::string(to, static_cast<std::size_t>(size)) : std::string("?");
    }
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) return identity;
    identity.exists_ = true;
    identity.device_ = st.st_dev;
    identity.inode_ = st.st_ino;
    identity.size_ = st.st_size;
    identity.modified_ = st.st_mtim;
    return identity;
}

FileChange FileIdentity::ChangeSince(const FileIdentity& before) const {
    if (!exists_) return before.exists_ ? FileChange::Gone : FileChange::None;
    if (!before.exists_) return FileChange::Replaced;
    // A name that is no longer a link passes here and is judged by device and inode.
    if (!linkTarget_.empty() && linkTarget_ != before.linkTarget_) return FileChange::NowALink;
    if (device_ != before.device_ || inode_ != before.inode_) return FileChange::Replaced;
    // Growth is told before the times are compared: 100 bytes to 150 is Grew, 100 to 40 is
    // Changed.
    if (size_ > before.size_) return FileChange::Grew;
    if (size_ != before.size_ || modified_.tv_sec != before.modified_.tv_sec ||
        modified_.tv_nsec != before.modified_.tv_nsec)
        return FileChange::Changed;
    return FileChange::None;
}

}  // namespace tavrolin
