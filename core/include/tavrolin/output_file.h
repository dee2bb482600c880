#pragma once
// Writing to a file name as a careful shell redirection would: a regular file
// is replaced all or nothing where the system allows it, anything else is
// written through, and no target is ever swapped for a file of another kind.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

// How OutputFile writes its target.
enum class WriteWay {
    // A regular file with one link (or none yet): a temporary file beside it
    // takes the bytes and is renamed over it on Commit. All or nothing.
    Replace,
    // A regular file with more than one link, one that Replace would give
    // another owner or group or whose extended attributes (ACL included) a
    // new file could not get, a file mounted over another (a bind mount), or
    // one whose folder takes no temporary file:
    // written from its start, cut to length on Commit. The target is locked
    // (flock) for the whole write: a second writer waits for the first to be
    // done. The old bytes are kept in a journal (a file named after the
    // target's device and inode under the user's state folder, see
    // RecoverUnfinishedWrites) and written back when the run fails, so its
    // names, links and owner stay and a failure still leaves the old file.
    InPlace,
    // A device, a FIFO, or a descriptor the process already has
    // (/dev/stdout, /dev/fd/N, /proc/self/fd/N): written as it goes, never
    // truncated or renamed over.
    Through,
};

// A target to be written in place whose old bytes could not be kept in the
// journals' folder. Its message is that of EFCreateError,
// "Cannot create file TARGET"; Folder() says where the copy was to go.
class EBackupError : public EFCreateError {
public:
    EBackupError(std::string message, int systemError, std::string folder)
        : EFCreateError(std::move(message), systemError), folder_(std::move(folder)) {}
    const std::string& Folder() const noexcept { return folder_; }

private:
    std::string folder_;
};

// A write in place that a run left unfinished (it was killed, or the power
// went), as a later run found it.
struct RecoveredWrite {
    std::string target;     // the file written in place
    std::string journal;    // where its old bytes were kept
    bool restored = false;  // put back, and the journal removed; else kept in `journal`
    int error = 0;          // why not: the system's errno (ESTALE: another file has the name now)
};

// Puts back the old bytes of every file that a run of this user left half
// written in place, and says which; a file that a live run is writing is left
// to it. Front ends call it as they start, and tell the user.
std::vector<RecoveredWrite> RecoverUnfinishedWrites();

namespace detail {
class WriteJournal;
}

// What to do when the target is a FIFO that nobody reads yet.
enum class FifoReader { Wait, Refuse };

// The one place that writes a named target. Symbolic links are followed, a
// dangling one to the file it names, which is created. Without Commit (an
// error, an exception, or one of the signals that end the process) a
// Replace target is left as it was and an InPlace one gets its old bytes back.
// A signal that comes while another thread writes waits for that write to
// end, and nothing more is written after it: the bytes go in through Write
// only, never straight to Fd(). Write may be called from any one thread at a
// time.
class OutputFile {
public:
    // Throws EFCreateError "Cannot create file TARGET" (with the system's
    // errno) when the target cannot be written: a folder, a missing folder, a
    // file the user may not write, a socket, a descriptor that is not open
    // for writing, a FIFO without reader under FifoReader::Refuse; its
    // EBackupError when the old bytes of an InPlace target cannot be kept.
    explicit OutputFile(std::string target, FifoReader fifo = FifoReader::Wait);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    WriteWay Way() const { return way_; }
    // Where the bytes go: the temporary file, the target, or the descriptor
    // the target names. Not to be closed or written by the caller (see Write).
    int Fd() const { return fd_; }
    // True when `fd` reads the file this writes to, so reading it while
    // writing would read new bytes for old (or never end).
    bool Writes(int fd) const;
    // For an InPlace target: a descriptor, at the start, reading the target's
    // bytes as they were before any write; -1 for the other ways.
    int OldBytes() const;

    // Writes every byte or throws EWriteError "Stream write error" (with the
    // system's errno).
    void Write(std::string_view bytes);
    // Makes the bytes the target's: rename, or cut to length, and sync.
    // Throws EWriteError when the data cannot be made durable, EFCreateError
    // when the rename fails; the target is then as it was.
    void Commit();
    // Gives up the write now, as the destructor would: the target is as it
    // was. Empty when it is; else the journal where its old bytes are kept
    // because they could not be written back (a failing disk), for the next
    // run to put back.
    std::string Abandon() noexcept;
    // Journals of this target left by a run that died, put back before this
    // write began.
    const std::vector<RecoveredWrite>& Restored() const { return restored_; }

private:
    void OpenRegular(const std::string& path, bool exists, const struct stat& st);
    bool TryReplace(const std::string& path, bool exists, const struct stat& st);
    void OpenInPlace(const std::string& path, const struct stat& st);
    void CommitReplace();
    void CopyIntoPlace();
    [[noreturn]] void Refuse(int error) const;
    void Discard() noexcept;
    void RemoveStaleTemporaries(const std::string& path) const;

    std::string target_;  // as given, for messages
    WriteWay way_ = WriteWay::Through;
    int fd_ = -1;
    std::uint64_t written_ = 0;                      // bytes written from the file's start
    std::uint64_t unsynced_ = 0;                     // of those, the last ones the disk was not yet asked to start on
    UniqueFd owned_;                                 // fd_ when this object opened it
    std::string path_;                               // the file a Replace renames over
    std::string tempPath_;                           // Replace: the temporary file's name, once it has one
    bool unnamed_ = false;                           // Replace: the temporary file has no name until Commit
    std::unique_ptr<detail::WriteJournal> journal_;  // InPlace: the target's bytes before the run
    std::string keptAt_;                             // InPlace: the journal left when the old bytes could not go back
    std::vector<RecoveredWrite> restored_;
    bool done_ = false;
};

// Undoes the unfinished write of the OutputFile in progress, if any, as a
// signal that ends the process would, and lets no write start again: for a
// program that is about to end without unwinding (a terminate handler).
// Async-signal-safe.
void UndoUnfinishedOutput() noexcept;

}  // namespace tavrolin
