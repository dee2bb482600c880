#pragma once
// Where tavrolin-cli writes: a buffered file descriptor, and a file that
// replaces its target only once everything has been written.

#include <cstddef>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <string_view>

namespace tavrolin::cli {

// Buffers bytes for a file descriptor it does not own. A full buffer is
// written by a second thread while the other one fills, so that converting
// and writing overlap on a machine with two cores. A failed write throws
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
    void WaitForWriter();
    void WriteAll(const char* bytes, std::size_t size) const;

    int fd_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;       // being filled
    std::unique_ptr<char[]> writeBuffer_;  // being written by the writer
    std::future<void> writer_;
    bool failed_ = false;
};

}  // namespace tavrolin::cli
