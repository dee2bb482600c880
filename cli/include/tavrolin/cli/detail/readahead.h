#pragma once
// Input read in blocks, ahead of the code that converts them.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

#include "tavrolin/byte_source.h"

namespace tavrolin::cli {

// Reads a source to its end in blocks carved out of a caller's area. A
// source that cannot wait for ever (a regular file, plain or decompressed)
// is read by a thread of its own up to kBlocks - 1 blocks ahead, so that
// reading (and decompressing) and the caller's work overlap on two cores.
// Other inputs (pipes, terminals) are read in the caller's thread: a read
// there may block for ever, and the reader thread could then never be joined.
class BlockReader {
public:
    static constexpr std::size_t kBlocks = 3;

    // `area` holds kBlocks blocks; each keeps `slack` writable bytes in front
    // of its data, for the caller to put bytes carried over from the block
    // before. `area` must leave at least one data byte per block. `source`
    // must outlive the reader.
    BlockReader(ByteSource& source, std::span<char> area, std::size_t slack);
    // The descriptor's bytes as they are (FdSource).
    BlockReader(int fd, std::span<char> area, std::size_t slack);
    ~BlockReader();
    BlockReader(const BlockReader&) = delete;
    BlockReader& operator=(const BlockReader&) = delete;

    // True when the input is not a regular file and has no bytes ready: the
    // next Next() may wait for its writer.
    bool WouldWait() const;

    // The next block's bytes; empty at the end of the input. Valid until the
    // next call, which hands the block back. A failed read throws what the
    // source threw (EStreamError with the system's errno, EDecompressError)
    // once the blocks read before it have been returned.
    std::span<char> Next();

private:
    BlockReader(std::unique_ptr<ByteSource> owned, std::span<char> area, std::size_t slack);
    char* DataOf(std::size_t block) const { return area_.data() + block * stride_ + slack_; }
    std::size_t DataBytes() const { return stride_ - slack_; }
    void ReadAhead();

    std::unique_ptr<ByteSource> owned_;  // the FdSource of a descriptor given
    ByteSource& source_;
    std::span<char> area_;
    std::size_t slack_;
    std::size_t stride_;

    // Blocks are numbered in reading order; block n lives in slot n % kBlocks.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t filled_ = 0;    // blocks the reader has finished
    std::size_t consumed_ = 0;  // blocks handed back by the caller
    std::size_t sizes_[kBlocks] = {};
    std::exception_ptr readError_;  // when the last filled block is a failed read
    bool holding_ = false;          // the caller holds block consumed_
    bool stopping_ = false;
    std::thread reader_;
};

}  // namespace tavrolin::cli
