#pragma once
// What the go-to bar needs of the list it moves in: going to a time, a line
// or past a gap, the times around the cursor, and the bar shown and hidden.
// The memo is one (go_to_target.cpp).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "tavrolin/stamp_time.h"
#include "tavrolin/text/record_times.h"

namespace tavrolin::toolkit {

// What a move by time came to.
struct TGoToOutcome {
    // The line the cursor went to, from 0; none when no record was found and
    // the cursor went to the end.
    std::optional<std::size_t> line;
    std::optional<StampTime> time;      // the time of that line's record
    std::optional<StampTime> gapStart;  // a move past a gap: the stamp before it
    bool readFromStart = false;         // records out of order beyond the window: the whole list was read
    bool stillIndexing = false;         // the list was still being indexed: only the lines indexed were read
    std::size_t lineCount = 0;          // the list's lines
};

// The cursor line's record and the stamped line before that record.
struct TCursorTimes {
    std::optional<StampedLine> record;
    std::optional<StampedLine> previous;
};

class TGoToTarget {
public:
    // Puts the cursor at the start of the first record at or after `time`
    // (TimeSeek), or at the end when there is none, and scrolls it into
    // view; `done` is called with where it went, at once or, when the list
    // must be read a slice at a time, later (not at all when cancelled).
    virtual void GoToTime(StampTime time, std::function<void(const TGoToOutcome&)> done) = 0;
    // The cursor to the start of line `line` (from 1), or of the last line.
    virtual TGoToOutcome GoToLine(std::size_t line) = 0;
    // The cursor to the next (or previous) record that follows a gap of at
    // least `seconds` (GapSeek); it stays when there is none.
    virtual void GoToGap(std::int64_t seconds, bool backward, std::function<void(const TGoToOutcome&)> done) = 0;
    virtual TCursorTimes CursorTimes() const = 0;
    virtual void OpenGoToBar() = 0;
    // Also cancels a walk still going on, leaving the cursor.
    virtual void CloseGoToBar() = 0;

protected:
    ~TGoToTarget() = default;
};

}  // namespace tavrolin::toolkit
