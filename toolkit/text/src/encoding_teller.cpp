// The check of a whole file as GB18030, stretch by stretch, in parts on
// threads of their own.

#include "tavrolin/text/encoding_teller.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace tavrolin::toolkit {
namespace {

// The bytes checked at a time, and the parts checked at once at most: the
// check of a pair by its bit runs at about 2 GB/s a core, so that four parts
// took as long as the scan itself.
constexpr std::size_t kStretch = std::size_t{4} << 20;
constexpr unsigned kParts = 8;

// Where to cut [from, to) near `at`: after an LF, which never belongs to a
// GB18030 character; `to` when there is none before it, `from` when `at` is
// not past it (an earlier part found no LF and took the rest).
std::size_t CutAfterLf(const char* bytes, std::size_t from, std::size_t at, std::size_t to) {
    if (at >= to) return to;
    if (at <= from) return from;
    const void* lf = memrchr(bytes + from, '\n', at - from);
    return lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1 : to;
}

}  // namespace

void EncodingTeller::Tell(const char* bytes, std::size_t size, const std::atomic<bool>& stop) {
    std::atomic<bool> invalid{false};
    const auto check = [&](std::size_t from, std::size_t to) {
        while (from < to && !invalid.load(std::memory_order_relaxed) && !stop.load(std::memory_order_relaxed)) {
            const std::size_t next = CutAfterLf(bytes, from, std::min(to, from + kStretch), to);
            if (!IsValidGb18030(std::string_view(bytes + from, next - from))) invalid.store(true);
            from = next;
        }
    };
    // Parts of at least a few stretches each, cut after an LF.
    const unsigned parts = std::clamp<unsigned>(std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                                      size / (2 * kStretch)),
                                                1, kParts);
    std::vector<std::size_t> cuts{0};
    for (unsigned part = 1; part < parts; ++part)
        cuts.push_back(std::max(cuts.back(), CutAfterLf(bytes, cuts.back(), size / parts * part, size)));
    cuts.push_back(size);
    std::vector<std::thread> others;
    for (unsigned part = 1; part < parts; ++part) others.emplace_back(check, cuts[part], cuts[part + 1]);
    check(cuts[0], cuts[1]);
    for (std::thread& other : others) other.join();
    gb18030_.store(!invalid.load() && !stop.load());
}

}  // namespace tavrolin::toolkit
