/*
 * Fills one buffer while a lazily started thread writes the other, swapping the two whenever the
 * filling one is handed over. Every hand-over first waits for the previous write, so one write at
 * most is in flight and bytes leave in order. The mutex guards the write request, its end and its
 * error; the fill buffer, its count and the failed flag belong to the calling thread. Destruction
 * does not flush: bytes not handed over are dropped.
 */
#include "output.h"

#include <cerrno>
#include <cstring>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::cli {

namespace detail {

[[noreturn]] void ThrowWriteError() { throw EWriteError(std::string(messages::kStreamWrite)); }

}  // namespace detail

OutputBuffer::OutputBuffer(int fd, std::size_t capacity)
    : fd_(fd), capacity_(capacity), buffer_(new char[capacity]), writeBuffer_(new char[capacity]) {}

OutputBuffer::~OutputBuffer() {
    if (!writer_.joinable()) return;
    // An unfinished write must not outlive its buffer; its error, if any, has
    // no one left to hear it.
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !writing_; });
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
}

void OutputBuffer::AppendPastEnd(const char* bytes, std::size_t size) {
    HandOver();
    // With capacity 100 and 60 bytes held, 50 more wait in the emptied buffer, while 100 more are
    // written directly, once the 60 are out.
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
    // No lock is needed: the writer leaves writeBuffer_ alone until writing_ is set.
    std::swap(buffer_, writeBuffer_);
    const std::size_t size = std::exchange(used_, 0);
    if (!StartWriter()) {
        // No thread to spare: write in this thread, only slower.
        try {
            WriteAll(writeBuffer_.get(), size);
        } catch (...) {
            failed_ = true;
            throw;
        }
        return;
    }
    {
        std::lock_guard lock(mutex_);
        toWrite_ = size;
        writing_ = true;
    }
    changed_.notify_all();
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

void OutputBuffer::WaitForWriter() {
    if (!writer_.joinable()) return;
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !writing_; });
        // Taking the error out makes it surface once; later calls see only failed_.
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
    for (;;) {
        // The condition is tested before sleeping, so a request made before this thread got here
        // is not missed.
        changed_.wait(lock, [this] { return writing_ || stopping_; });
        if (!writing_) return;  // stopping, nothing left to write
        const char* bytes = writeBuffer_.get();
        const std::size_t size = toWrite_;
        lock.unlock();
        std::exception_ptr error;
        try {
            WriteAll(bytes, size);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        writeError_ = error;
        writing_ = false;
        changed_.notify_all();
    }
}

void OutputBuffer::Flush() {
    // HandOver waits for the previous write only; the second wait covers the one it has just
    // started.
    HandOver();
    WaitForWriter();
}

void OutputBuffer::WriteAll(const char* bytes, std::size_t size) const {
    if (!tavrolin::WriteAll(fd_, bytes, size)) detail::ThrowWriteError();
}

}  // namespace tavrolin::cli
