#pragma once
// The UTF-8 check of the bytes an index scan has read, on a thread of its own
// beside the scan: the scan hands it stretches in the file's order and goes on
// finding breaks while they are checked.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string_view>
#include <thread>

namespace tavrolin::toolkit {

class Utf8CheckAside {
public:
    Utf8CheckAside();
    // Waits for every stretch handed over.
    ~Utf8CheckAside();
    Utf8CheckAside(const Utf8CheckAside&) = delete;
    Utf8CheckAside& operator=(const Utf8CheckAside&) = delete;

    // Hands over the next bytes, which end with a whole character and stay
    // readable until WaitFor(the number returned) is over. Numbers start at 1.
    std::uint64_t Hand(std::string_view bytes);
    // Waits until the stretch `number` (0: none) and those before are checked.
    void WaitFor(std::uint64_t number);
    // Waits until every stretch handed over is checked.
    void Finish() { WaitFor(handed_); }
    // A stretch checked so far is not UTF-8; once true, what follows is not checked.
    bool Failed() const { return failed_.load(std::memory_order_relaxed); }

private:
    void Work();

    std::mutex mutex_;
    std::condition_variable handedSignal_, checkedSignal_;
    std::deque<std::string_view> queue_;     // under mutex_
    std::uint64_t handed_ = 0;               // the scan's own count
    std::atomic<std::uint64_t> queued_{0};   // stretches put in the queue
    std::atomic<std::uint64_t> checked_{0};  // written under mutex_
    bool idle_ = false;                      // the checker waits for a stretch
    bool waiting_ = false;                   // the scan waits for a check
    bool ending_ = false;
    std::atomic<bool> failed_{false};
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace tavrolin::toolkit
