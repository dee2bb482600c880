#include "output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "tavrolin/errors.h"

namespace tavrolin::cli {

namespace detail {

[[noreturn]] void ThrowWriteError() { throw EWriteError(std::string(messages::kStreamWrite)); }

}  // namespace detail

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity]) {}

void OutputBuffer::AppendPastEnd(const char* bytes, std::size_t size) {
    Flush();
    if (size >= capacity_) {
        WriteAll(bytes, size);
        return;
    }
    std::memcpy(buffer_.get(), bytes, size);
    used_ = size;
}

void OutputBuffer::Flush() {
    const std::size_t size = used_;
    used_ = 0;
    WriteAll(buffer_.get(), size);
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd_, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            detail::ThrowWriteError();
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

}  // namespace tavrolin::cli
