// The SIGBUS handler that maps zero pages over a guarded mapping's pages gone
// from its file, and the table of the mappings it guards.

#include "tavrolin/text/bus_guard.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

namespace tavrolin::toolkit {

// The handler reads the table without a lock: every field is atomic.
struct BusGuard::Range {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> hit{false};
};

namespace {

constexpr std::size_t kGuardedRanges = 64;
BusGuard::Range guarded[kGuardedRanges];
struct sigaction previousBusAction {};

void OnBus(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (BusGuard::Range& range : guarded) {
        if (address < range.begin.load() || address >= range.end.load()) continue;
        // The page is gone from the file: zeros take its place, and the
        // list, told by the flag, stops trusting the file.
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        // The page's own start, found from the faulting address.
        void* start = static_cast<char*>(info->si_addr) - (address & (page - 1));
        if (mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            range.hit.store(true);
            return;
        }
        break;
    }
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN &&
        previousBusAction.sa_handler != nullptr) {
        previousBusAction.sa_handler(signal);
        return;
    }
    signal = SIGBUS;
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

void BusGuard::Guard(const char* data, std::size_t size) {
    Release();
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
    static std::mutex guard;
    const std::lock_guard lock(guard);
    for (Range& range : guarded) {
        if (range.end.load() != 0) continue;
        range.hit.store(false);
        range.begin.store(reinterpret_cast<std::uintptr_t>(data));
        range.end.store(reinterpret_cast<std::uintptr_t>(data) + size);
        range_ = &range;
        return;
    }
    // More mappings than ranges: read unguarded.
}

void BusGuard::Release() {
    if (range_ == nullptr) return;
    range_->end.store(0);
    range_->begin.store(0);
    range_ = nullptr;
}

bool BusGuard::Hit() const { return range_ != nullptr && range_->hit.load(); }

}  // namespace tavrolin::toolkit
