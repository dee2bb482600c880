#pragma once
// A short busy wait for the threads that work beside the index scan: the scan
// hands them a stretch (and takes a result) every few tens of microseconds,
// and a thread woken from a sleep took longer than that to start again, so
// that sleeping cost both sides more than the work beside saved.

#include <chrono>

namespace tavrolin::toolkit {

// How long each side looks for the other before it sleeps.
inline constexpr auto kSpinWait = std::chrono::microseconds(200);

// Whether `done` became true within kSpinWait.
template <typename Done>
bool SpinFor(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + kSpinWait;
    for (unsigned round = 0;; ++round) {
        if (done()) return true;
        if (round % 64 == 63 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace tavrolin::toolkit
