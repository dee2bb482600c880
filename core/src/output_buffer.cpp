// Bytes gathered for a descriptor or a replaced target and written by a thread of their own.

#include "tavrolin/output_buffer.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {

[[noreturn]] void ThrowWriteError(int error) { throw EWriteError(std::string(messages::kStreamWrite), error); }

}  // namespace

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), storage_(kBuffers * capacity), buffer_(BufferOf(0)) {}

OutputBuffer::OutputBuffer(OutputFile& file, std::size_t capacity) : OutputBuffer(file.Fd(), capacity) {
    file_ = &file;
}

OutputBuffer::~OutputBuffer() {
    if (!writer_.joinable()) return;
    // Unfinished writes must not outlive their buffers; an error, if any, has
    // no one left to hear it.
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return written_ == handed_; });
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void OutputBuffer::AppendPastEnd(const char* bytes, std::size_t size) {
    HandOver();
    if (size >= capacity_) {
        WaitForWriter(0);
        if (failed_) return;
        WriteHere(bytes, size);
        return;
    }
    std::memcpy(buffer_, bytes, size);
    used_ = size;
}

void OutputBuffer::HandOver() {
    if (failed_) used_ = 0;
    if (used_ == 0) return;
    const std::size_t size = std::exchange(used_, 0);
    if (!StartWriter()) {
        // No thread to spare: write in this thread, only slower.
        WriteHere(buffer_, size);
        return;
    }
    std::size_t next = 0;
    {
        std::lock_guard lock(mutex_);
        sizes_[handed_ % kBuffers] = size;
        next = ++handed_;
    }
    changed_.notify_all();
    // The next buffer must be written out before it is filled again.
    WaitForWriter(kBuffers - 1);
    buffer_ = BufferOf(next);
    // Its pages come in one call on its first use. The first buffer's are
    // left to come on first touch: an OutputBuffer that never fills one (a
    // console that prints a line, or stays unused) maps no more than it uses.
    if (next < kBuffers) PrefaultPages(buffer_, capacity_);
}

bool OutputBuffer::StartWriter() {
    if (writer_.joinable()) return true;
    try {
        writer_ = std::thread([this] { WriteLoop(); });
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

void OutputBuffer::WaitForWriter(std::size_t queued) {
    if (!writer_.joinable()) return;
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this, queued] { return handed_ - written_ <= queued; });
        error = std::exchange(writeError_, nullptr);
    }
    if (error) {
        // The stream is broken: what is still buffered is dropped, not retried.
        failed_ = true;
        used_ = 0;
        std::rethrow_exception(error);
    }
}

void OutputBuffer::WriteLoop() {
    std::unique_lock lock(mutex_);
    bool broken = false;  // a write failed: the buffers after it are dropped
    for (;;) {
        changed_.wait(lock, [this] { return written_ < handed_ || stopping_; });
        if (written_ == handed_) return;  // stopping, nothing left to write
        const char* bytes = BufferOf(written_);
        const std::size_t size = sizes_[written_ % kBuffers];
        lock.unlock();
        std::exception_ptr error;
        if (!broken) {
            try {
                WriteAll(bytes, size);
            } catch (...) {
                error = std::current_exception();
                broken = true;
            }
        }
        lock.lock();
        if (error) writeError_ = error;
        ++written_;
        changed_.notify_all();
    }
}

void OutputBuffer::Flush() {
    HandOver();
    WaitForWriter(0);
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) const {
    if (file_ != nullptr) {
        file_->Write({bytes, size});
        return;
    }
    if (!tavrolin::WriteAll(fd_, bytes, size)) ThrowWriteError(errno);
}

void OutputBuffer::WriteHere(const char* bytes, std::size_t size) {
    try {
        WriteAll(bytes, size);
    } catch (...) {
        failed_ = true;
        throw;
    }
}

}  // namespace tavrolin
