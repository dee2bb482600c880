#pragma once
// The bytes of a pipe or a device read on a thread that must stop when told:
// each read waits on the descriptor and on a wake descriptor together, so a
// stream whose writer is silent never keeps a cancel waiting.

#include <cstddef>
#include <string>

#include "tavrolin/byte_source.h"

namespace tavrolin::toolkit {

class PolledSource final : public ByteSource {
public:
    // Reads `fd` until `wake` is readable. `peeked`: bytes already read from
    // `fd`, given out first. Both descriptors stay the caller's.
    PolledSource(int fd, int wake, std::string peeked = {});

    // One read(2) at most. 0 at the end of the stream, after a wake, or
    // after a failed read (Woken() and Error() tell which): the reader of a
    // compressed stream then ends as the stream does.
    std::size_t Read(char* out, std::size_t size) override;
    bool IsLive() const override { return true; }
    bool WouldWait() const override;

    bool Woken() const { return woken_; }
    // The errno of the read that failed; 0 when none did.
    int Error() const { return error_; }

private:
    int fd_;
    int wake_;
    std::string peeked_;
    std::size_t peekedAt_ = 0;
    bool woken_ = false;
    int error_ = 0;
};

}  // namespace tavrolin::toolkit
