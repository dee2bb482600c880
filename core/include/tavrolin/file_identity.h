#pragma once
// What a name leads to at one moment (which file, its size and last change),
// so that a save can tell whether the file at the name is still the one that
// was loaded: another program may have appended to it, replaced it, or put a
// symbolic link in its place since.

#include <sys/types.h>

#include <ctime>
#include <string>

namespace tavrolin {

// How the file at a name differs from the one seen before.
enum class FileChange {
    None,      // the same file, as it was
    Grew,      // the same file, longer: bytes were appended
    Changed,   // the same file, written over (another size or time)
    Replaced,  // another file has the name now
    NowALink,  // the name is a symbolic link now, to another file
    Gone,      // nothing has the name now
};

class FileIdentity {
public:
    // The file at `name` now (a link followed, but noted).
    static FileIdentity Of(const std::string& name);

    bool Exists() const { return exists_; }
    off_t Size() const { return size_; }
    // Where the link at the name leads; empty when the name is no link.
    const std::string& LinkTarget() const { return linkTarget_; }

    // What happened to the file between `before` and this.
    FileChange ChangeSince(const FileIdentity& before) const;

private:
    bool exists_ = false;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    off_t size_ = 0;
    timespec modified_{};
    std::string linkTarget_;
};

}  // namespace tavrolin
