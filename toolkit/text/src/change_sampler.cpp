// The samples of a loaded file's blocks, and their comparison with the file.

#include "tavrolin/text/change_sampler.h"

#include <algorithm>

namespace tavrolin::toolkit {
namespace {

// A sample of a block, to tell a block written over: its first and last 64 bytes.
std::uint64_t SampleSum(const char* data, std::size_t size) {
    std::uint64_t sum = 0xcbf29ce484222325ULL;
    const auto add = [&](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) sum = (sum ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ULL;
    };
    const std::size_t n = std::min<std::size_t>(size, 64);
    add(data, n);
    add(data + size - n, n);
    return sum;
}

}  // namespace

ChangeSampler::ChangeSampler(const char* bytes, std::uint64_t size)
    : bytes_(bytes), size_(size), sums_(static_cast<std::size_t>(size / kBlock + 1)) {}

void ChangeSampler::SampleUpTo(std::uint64_t upTo, bool final) {
    for (; (sampled_ + 1) * kBlock <= upTo; ++sampled_) sums_[sampled_] = SampleSum(bytes_ + sampled_ * kBlock, kBlock);
    if (final) size_.store(upTo);  // a file that grew while scanned ends here
    if (final && sampled_ * kBlock < upTo) {
        sums_[sampled_] = SampleSum(bytes_ + sampled_ * kBlock, static_cast<std::size_t>(upTo - sampled_ * kBlock));
        ++sampled_;
    }
    published_.store(sampled_, std::memory_order_release);
}

std::uint64_t ChangeSampler::FirstChanged(std::uint64_t limit) const {
    const std::size_t sums = published_.load(std::memory_order_acquire);
    for (std::size_t b = 0; b < sums && b * kBlock < limit; ++b) {
        const std::size_t from = b * kBlock;
        const std::size_t length = std::min<std::size_t>(kBlock, size_.load() - from);
        if (from + length > limit) break;  // not wholly there any more: cut above
        if (SampleSum(bytes_ + from, length) != sums_[b]) return from;
    }
    return limit;
}

}  // namespace tavrolin::toolkit
