#pragma once
// The source of the bytes the list holds in memory: what was typed, pasted,
// dropped or set whole.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

// Bytes held in memory, CR LF breaks already. Only ever grows, so that
// pieces of it stay valid.
class MemorySource final : public TextSource {
public:
    MemorySource() = default;
    explicit MemorySource(std::string crlfText);

    std::size_t Size() const override { return bytes_.size(); }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override { return breakEnds_[k]; }
    Segment SegmentAt(std::size_t) const override { return {0, bytes_.size(), bytes_.data(), {}}; }
    std::size_t MemoryBytes() const override { return bytes_.capacity() + breakEnds_.capacity() * sizeof(std::size_t); }
    bool ConcurrentReads() const override { return true; }

    // Appends and returns where the new bytes start.
    std::size_t Append(std::string_view crlfBytes);

private:
    std::string bytes_;
    std::vector<std::size_t> breakEnds_;
};

}  // namespace tavrolin::toolkit
