// The bytes the list holds in memory, and where their breaks end.

#include "tavrolin/text/memory_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tavrolin::toolkit {

// Keeps text in one buffer that only grows, and notes where each LF ends, so that the ascending
// list can be searched for the breaks before an offset.
MemorySource::MemorySource(std::string crlfText) { Append(std::exchange(crlfText, {})); }

// A break that ends exactly at `at` counts: in "a\r\nb", 3 gives 1 and 2 gives 0.
std::size_t MemorySource::BreaksBefore(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(breakEnds_.begin(), breakEnds_.end(), at) - breakEnds_.begin());
}

std::size_t MemorySource::Append(std::string_view crlfBytes) {
    const std::size_t at = bytes_.size();
    bytes_.append(crlfBytes);
    // Taken after the append, which may move the buffer.
    const char* const begin = bytes_.data() + at;
    const char* const end = bytes_.data() + bytes_.size();
    for (const char* p = begin;
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr;) {
        ++p;
        breakEnds_.push_back(static_cast<std::size_t>(p - bytes_.data()));
    }
    return at;
}

}  // namespace tavrolin::toolkit
