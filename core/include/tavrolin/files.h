#pragma once
// Files read whole and files replaced whole: every byte as it is on disk, and
// a target that changes only once everything has been written.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrolin/posix_io.h"

namespace tavrolin {

// Reads every byte of the file `name`. Throws EFOpenError "Cannot open file
// NAME" when the file cannot be opened for reading, is a folder, or is held
// open for writing by another process; EInvalidOperation "Text exceeds memo
// capacity" when it holds more than `maxBytes` bytes (nothing is read then).
std::string ReadFileBytes(const std::string& name, std::size_t maxBytes);

// A temporary file in the target's folder. Commit() syncs it, gives it the
// target's permission bits (or those of a new file under the umask) and
// renames it over the target. Until then the target is untouched; without a
// commit the temporary file is removed, also when the process is ended by
// SIGINT, SIGTERM or SIGHUP. A symbolic link as target is followed, so the
// file it points to is replaced and the link stays.
class ReplacingFile {
public:
    // Throws EFCreateError "Cannot create file TARGET" when the folder takes no
    // new file or an existing target may not be written.
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    int Fd() const { return fd_; }
    // Writes every byte or throws EWriteError "Stream write error".
    void Write(std::string_view bytes);
    // Throws EWriteError when the data cannot be made durable, EFCreateError
    // when the rename fails.
    void Commit();

private:
    void Discard();

    std::string target_;      // as given, for messages
    std::string realTarget_;  // what the rename replaces
    std::string tempPath_;
    int fd_ = -1;
};

// Replaces the file `name` with `bytes`, all or nothing.
void WriteFileBytes(const std::string& name, std::string_view bytes);


}  // namespace tavrolin
