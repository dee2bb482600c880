#pragma once
// The check of a loaded file for bytes written over in place: a sample of
// every block of it (its first and last 64 bytes) taken as the index scan
// passes, compared with the file again when the list asks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrolin::toolkit {

class ChangeSampler {
public:
    static constexpr std::size_t kBlock = std::size_t{1} << 20;

    // Samples the file of `size` bytes mapped at `bytes` (nullptr when empty).
    ChangeSampler(const char* bytes, std::uint64_t size);

    // The scan's thread: samples the blocks that end by `upTo`, and with
    // `final` the file's last one, shorter, too. The list's thread sees them
    // from then on.
    void SampleUpTo(std::uint64_t upTo, bool final);
    // The start of the first block sampled, before `limit`, whose sample now
    // differs; `limit` when none does. A block not wholly before `limit`
    // ends the look.
    std::uint64_t FirstChanged(std::uint64_t limit) const;

private:
    const char* bytes_;
    std::atomic<std::uint64_t> size_;  // set again at the end of a file that grew
    std::vector<std::uint64_t> sums_;
    std::size_t sampled_ = 0;                // the scan's own count
    std::atomic<std::size_t> published_{0};  // the count the list reads
};

}  // namespace tavrolin::toolkit
