#pragma once
// What an unfinished write leaves behind when a signal ends the process: the
// handlers installed here undo it first, then let the signal do what it would
// have done. One write is guarded at a time.

#include <sys/types.h>

#include <string>

namespace tavrolin::detail {

// Installs the handlers, once: before a file that needs them is made.
void InstallExitHandlers();
// A temporary file to remove.
void GuardTemporaryFile(const std::string& path);
// A target written in place: `oldBytes` holds its first `oldSize` bytes as
// they were, to be written back.
void GuardInPlace(int target, int oldBytes, off_t oldSize);
void Unguard();

// Writes the first `size` bytes of `from` over the start of `to` and cuts `to`
// to that length; false with errno set on failure. Only async-signal-safe
// calls, and no file position is used or moved: the handlers use it too.
bool CopyBytes(int from, int to, off_t size);

}  // namespace tavrolin::detail
