#pragma once
// Going to a time: the first record of the list at or after a time, found as
// tavrolin-cli's --since finds where to start. The lines are bisected by
// number to a record earlier than the time by more than the disorder window
// (kListDisorderSeconds), then walked forward to the first record at or
// after the time. Every record before the one bisected to is earlier than
// the time, as long as no record comes more than the window after a later
// one; a walk that meets such disorder reads the whole list from its start
// instead, so that the answer is the first record in the list at or after
// the time, as --scan gives it. So does a bisection whose probes are out of
// order by more than the window. Disorder that neither the probes nor the
// walk meet (records before the walk's start that are later than the time)
// is not seen, as tavrolin-cli does not see it without --scan.
//
// It works on the lines there are when it runs: while a file is still being
// indexed, on the lines indexed so far, going on into lines that arrive meanwhile.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/forward_lines.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/text/record_times.h"
#include "tavrolin/text/time_walk.h"

namespace tavrolin::toolkit {

class TimeSeek final : public TimeWalk {
public:
    TimeSeek(const MemoText& text, StampTime target, std::int64_t disorderSeconds = kListDisorderSeconds);

    // Found(): the first line of the record found, none when no record of
    // the lines walked is at or after the target.
    // Whether the probes or the walk met more disorder than the window
    // allows, and so the list was read from its start.
    bool ReadFromStart() const { return readFromStart_; }
    // The line the bisection let the walk start at (0 before the first step).
    LineNumber WalkStart() const { return LineNumber(walkStart_); }
    double Progress() const override;

private:
    void Walk(std::size_t bytes) override;
    void Restart() override;
    // A stamped line earlier than the target less the window, late in the
    // list; line 0 when the bisection finds none, or finds its probes out of
    // order by more than the window (ReadFromStart).
    std::size_t Bisect();
    // The first stamped line in [from, to), within a stretch of the text.
    std::optional<StampedLine> Probe(std::size_t from, std::size_t to) const;

    StampTime target_;
    std::int64_t disorder_;
    std::optional<ForwardLines> lines_;
    std::optional<StampTime> latest_;  // the latest time walked over
    std::size_t walkStart_ = 0;
    bool readFromStart_ = false;
};

}  // namespace tavrolin::toolkit
