#pragma once
// Files read whole and written whole: every byte as it is on disk.

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "tavrolin/posix_io.h"

namespace tavrolin {

// Opens a file for reading as ReadFileBytes does (refusing a folder, and a
// file another process has open for writing), its status in `status`.
// Throws EFOpenError "Cannot open file NAME".
UniqueFd OpenToRead(const std::string& name, struct stat& status);

// True when a process (this one too) has the regular file `fd` (opened to
// read) open for writing; false where that cannot be told (a lease cannot
// be tried: not the file's owner, a file system without leases).
bool HeldOpenForWriting(int fd);

// Reads every byte of the file `name`. Throws EFOpenError "Cannot open file
// NAME" when the file cannot be opened for reading, is a folder, or is held
// open for writing by another process; EInvalidOperation "Text exceeds memo
// capacity" when it holds more than `maxBytes` bytes (nothing is read then).
// The string of a regular file keeps room for `spareBytes` more, so that a
// list holding it takes its first edits without moving the whole text.
std::string ReadFileBytes(const std::string& name, std::size_t maxBytes, std::size_t spareBytes = 0);

// Writes `bytes` as the whole content of the file `name`, through
// OutputFile: all or nothing where the target allows it. A FIFO that nobody
// reads is refused rather than waited for.
void WriteFileBytes(const std::string& name, std::string_view bytes);

}  // namespace tavrolin
