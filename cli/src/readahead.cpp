#include "tavrolin/cli/detail/readahead.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/io_memory.h"
#include "tavrolin/errors.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::cli {

namespace detail {

inline constexpr std::string_view kReadError = "Stream read error";
inline constexpr std::size_t kFirstReadBytes = std::size_t{64} << 10;

struct ReadResult {
    std::size_t size = 0;
    int error = 0;  // errno of a failed read
};

ReadResult ReadOnce(int fd, char* into, std::size_t size) {
    const ssize_t got = ReadSome(fd, into, size);
    if (got < 0) return {0, errno != 0 ? errno : EIO};
    return {static_cast<std::size_t>(got), 0};
}

bool IsRegularFile(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

[[noreturn]] void ThrowReadError(int error) { throw EStreamError(std::string(kReadError), error); }

}  // namespace detail

BlockReader::BlockReader(int fd, std::span<char> area, std::size_t slack)
    : fd_(fd), area_(area), slack_(slack), stride_(area.size() / kBlocks) {
    if (stride_ <= slack_) throw std::invalid_argument("read area too small");
    if (!detail::IsRegularFile(fd_)) return;
    try {
        reader_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // No thread to spare: the caller's thread reads, only slower.
    }
}

BlockReader::~BlockReader() {
    if (!reader_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    reader_.join();
}

bool BlockReader::WouldWait() const {
    if (reader_.joinable()) return false;  // a regular file
    pollfd ready{fd_, POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
}

std::span<char> BlockReader::Next() {
    if (!reader_.joinable()) {
        // Read in this thread, always into the first block.
        const detail::ReadResult got = detail::ReadOnce(fd_, DataOf(0), DataBytes());
        if (got.error != 0) detail::ThrowReadError(got.error);
        return {DataOf(0), got.size};
    }
    std::unique_lock lock(mutex_);
    if (holding_) {
        holding_ = false;
        ++consumed_;
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return filled_ > consumed_; });
    if (readError_ != 0 && filled_ == consumed_ + 1) detail::ThrowReadError(readError_);
    holding_ = true;
    const std::size_t slot = consumed_ % kBlocks;
    return {DataOf(slot), sizes_[slot]};
}

void BlockReader::ReadAhead() {
    for (std::size_t block = 0;; ++block) {
        {
            std::unique_lock lock(mutex_);
            // Block n reuses the slot of block n - kBlocks: wait until it is back.
            changed_.wait(lock, [&] { return stopping_ || block < consumed_ + kBlocks; });
            if (stopping_) return;
        }
        const std::size_t slot = block % kBlocks;
        if (block < kBlocks) PrefaultPages(DataOf(slot), DataBytes());  // before its first read
        // The first read is short, so that the caller starts converting early
        // instead of waiting for a whole block.
        const std::size_t size = block == 0 ? std::min(DataBytes(), detail::kFirstReadBytes) : DataBytes();
        const detail::ReadResult got = detail::ReadOnce(fd_, DataOf(slot), size);
        {
            std::lock_guard lock(mutex_);
            sizes_[slot] = got.size;
            readError_ = got.error;
            filled_ = block + 1;
        }
        changed_.notify_all();
        if (got.size == 0) return;  // the end, or a failure
    }
}

}  // namespace tavrolin::cli
