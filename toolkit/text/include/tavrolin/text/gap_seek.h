#pragma once
// The next (or previous) record of the list that follows a gap: a stamped
// line whose time is at least a duration after the stamped line before it.
// A quiet stretch of a log, a service that stopped, shows so.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/backward_lines.h"
#include "tavrolin/text/forward_lines.h"
#include "tavrolin/text/record_times.h"
#include "tavrolin/text/time_walk.h"

namespace tavrolin::toolkit {

class GapSeek final : public TimeWalk {
public:
    // From line `from`: forward, the first such record after it; backward,
    // the last one before it (the start of the record `from` continues,
    // when that one follows a gap).
    GapSeek(const MemoText& text, LineNumber from, std::int64_t gapSeconds, bool backward);

    // Found(): the stamped line after the gap. The stamp before the gap:
    std::optional<StampTime> GapStart() const { return gapStart_; }
    double Progress() const override;

private:
    void Walk(std::size_t bytes) override;
    void Restart() override;
    void WalkForward(std::size_t bytes);
    void WalkBackward(std::size_t bytes);

    std::size_t from_;
    std::int64_t gap_;
    bool backward_;
    // Forward: the lines after `from` and the time of the stamped line last read.
    std::optional<ForwardLines> lines_;
    std::optional<StampTime> previous_;
    // Backward: the lines before `from`, and the stamped line read last (after them).
    std::optional<BackwardLines> back_;
    std::optional<StampedLine> later_;
    std::optional<StampTime> gapStart_;
};

}  // namespace tavrolin::toolkit
