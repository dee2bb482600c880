// Blocks of an input read ahead on a thread of their own where a read cannot wait for ever.

#include "tavrolin/cli/detail/readahead.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>

#include "tavrolin/fd_source.h"
#include "tavrolin/io_memory.h"

namespace tavrolin::cli {

namespace detail {

inline constexpr std::size_t kFirstReadBytes = std::size_t{64} << 10;

}  // namespace detail

BlockReader::BlockReader(ByteSource& source, std::span<char> area, std::size_t slack)
    : source_(source), area_(area), slack_(slack), stride_(area.size() / kBlocks) {
    if (stride_ <= slack_) throw std::invalid_argument("read area too small");
    if (source_.IsLive()) return;
    try {
        reader_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // No thread to spare: the caller's thread reads, only slower.
    }
}

BlockReader::BlockReader(int fd, std::span<char> area, std::size_t slack)
    : BlockReader(std::make_unique<FdSource>(fd), area, slack) {}

BlockReader::BlockReader(std::unique_ptr<ByteSource> owned, std::span<char> area, std::size_t slack)
    : BlockReader(*owned, area, slack) {
    owned_ = std::move(owned);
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
    return source_.WouldWait();
}

std::span<char> BlockReader::Next() {
    if (!reader_.joinable()) {
        // Read in this thread, always into the first block.
        return {DataOf(0), source_.Read(DataOf(0), DataBytes())};
    }
    std::unique_lock lock(mutex_);
    if (holding_) {
        holding_ = false;
        ++consumed_;
        changed_.notify_all();
    }
    changed_.wait(lock, [this] { return filled_ > consumed_; });
    if (readError_ && filled_ == consumed_ + 1) std::rethrow_exception(readError_);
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
        std::size_t got = 0;
        std::exception_ptr error;
        try {
            got = source_.Read(DataOf(slot), size);
        } catch (...) {
            error = std::current_exception();  // thrown to the caller when it reaches this block
        }
        {
            std::lock_guard lock(mutex_);
            sizes_[slot] = got;
            readError_ = error;
            filled_ = block + 1;
        }
        changed_.notify_all();
        if (got == 0) return;  // the end, or a failure
    }
}

}  // namespace tavrolin::cli
