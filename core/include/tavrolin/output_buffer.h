#pragma once
// Bytes buffered for a file descriptor, or for a file that replaces its
// target only once everything has been written, and written on a thread of
// their own: where tavrolin-cli writes, and the list's save.

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tavrolin/io_memory.h"
#include "tavrolin/output_file.h"

namespace tavrolin {

// Buffers bytes for a file descriptor it does not own. Full buffers are
// queued for a second thread that writes them while the caller fills the next
// one, so that converting and writing overlap on a machine with two cores.
// The queue holds several buffers: a write that stalls, or a writer that
// shares its core for a while, then does not stall the caller at once. The
// thread is started at the first hand-over and kept: starting one per buffer
// costs more than the wait for it. A failed write throws
// EWriteError "Stream write error" (at the next hand-over or Flush); nothing
// more is written after that.
class OutputBuffer {
public:
    static constexpr std::size_t kBuffers = 4;

    // Memory: kBuffers buffers of `capacity` bytes.
    OutputBuffer(int fd, std::size_t capacity);
    // Writes through `file`, which must outlive the buffer, so that a signal
    // that ends the process never meets a write of its own half done.
    OutputBuffer(OutputFile& file, std::size_t capacity);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(const char* bytes, std::size_t size) {
        if (char* to = Room(size)) {
            std::memcpy(to, bytes, size);
            Commit(size);
        } else {
            AppendPastEnd(bytes, size);
        }
    }
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    // Where `size` more bytes go when they fit the buffer, else nullptr. The
    // caller writes them there and calls Commit: a line of several pieces
    // costs one bounds check.
    char* Room(std::size_t size) { return size <= capacity_ - used_ ? buffer_ + used_ : nullptr; }
    void Commit(std::size_t size) { used_ += size; }
    // Writes everything appended so far and waits until it is written.
    void Flush();
    // Starts writing everything appended so far without waiting for it: it
    // goes out as soon as the writer gets to it.
    void Send() { HandOver(); }

private:
    char* BufferOf(std::size_t n) const { return storage_.get() + n % kBuffers * capacity_; }
    void AppendPastEnd(const char* bytes, std::size_t size);
    void HandOver();
    bool StartWriter();
    // Waits until at most `queued` buffers are left to write.
    void WaitForWriter(std::size_t queued);
    void WriteLoop();
    void WriteAll(const char* bytes, std::size_t size) const;
    // WriteAll on the calling thread; a failure also marks the output failed.
    void WriteHere(const char* bytes, std::size_t size);

    int fd_;
    OutputFile* file_ = nullptr;  // when given, written through instead of fd_
    std::size_t capacity_;
    std::size_t used_ = 0;
    IoMemory storage_;  // the kBuffers buffers
    char* buffer_;      // being filled: buffer number handed_
    bool failed_ = false;

    // Buffers are numbered in the order they are handed over; number n lives
    // in BufferOf(n). The writer works on buffers written_ to handed_ - 1.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t handed_ = 0;
    std::size_t written_ = 0;
    std::size_t sizes_[kBuffers] = {};
    bool stopping_ = false;
    std::exception_ptr writeError_;  // of a write since the last wait
    std::thread writer_;
};

}  // namespace tavrolin
