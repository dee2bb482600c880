#pragma once
// What an unfinished write leaves behind when a signal ends the process: the
// handlers installed here undo it first, then let the signal do what it would
// have done. One write is guarded at a time.
//
// Every write to a guarded file, and every step that settles or undoes it,
// runs inside a WriteSection. A handler that runs on another thread waits
// for the section to end before it undoes anything, and no section starts
// once a handler has begun: a thread that tries waits for the process to end.
// So the bytes written back are never followed by a late write of new ones.

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "tavrolin/posix_io.h"

namespace tavrolin::detail {

// Installs the handlers, once: before a file that needs them is made.
void InstallExitHandlers();
// A temporary file to remove.
void GuardTemporaryFile(const std::string& path);
// A target written in place: `journal` holds its first `oldSize` bytes as
// they were from `offset` on, to be written back; the journal `name` and the file
// `targetName` (when not empty) are removed once they are.
void GuardInPlace(int target, int journal, off_t offset, off_t oldSize, const std::string& name,
                  const std::string& targetName);
void Unguard();

// Undoes the guarded write now, as a handler would, and lets no write start
// again. For a process that is about to end. Async-signal-safe.
void UndoGuardedWrite() noexcept;

// The calling thread takes no signal while it lives (a signal that comes
// meanwhile waits for its end), and handlers on other threads wait for it.
class WriteSection {
public:
    WriteSection() noexcept;
    ~WriteSection();
    WriteSection(const WriteSection&) = delete;
    WriteSection& operator=(const WriteSection&) = delete;

private:
    sigset_t saved_{};
};

// Makes `to` from `toOffset` on hold the `size` bytes of `from` at
// `fromOffset`, and cuts it there; holes of `from` (SEEK_HOLE) stay holes.
// False with errno set on failure. Only async-signal-safe calls, and only
// the position of `from` is moved (by SEEK_DATA): the handlers use it too.
bool CopyBytes(int from, off_t fromOffset, int to, off_t toOffset, off_t size);

}  // namespace tavrolin::detail
