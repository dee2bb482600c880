// The UTF-8 check on a thread beside the index scan: a queue of stretches
// taken in order, and the counts the scan waits on before it reuses a buffer.

#include "tavrolin/text/utf8_check_aside.h"

#include <chrono>

#include "tavrolin/text/encoding.h"
#include "tavrolin/text/spin_wait.h"

namespace tavrolin::toolkit {

Utf8CheckAside::Utf8CheckAside() : thread_([this] { Work(); }) {}

Utf8CheckAside::~Utf8CheckAside() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handedSignal_.notify_one();
    thread_.join();
}

std::uint64_t Utf8CheckAside::Hand(std::string_view bytes) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(bytes);
        queued_.fetch_add(1, std::memory_order_release);
        wake = idle_;
    }
    // Only a checker that waits is woken: one at work takes the queue as it is.
    if (wake) handedSignal_.notify_one();
    return ++handed_;
}

void Utf8CheckAside::WaitFor(std::uint64_t number) {
    if (SpinFor([&] { return checked_.load(std::memory_order_acquire) >= number; })) return;
    std::unique_lock lock(mutex_);
    if (checked_ >= number) return;
    waiting_ = true;
    checkedSignal_.wait(lock, [&] { return checked_ >= number; });
    waiting_ = false;
}

void Utf8CheckAside::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            if (ending_) return;
            const std::uint64_t seen = queued_.load(std::memory_order_relaxed);
            lock.unlock();
            const bool more = SpinFor([&] { return queued_.load(std::memory_order_acquire) != seen; });
            lock.lock();
            if (more || !queue_.empty() || ending_) continue;
            idle_ = true;
            handedSignal_.wait(lock, [&] { return !queue_.empty() || ending_; });
            idle_ = false;
            continue;
        }
        const std::string_view bytes = queue_.front();
        queue_.pop_front();
        lock.unlock();
        if (!failed_.load(std::memory_order_relaxed) && !IsValidUtf8(bytes))
            failed_.store(true, std::memory_order_relaxed);
        lock.lock();
        checked_.fetch_add(1, std::memory_order_release);
        if (waiting_) checkedSignal_.notify_one();
    }
}

}  // namespace tavrolin::toolkit
