#pragma once
// Bytes gathered into blocks and written on a thread of its own, so that
// making the next block (converting lines) and writing the last one (the
// system's copy into the page cache, its write-out) overlap.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tavrolin {

class WriteBehind {
public:
    // `write` is called on the writer's thread, one block at a time, in order.
    explicit WriteBehind(std::function<void(std::string_view)> write, std::size_t blockBytes = std::size_t{4} << 20);
    // Stops the writer; a block not yet written is dropped.
    ~WriteBehind();
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // Adds bytes; a full block goes to the writer. Throws what `write` threw
    // for an earlier block.
    void Add(std::string_view bytes);
    // Writes what is left and waits until every byte is written; throws
    // what `write` threw.
    void Finish();

private:
    // Waits until the writer is idle; throws its error.
    void WaitIdle(std::unique_lock<std::mutex>& lock);
    void HandOver();
    void Run();

    std::function<void(std::string_view)> write_;
    std::size_t blockBytes_;
    std::string filling_;  // the caller's block
    std::string writing_;  // the writer's block, empty when it is idle
    std::exception_ptr error_;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::thread writer_;
};

}  // namespace tavrolin
