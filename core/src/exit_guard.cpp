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
off_t inPlaceSize = 0;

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
    if (kind == kInPlace && CopyBytes(inPlaceOld, inPlaceTarget, inPlaceSize)) fsync(inPlaceTarget);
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

void InstallExitHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
    const int fixed[] = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,
                         SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM,
                         SIGPROF, SIGIO,     SIGPWR,  SIGSYS,  SIGSTKFLT};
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

void GuardInPlace(int target, int oldBytes, off_t oldSize) {
    InstallExitHandlers();
    guardKind = kNone;
    inPlaceTarget = target;
    inPlaceOld = oldBytes;
    inPlaceSize = oldSize;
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

bool CopyBytes(int from, int to, off_t size) {
    char buffer[16 * 1024];
    for (off_t at = 0; at < size;) {
        const ssize_t got = pread(from, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;  // shorter than it was
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t n = pwrite(to, buffer + put, static_cast<std::size_t>(got - put), at + put);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            put += n;
        }
        at += got;
    }
    while (ftruncate(to, size) != 0)
        if (errno != EINTR) return false;
    return true;
}

}  // namespace tavrolin::detail
