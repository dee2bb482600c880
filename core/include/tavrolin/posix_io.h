#pragma once
// The system calls that the file code of the core and of tavrolin-cli share:
// an owned descriptor, and reads and writes retried when a signal interrupts
// them.

#include <sys/types.h>

#include <cstddef>

namespace tavrolin {

// Closes its descriptor when it goes; -1 holds none.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    // Closes the descriptor held before.
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const { return fd_; }
    // Hands the descriptor over without closing it.
    int release() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_ = -1;
};

// Up to `size` bytes: the count read (0 at the end), or -1 with errno set.
ssize_t ReadSome(int fd, char* into, std::size_t size);

// Every byte, or false with errno set when the system takes no more.
bool WriteAll(int fd, const char* bytes, std::size_t size);

// The huge pages the system hands out, where it does.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// madvise(`advice`) on the whole pages of `page` bytes inside [data, data +
// size); a range with none, or a refusal, leaves things as they were.
void AdviseWholePages(void* data, std::size_t size, std::size_t page, int advice);

// Asks for huge pages behind the whole 2 MiB pages inside [data, data + size),
// before the buffer is first written: a text of many megabytes is then filled
// with one page fault per 2 MiB instead of one per 4 KiB. Only advice: a
// system without them, or a small buffer, is left as it is.
void AdviseHugePages(void* data, std::size_t size);

// Whether `a` is a regular file and `b` the same file: reading one while
// writing the other would read what is being written.
bool SameRegularFile(int a, int b);

namespace detail {
// The write(2) that WriteAll uses; tests put a failing one in place. nullptr
// restores write(2).
using WriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t size);
void SetWriteFunction(WriteFunction write);
// The pwrite(2) that puts the old bytes of a target written in place back
// (and keeps them), with no copy_file_range then; nullptr restores pwrite(2).
using PositionedWriteFunction = ssize_t (*)(int fd, const void* bytes, std::size_t size, off_t at);
void SetPositionedWriteFunction(PositionedWriteFunction write);
}  // namespace detail

}  // namespace tavrolin
