#pragma once
// Where tavrolin-cli writes: a buffered file descriptor, and a file that
// replaces its target only once everything has been written.

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace tavrolin::cli {

// Buffers bytes for a file descriptor it does not own. A failed write throws
// EWriteError "Stream write error"; nothing more is written after that.
class OutputBuffer {
public:
    OutputBuffer(int fd, std::size_t capacity);

    void Append(const char* bytes, std::size_t size) {
        if (size <= capacity_ - used_) {
            std::memcpy(buffer_.get() + used_, bytes, size);
            used_ += size;
        } else {
            AppendPastEnd(bytes, size);
        }
    }
    void Append(std::string_view bytes) { Append(bytes.data(), bytes.size()); }
    void Flush();

private:
    void AppendPastEnd(const char* bytes, std::size_t size);
    void WriteAll(const char* bytes, std::size_t size);

    int fd_;
    std::size_t capacity_;
    std::size_t used_ = 0;
    std::unique_ptr<char[]> buffer_;
};

}  // namespace tavrolin::cli
