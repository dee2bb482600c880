#include "exit_guard.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

namespace tavrolin::detail {

namespace {

// Written before the handlers can see it (`kind` last), cleared before the
// file goes away.
enum Kind : int { kNone, kTemporary, kInPlace };
volatile sig_atomic_t guardKind = kNone;
char temporaryPath[PATH_MAX];
int inPlaceTarget = -1;
int inPlaceOld = -1;
off_t inPlaceOffset = 0;
off_t inPlaceSize = 0;
char journalPath[PATH_MAX];
char journalTargetPath[PATH_MAX];

// The sections open in all threads, and whether an undo has begun. A section
// counts itself in before it looks at `undoing`, and the undo sets `undoing`
// before it looks at the count (both sequentially consistent): so either the
// section sees the undo and never writes, or the undo sees the section and
// waits for it.
std::atomic<int> openSections{0};
std::atomic<bool> undoing{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers may use only lock-free atomics");
// The sections of this thread: a handler that runs in a section's own thread
// (a signal it raised itself) must not wait for it.
thread_local int ownSections __attribute__((tls_model("initial-exec"))) = 0;

// Undoes the guarded write once every other thread has left its section.
void Undo() noexcept {
    undoing.store(true);
    while (openSections.load() > ownSections) {
        timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    const int kind = guardKind;
    guardKind = kNone;
    if (kind == kTemporary) unlink(temporaryPath);
    // The journal goes only once its bytes are back and on the disk: else the
    // next run puts them back.
    if (kind == kInPlace && CopyBytes(inPlaceOld, inPlaceOffset, inPlaceTarget, 0, inPlaceSize) &&
        fsync(inPlaceTarget) == 0) {
        if (journalPath[0] != '\0') unlink(journalPath);
        if (journalTargetPath[0] != '\0') unlink(journalTargetPath);
    }
}

extern "C" void UndoAndDie(int sig) {
    const int saved = errno;
    Undo();
    signal(sig, SIG_DFL);
    errno = saved;
    raise(sig);  // delivered as the handler returns, with the default action
}

// Every signal whose default action ends the process and that can be caught.
// SIGXFSZ is not among them: it is ignored instead, so that a write past the
// file size limit fails with a message.
}  // namespace

// Each time, not once a process: a forked child that reset its signals gets
// them again, and one already ours is left as it is.
void InstallExitHandlers() {
    // Ours already (one look instead of sixty).
    struct sigaction term {};
    if (sigaction(SIGTERM, nullptr, &term) == 0 && term.sa_handler == UndoAndDie) return;
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
    const int fixed[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                         SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                         SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGSTKFLT};
    auto install = [](int sig) {
        // A signal the program handles or ignores itself is left as it is.
        struct sigaction now {};
        if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
        struct sigaction action {};
        action.sa_handler = UndoAndDie;
        sigfillset(&action.sa_mask);  // no second signal while undoing
        sigaction(sig, &action, nullptr);
    };
    for (int sig : fixed) install(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig);
}

void GuardTemporaryFile(const std::string& path) {
    InstallExitHandlers();
    guardKind = kNone;  // no handler reads the name while it changes
    if (path.size() >= sizeof temporaryPath) return;
    std::memcpy(temporaryPath, path.c_str(), path.size() + 1);
    guardKind = kTemporary;
}

void GuardInPlace(int target, int journal, off_t offset, off_t oldSize, const std::string& name,
                  const std::string& targetName) {
    InstallExitHandlers();
    guardKind = kNone;
    inPlaceTarget = target;
    inPlaceOld = journal;
    inPlaceOffset = offset;
    inPlaceSize = oldSize;
    journalPath[0] = '\0';
    journalTargetPath[0] = '\0';
    if (name.size() < sizeof journalPath) std::memcpy(journalPath, name.c_str(), name.size() + 1);
    if (targetName.size() < sizeof journalTargetPath)
        std::memcpy(journalTargetPath, targetName.c_str(), targetName.size() + 1);
    guardKind = kInPlace;
}

void Unguard() { guardKind = kNone; }

void UndoGuardedWrite() noexcept { Undo(); }

WriteSection::WriteSection() noexcept {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
    ++ownSections;
    openSections.fetch_add(1);
    if (!undoing.load()) return;
    // A handler is undoing the write: nothing may be written after it. The
    // process ends as soon as it is done.
    openSections.fetch_sub(1);
    for (;;) pause();
}

WriteSection::~WriteSection() {
    openSections.fetch_sub(1);
    --ownSections;
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
}

namespace {

PositionedWriteFunction positionedWrite = nullptr;

// Copies [at, end) of `from` to `to`, shifted by `shift`.
bool CopyExtent(int from, int to, off_t at, off_t end, off_t shift) {
    // The kernel's copy first (which may share the blocks); byte by byte
    // where it cannot.
    while (at < end) {
        loff_t in = at;
        loff_t out = at + shift;
        if (positionedWrite != nullptr) break;
        const ssize_t n = copy_file_range(from, &in, to, &out, static_cast<std::size_t>(end - at), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += n;
    }
    char buffer[16 * 1024];
    while (at < end) {
        const auto want = static_cast<std::size_t>(end - at < off_t{sizeof buffer} ? end - at : off_t{sizeof buffer});
        const ssize_t got = pread(from, buffer, want, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;  // shorter than it was
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const auto write = positionedWrite != nullptr ? positionedWrite : &::pwrite;
            const ssize_t n = write(to, buffer + put, static_cast<std::size_t>(got - put), at + shift + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            put += n;
        }
        at += got;
    }
    return true;
}

bool Truncate(int fd, off_t size) {
    while (ftruncate(fd, size) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace

void SetPositionedWriteFunction(PositionedWriteFunction write) { positionedWrite = write; }

bool CopyBytes(int from, off_t fromOffset, int to, off_t toOffset, off_t size) {
    // Cut back and grown again: what `to` held there becomes a hole, and only
    // the data of `from` is written over it.
    if (!Truncate(to, toOffset) || !Truncate(to, toOffset + size)) return false;
    const off_t end = fromOffset + size;
    const off_t shift = toOffset - fromOffset;
    for (off_t at = fromOffset; at < end;) {
        off_t data = lseek(from, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;  // only a hole to the end
        if (data < 0) data = at;                // no SEEK_DATA here: all of it is data
        if (data >= end) break;
        off_t hole = lseek(from, data, SEEK_HOLE);
        if (hole < 0 || hole > end) hole = end;
        if (!CopyExtent(from, to, data, hole, shift)) return false;
        at = hole;
    }
    return true;
}

}  // namespace tavrolin::detail
