/*
 * Gathers bytes into fixed-size blocks and passes them to a callback on a second thread. The
 * caller fills one buffer while the writer drains the other; they are swapped under the mutex once
 * the writer's is empty. Without Finish before destruction, buffered bytes can be lost.
 */
#include "tavrolin/write_behind.h"

#include <algorithm>
#include <utility>

namespace tavrolin {

WriteBehind::WriteBehind(std::function<void(std::string_view)> write, std::size_t blockBytes)
    : write_(std::move(write)), blockBytes_(std::max<std::size_t>(blockBytes, 1)) {
    filling_.reserve(blockBytes_);
    writing_.reserve(blockBytes_);
    writer_ = std::thread([this] { Run(); });
}

WriteBehind::~WriteBehind() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void WriteBehind::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stop_ || !writing_.empty(); });
        // Stop wins over a block still waiting, so the destructor does not flush.
        if (stop_) return;
        lock.unlock();
        std::exception_ptr error;
        try {
            // HandOver swaps writing_ only once it is empty, so the block stays unchanged during
            // this unlocked call.
            write_(writing_);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        writing_.clear();
        if (error != nullptr && error_ == nullptr) error_ = error;
        changed_.notify_all();
    }
}

void WriteBehind::WaitIdle(std::unique_lock<std::mutex>& lock) {
    changed_.wait(lock, [&] { return writing_.empty(); });
    // error_ stays set, so later hand-overs throw it again.
    if (error_ != nullptr) std::rethrow_exception(error_);
}

void WriteBehind::HandOver() {
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
    if (filling_.empty()) return;
    std::swap(filling_, writing_);
    changed_.notify_all();
}

void WriteBehind::Add(std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t room = blockBytes_ - filling_.size();
        const std::size_t taken = std::min(room, bytes.size());
        filling_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        if (filling_.size() == blockBytes_) HandOver();
    }
}

void WriteBehind::Finish() {
    HandOver();
    // HandOver returns right after its swap; this second wait covers the last block and its error.
    std::unique_lock<std::mutex> lock(mutex_);
    WaitIdle(lock);
}

}  // namespace tavrolin
