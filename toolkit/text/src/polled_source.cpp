// Reads of a stream that a wake descriptor can interrupt.

#include "tavrolin/text/polled_source.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace tavrolin::toolkit {

// Reads a descriptor, after any bytes already peeked from it, and stops for good once the wake
// descriptor fires or an error comes.
PolledSource::PolledSource(int fd, int wake, std::string peeked) : fd_(fd), wake_(wake), peeked_(std::move(peeked)) {}

// A result of 0 can be the end, a wake or an error; woken_ and error_ tell them apart.
std::size_t PolledSource::Read(char* out, std::size_t size) {
    if (peekedAt_ < peeked_.size()) {
        const std::size_t n = std::min(size, peeked_.size() - peekedAt_);
        std::memcpy(out, peeked_.data() + peekedAt_, n);
        peekedAt_ += n;
        return n;
    }
    while (!woken_ && error_ == 0 && size > 0) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        // The wake is looked at before the data, so a busy stream cannot hold off a stop.
        if (waits[1].revents != 0) {
            woken_ = true;
            break;
        }
        const ssize_t got = read(fd_, out, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR && errno != EAGAIN) error_ = errno;
    }
    return 0;
}

bool PolledSource::WouldWait() const {
    if (peekedAt_ < peeked_.size()) return false;
    pollfd ready{fd_, POLLIN, 0};
    // With a timeout of 0, poll returns 0 only when nothing is ready.
    return poll(&ready, 1, 0) == 0;
}

}  // namespace tavrolin::toolkit
