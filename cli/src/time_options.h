#pragma once
// What the options on time choose: the range of records, how far out of
// order they may be, merging and counting.

#include <cstdint>
#include <optional>

#include "tavrolin/stamp_time.h"

namespace tavrolin::cli {

inline constexpr std::int64_t kDefaultDisorderSeconds = std::int64_t{5} * 60;

struct TimeOptions {
    std::optional<StampTime> since;  // --since: records at or after it
    std::optional<StampTime> until;  // --until: records before it
    std::int64_t disorderSeconds = kDefaultDisorderSeconds;
    bool scan = false;                  // --scan: read every record, never seek
    bool merge = false;                 // --merge
    bool withFilename = false;          // -H
    bool raw = false;                   // --raw: lines as they are
    std::int64_t histogramSeconds = 0;  // --histogram: the interval; 0 for none

    bool Cuts() const { return since.has_value() || until.has_value(); }
    // Whether the run needs records at all, or is the plain batch.
    bool Any() const { return Cuts() || merge || histogramSeconds > 0 || withFilename || raw || scan; }
};

}  // namespace tavrolin::cli
