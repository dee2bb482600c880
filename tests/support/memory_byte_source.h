#pragma once
// Bytes in memory as a ByteSource, given out at most `piece` bytes a read, so
// that a reader over it meets every boundary a pipe could make.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "tavrolin/byte_source.h"

namespace tavrolin::testing {

class MemoryByteSource final : public ByteSource {
public:
    explicit MemoryByteSource(std::string_view bytes, std::size_t piece = ~std::size_t{0})
        : bytes_(bytes), piece_(std::max<std::size_t>(piece, 1)) {}
    std::size_t Read(char* out, std::size_t size) override {
        const std::size_t n = std::min({size, piece_, bytes_.size() - at_});
        std::memcpy(out, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t at_ = 0;
};

}  // namespace tavrolin::testing
