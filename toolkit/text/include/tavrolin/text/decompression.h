#pragma once
// The decompression of a compressed log for the list: its bytes decompressed
// on a thread of its own into a private temporary file, which the list's file
// source maps and indexes while it grows.

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "tavrolin/compression.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/text/growing_file.h"

namespace tavrolin::toolkit {

class Decompression final : public GrowingFile {
public:
    // How the decompression ended.
    enum class Outcome {
        Running,
        Done,      // the whole input, every member of it
        Stopped,   // Stop
        Corrupt,   // corrupt or cut data, or a failed read of the input: Error() says which
        DiskFull,  // the temporary file's folder took no more (or the size a process may write)
        TooLarge,  // more than kMaxBytes
    };

    // Starts decompressing `input` (the file `name`, from its first byte, in
    // `format`) into a temporary file made in `folder` with no name (or
    // removed at once where the folder's file system cannot make one so):
    // nothing of it stays once the last descriptor of it is closed, even
    // after a crash. Throws EFCreateError when no such file can be made.
    // Past the input's end, while a process holds it open for writing, more
    // is waited for (AppendedFileSource): a file still being written is
    // decompressed to the end its writer gives it.
    Decompression(UniqueFd input, Compression format, std::string name, std::string folder);
    // Stops the decompression.
    ~Decompression() override;
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    // $TMPDIR, or /tmp when it is not set.
    static std::string TemporaryFolder();
    // A descriptor of the temporary file of its own.
    UniqueFd Reopen() const;
    // Stops decompressing and waits for the thread: what was written stays.
    void Stop();
    bool Running() const { return outcome_.load(std::memory_order_acquire) == Outcome::Running; }
    Outcome Result() const { return outcome_.load(std::memory_order_acquire); }
    // Once ended Corrupt: the reader's message, as tavrolin-cli gives it.
    const std::string& Error() const { return error_; }
    // Once ended DiskFull: the errno of the write that failed.
    int SystemError() const { return systemError_; }
    // How many bytes the whole decompressed file takes, as told when the
    // folder filled: the size an xz index or zstd frame headers write
    // down, else about it (Estimate). While running, by the ratio so far.
    std::uint64_t NeededBytes() const;
    // About the size of the whole decompressed, of which `decoded` bytes
    // were decompressed from `read` of the input's `inputSize`: at the ratio
    // so far. `gzipResidue` (negative: none) is the size a gzip file's last
    // four bytes give, modulo 4 GiB: of a file of one member its size, then
    // taken as the nearest to the ratio's of the sizes it can stand for,
    // unless they disagree by more than a factor of two (the file holds more
    // than one member, the last one's size written there).
    static std::uint64_t Estimate(std::uint64_t decoded, std::uint64_t read, std::uint64_t inputSize,
                                  long long gzipResidue);
    const std::string& Name() const { return name_; }
    const std::string& Folder() const { return folder_; }
    Compression Format() const { return format_; }

    std::uint64_t Written(std::uint64_t known, bool wait, const std::atomic<bool>& stop, bool& ended) const override;
    std::uint64_t Written() const { return written_.load(std::memory_order_acquire); }
    std::uint64_t Reserve() const override { return reserve_; }
    // Share of the input read.
    double Progress() const override;

    // The most decompressed bytes the list takes from one file: its index
    // is made for a file of this size at most.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t{64} << 30;
    // The bytes decompressed before each write: the first screen waits for
    // the first, smaller one.
    static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
    static constexpr std::size_t kBlock = std::size_t{1} << 20;
    // Lets a test fill the disk: the temporary file takes at most this many
    // bytes, a write past them failing with ENOSPC (0: as the disk allows).
    static void SetSpaceForTests(std::uint64_t bytes);

private:
    void Run();
    // Writes `size` bytes at the end of the file; false, with outcome and
    // errno kept, when the file takes not all of them.
    bool Write(const char* bytes, std::size_t size);
    void End(Outcome outcome);

    UniqueFd input_;
    Compression format_;
    std::string name_;
    std::string folder_;
    UniqueFd file_;
    // The size needed (NeededBytes), known as the input is still open.
    std::uint64_t SizeNeeded() const;

    std::uint64_t openedSize_ = 0;
    std::atomic<std::uint64_t> inputSize_{0};  // as it is now: a writer may still be adding to it
    std::atomic<std::uint64_t> members_{0};    // ended whole
    std::uint64_t needed_ = 0;                 // once ended DiskFull or TooLarge
    std::uint64_t reserve_ = 0;
    // What a write past the reserve fails with: ENOSPC (the room there
    // was), EFBIG (the size a process may write), E2BIG (kMaxBytes).
    int full_ = E2BIG;
    std::string error_;
    int systemError_ = 0;
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> decoded_{0};  // written and decoded to be written: of the input read_
    std::atomic<Outcome> outcome_{Outcome::Running};
    std::atomic<bool> stop_{false};
    mutable std::mutex lock_;
    mutable std::condition_variable grew_;
    std::thread thread_;
};

}  // namespace tavrolin::toolkit
