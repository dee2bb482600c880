#pragma once
// The bytes of a file descriptor as they are: the plain reader of a file, a
// pipe or a terminal.

#include <cstddef>
#include <string>

#include "tavrolin/byte_source.h"

namespace tavrolin {

class FdSource final : public ByteSource {
public:
    // `peeked`: bytes already read from `fd` (a pipe's, which cannot be read
    // again), given out before the descriptor's. The descriptor stays the
    // caller's.
    explicit FdSource(int fd, std::string peeked = {});

    // One read(2) at most; a failure throws EStreamError with its errno.
    std::size_t Read(char* out, std::size_t size) override;
    bool IsLive() const override { return live_; }
    bool WouldWait() const override;

private:
    int fd_;
    bool live_;
    std::string peeked_;
    std::size_t peekedAt_ = 0;  // of peeked_, bytes given out
};

}  // namespace tavrolin
