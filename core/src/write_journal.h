#pragma once
// The old bytes of a file written in place, kept under a name of their own in
// a known folder until the write is done: a run killed meanwhile (SIGKILL, a
// power cut) leaves them there, and the next run puts them back. The journal
// DEVICE-INODE.journal is a plain copy of the old file (holes kept); beside
// it DEVICE-INODE.target holds the target's path and a line break.

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "tavrolin/output_file.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::detail {

class WriteJournal {
public:
    // Where journals are kept, in order of preference:
    // $XDG_STATE_HOME/tavrolin/unfinished-writes (~/.local/state/... without
    // it), then a folder of the user's in the temporary folder (TMPDIR, or
    // /tmp) for a user without a home that takes it.
    static std::vector<std::string> Folders();

    // Keeps the `st.st_size` bytes of the target `fd` (the file at `path`,
    // locked by the caller) in a new journal, and guards the write in place
    // with it (GuardInPlace). A journal left for the same file by a run that
    // died is put back first, and told in `restored`. Throws EBackupError
    // "Cannot create file SHOWN" with the folder.
    WriteJournal(int fd, const std::string& path, const struct stat& st, const std::string& shown,
                 std::vector<RecoveredWrite>& restored);
    WriteJournal(const WriteJournal&) = delete;
    WriteJournal& operator=(const WriteJournal&) = delete;

    // The old bytes, from offset 0.
    int Fd() const { return fd_.get(); }
    off_t Size() const { return size_; }
    const std::string& Path() const { return path_; }
    // The file beside it that names the target.
    const std::string& TargetName() const { return targetName_; }
    // Once the target holds what it should: the journal goes.
    void Remove() noexcept;

private:
    UniqueFd fd_;
    std::string path_;
    std::string targetName_;
    off_t size_ = 0;
};

// Puts back what the journals of dead runs hold, as RecoverUnfinishedWrites.
std::vector<RecoveredWrite> RecoverJournals();

}  // namespace tavrolin::detail
