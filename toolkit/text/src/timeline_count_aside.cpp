// The timeline's count beside the index scan: a queue of stretches taken in
// order, each counted under the timeline's lock, and the counts the scan
// waits on before it reuses a buffer.

#include "tavrolin/text/timeline_count_aside.h"

#include <chrono>

namespace tavrolin::toolkit {
namespace {

// As the UTF-8 check beside the scan: the scan hands a stretch every few
// tens of microseconds, less than a sleeping thread takes to wake.
constexpr auto kSpin = std::chrono::microseconds(200);

template <typename Done>
bool SpinFor(const Done& done) {
    const auto until = std::chrono::steady_clock::now() + kSpin;
    for (unsigned round = 0;; ++round) {
        if (done()) return true;
        if (round % 64 == 63 && std::chrono::steady_clock::now() >= until) return false;
#if defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}

}  // namespace

TimelineCountAside::TimelineCountAside(std::shared_ptr<SharedTimeline> timeline)
    : timeline_(std::move(timeline)), counter_(timeline_->counts), thread_([this] { Work(); }) {}

TimelineCountAside::~TimelineCountAside() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    handedSignal_.notify_one();
    thread_.join();
}

std::uint64_t TimelineCountAside::Hand(std::string_view bytes) {
    bool wake = false;
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back(bytes);
        queued_.fetch_add(1, std::memory_order_release);
        wake = idle_;
    }
    if (wake) handedSignal_.notify_one();
    return ++handed_;
}

void TimelineCountAside::WaitFor(std::uint64_t number) {
    if (SpinFor([&] { return counted_.load(std::memory_order_acquire) >= number; })) return;
    std::unique_lock lock(mutex_);
    if (counted_ >= number) return;
    waiting_ = true;
    countedSignal_.wait(lock, [&] { return counted_ >= number; });
    waiting_ = false;
}

void TimelineCountAside::Complete() {
    const std::lock_guard lock(mutex_);
    complete_ = true;
}

void TimelineCountAside::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (queue_.empty()) {
            if (ending_) break;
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
        {
            const std::lock_guard counting(timeline_->lock);
            counter_.Feed(bytes);
        }
        timeline_->Changed();
        lock.lock();
        counted_.fetch_add(1, std::memory_order_release);
        if (waiting_) countedSignal_.notify_one();
    }
    if (!complete_) return;
    lock.unlock();
    {
        const std::lock_guard counting(timeline_->lock);
        counter_.Finish();
    }
    timeline_->Changed();
}

}  // namespace tavrolin::toolkit
