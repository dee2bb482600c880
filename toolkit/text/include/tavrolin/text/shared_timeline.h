#pragma once
// A list's timeline counts as two threads share them: the indexing worker
// (or the window's thread, for lines that arrive) counts into them under the
// lock, and the strip reads them under it.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "tavrolin/text/timeline_counts.h"

namespace tavrolin::toolkit {

struct SharedTimeline {
    mutable std::mutex lock;
    TimelineCounts counts;                  // under lock
    std::atomic<std::uint64_t> version{0};  // grows after each change, for a reader to tell there is news

    void Changed() { version.fetch_add(1, std::memory_order_release); }
};

}  // namespace tavrolin::toolkit
