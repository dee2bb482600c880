#pragma once
// Where tavrolin-cli writes: a buffered file descriptor, and a file that
// replaces its target only once everything has been written.

#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tavrolin::cli {

// Buffers bytes for a file descriptor it does not own. A full buffer is
// written by a second thread while the other one fills, so that converting
// and writing overlap on a machine with two cores. The thread is started at
// the first hand-over and kept: starting one per buffer costs more than the
// wait for it. A failed write throws
// EWriteError "Stream write error" (at the next hand-over or Flush); nothing
// more is written after that.
class OutputBuffer {
public:
    OutputBuffer(int fd, std::size_t capacity);
    ~OutputBuffer();
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(const char* bytes, std::size_t size) {
        if (size <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes, size);
            used_ += size;
        } else {
            AppendPastEnd(bytes, size);
        }
    }
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    // Writes everything appended so far and waits until it is written.
    void Flush();

private:
    void AppendPastEnd(const char* bytes, std::size_t size);
    void HandOver();
    bool StartWriter();
    void WaitForWriter();
    void WriteLoop();
    void WriteAll(const char* bytes, std::size_t size) const;

    int fd_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;       // being filled
    std::unique_ptr<char[]> writeBuffer_;  // being written by the writer
    bool failed_ = false;

    // The writer thread's work: writeBuffer_[0, toWrite_) while writing_.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t toWrite_ = 0;
    bool writing_ = false;
    bool stopping_ = false;
    std::exception_ptr writeError_;  // of the last write, for the next wait
    std::thread writer_;
};

}  // namespace tavrolin::cli
