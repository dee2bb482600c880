// The timeline's count beside the index scan: threads that take the
// stretches in turn, each counting the lines that start and end in its
// stretch into counts of its own, added to the list's after each stretch;
// and the scan's taking in of their results, in order, for the lines cut
// between two stretches.

#include "tavrolin/text/timeline_count_aside.h"

#include <algorithm>
#include <cstring>

#include "tavrolin/text/spin_wait.h"

namespace tavrolin::toolkit {

TimelineCountAside::TimelineCountAside(std::shared_ptr<SharedTimeline> timeline, unsigned threads)
    : timeline_(std::move(timeline)) {
    try {
        for (unsigned i = 0; i < std::max(1u, threads); ++i) threads_.emplace_back([this] { Work(); });
    } catch (...) {
        End();
        throw;
    }
}

TimelineCountAside::~TimelineCountAside() { End(); }

void TimelineCountAside::End() {
    {
        const std::lock_guard lock(mutex_);
        ending_.store(true);
    }
    handedSignal_.notify_all();
    for (std::thread& thread : threads_) thread.join();
    threads_.clear();
}

std::uint64_t TimelineCountAside::Hand(std::string_view bytes, bool startsLine) {
    const std::uint64_t number = ++handed_;
    Stretch& stretch = stretches_[(number - 1) % kMaxPending];
    stretch.bytes = bytes;
    stretch.startsLine = startsLine;
    stretch.done.store(false, std::memory_order_relaxed);
    announced_.store(number, std::memory_order_seq_cst);
    if (sleeping_.load(std::memory_order_seq_cst) > 0) {
        { const std::lock_guard lock(mutex_); }
        handedSignal_.notify_one();
    }
    return number;
}

void TimelineCountAside::WaitFor(std::uint64_t number) {
    while (joined_ < number) {
        Stretch& stretch = stretches_[joined_ % kMaxPending];
        const auto done = [&] { return stretch.done.load(std::memory_order_acquire); };
        if (!SpinFor(done)) {
            std::unique_lock lock(mutex_);
            waiting_.store(true, std::memory_order_seq_cst);
            countedSignal_.wait(lock, done);
            waiting_.store(false);
        }
        Join(stretch);
        ++joined_;
    }
}

void TimelineCountAside::Complete() {
    WaitFor(handed_);
    if (!open_) return;
    {
        const std::lock_guard lock(timeline_->lock);
        TimelineCounter(timeline_->counts).CountLine(std::string_view(openHead_.data(), openLength_));
    }
    open_ = false;
    timeline_->Changed();
}

void TimelineCountAside::Join(const Stretch& stretch) {
    bool counted = false;
    std::string_view head;
    if (stretch.startsLine) {
        open_ = false;  // the bytes before ended with a break
    } else if (open_) {
        const std::size_t take = std::min(stretch.prefixLength, openHead_.size() - openLength_);
        std::memcpy(openHead_.data() + openLength_, stretch.prefix.data(), take);
        openLength_ += take;
        if (stretch.hasBreak || openLength_ == openHead_.size()) {
            head = std::string_view(openHead_.data(), openLength_);
            counted = true;
            open_ = false;
        }
    }
    if (counted) {
        const std::lock_guard lock(timeline_->lock);
        TimelineCounter(timeline_->counts).CountLine(head);
    }
    if (stretch.hasTail) {
        std::memcpy(openHead_.data(), stretch.tail.data(), stretch.tailLength);
        openLength_ = stretch.tailLength;
        open_ = true;
    }
    if (counted) timeline_->Changed();
}

void TimelineCountAside::Count(Stretch& stretch, TimelineCounter& counter) const {
    const char* p = stretch.bytes.data();
    const char* const end = p + stretch.bytes.size();
    stretch.hasBreak = false;
    stretch.hasTail = false;
    stretch.prefixLength = 0;
    if (!stretch.startsLine) {
        // The end of a line begun before: its first bytes for the line's head.
        const char* const found = TimelineCounter::FindBreak(p, end);
        stretch.prefixLength = std::min<std::size_t>(stretch.prefix.size(), static_cast<std::size_t>(found - p));
        std::memcpy(stretch.prefix.data(), p, stretch.prefixLength);
        stretch.hasBreak = found != end;
        if (found == end) return;
        p = found + 1;
    }
    const char* const line = counter.CountLines(p, end);
    if (line == end) return;
    if (end - line >= static_cast<std::ptrdiff_t>(TimelineCounter::kHeadBytes)) {
        counter.CountLine(std::string_view(line, TimelineCounter::kHeadBytes));
        return;
    }
    stretch.tailLength = static_cast<std::size_t>(end - line);
    std::memcpy(stretch.tail.data(), line, stretch.tailLength);
    stretch.hasTail = true;
}

void TimelineCountAside::Work() {
    // Counts of the thread's own, added to the list's after each stretch
    // under its lock: the lock is taken once a stretch, not once a line.
    TimelineCounts counts;
    TimelineCounter counter(counts);
    // Claims the next stretch announced, if any: its number.
    const auto claim = [this]() -> std::uint64_t {
        std::uint64_t next = taken_.load(std::memory_order_relaxed);
        while (next < announced_.load(std::memory_order_acquire)) {
            if (taken_.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) return next + 1;
        }
        return 0;
    };
    for (;;) {
        std::uint64_t number = claim();
        if (number == 0 && !SpinFor([&] { return (number = claim()) != 0 || ending_.load(); })) {
            std::unique_lock lock(mutex_);
            sleeping_.fetch_add(1, std::memory_order_seq_cst);
            handedSignal_.wait(lock, [&] { return (number = claim()) != 0 || ending_.load(); });
            sleeping_.fetch_sub(1);
        }
        if (number == 0) return;  // ending, nothing left
        Stretch& stretch = stretches_[(number - 1) % kMaxPending];
        Count(stretch, counter);
        if (counts.Total().records > 0) {
            {
                const std::lock_guard lock(timeline_->lock);
                timeline_->counts.Add(counts);
            }
            counts.Clear();
            timeline_->Changed();
        }
        stretch.done.store(true, std::memory_order_seq_cst);
        if (waiting_.load(std::memory_order_seq_cst)) {
            { const std::lock_guard lock(mutex_); }
            countedSignal_.notify_one();
        }
    }
}

}  // namespace tavrolin::toolkit
