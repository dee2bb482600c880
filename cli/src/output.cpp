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
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity]), writeBuffer_(new char[capacity]) {}

OutputBuffer::~OutputBuffer() {
    // An unfinished write must not outlive its buffer; its error, if any, has
    // no one left to hear it.
    if (writer_.valid()) writer_.wait();
}

void OutputBuffer::AppendPastEnd(const char* bytes, std::size_t size) {
    HandOver();
    if (size >= capacity_) {
        WaitForWriter();
        if (failed_) return;
        try {
            WriteAll(bytes, size);
        } catch (...) {
            failed_ = true;
            throw;
        }
        return;
    }
    std::memcpy(buffer_.get(), bytes, size);
    used_ = size;
}

void OutputBuffer::HandOver() {
    WaitForWriter();
    if (failed_) used_ = 0;
    if (used_ == 0) return;
    std::swap(buffer_, writeBuffer_);
    writer_ = std::async(std::launch::async,
                         [this, bytes = writeBuffer_.get(), size = used_] { WriteAll(bytes, size); });
    used_ = 0;
}

void OutputBuffer::WaitForWriter() {
    if (!writer_.valid()) return;
    try {
        writer_.get();
    } catch (...) {
        // The stream is broken: what is still buffered is dropped, not retried.
        failed_ = true;
        used_ = 0;
        throw;
    }
}

void OutputBuffer::Flush() {
    HandOver();
    WaitForWriter();
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) const {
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
