#pragma once
// Counts the records of a run of bytes into the timeline as they come, a
// stretch at a time: each line that starts with a stamp (LineTime) is a
// record, its level told by the word after the stamp. A line cut between two
// stretches is taken up with the next.

#include <array>
#include <cstddef>
#include <string_view>

#include "tavrolin/text/timeline_counts.h"

namespace tavrolin::toolkit {

class TimelineCounter {
public:
    // The bytes of a line's head that decide it: its stamp, and the level
    // word after it with what may stand before.
    static constexpr std::size_t kHeadBytes = 64;

    explicit TimelineCounter(TimelineCounts& counts) : counts_(&counts) {}
    // Counts into other counts from now on.
    void CountInto(TimelineCounts& counts) { counts_ = &counts; }

    // The next bytes; LF and CR end lines (the empty line between the two of
    // a CR LF holds no stamp, so counts nothing).
    void Feed(std::string_view bytes);
    // The last line, without a break after it, is counted.
    void Finish();
    // The next bytes continue a line already counted (its head whole).
    void ContinueLine() {
        headLength_ = 0;
        state_ = State::Skipping;
    }
    // The next bytes continue the line whose first bytes are `line`, counted
    // as a whole line when it had no break (a file's last line, as loaded,
    // that the file's growth goes on): its count is taken back, and the line
    // counted again once its head is whole.
    void ResumeLine(std::string_view line);

    // The parts, for counting stretches apart (timeline_count_aside.h):
    // counts the record a line's head `head` (at most kHeadBytes) starts, if
    // any, or with `remove` takes it back;
    void CountLine(std::string_view head, bool remove = false);
    // counts the lines of [p, end), the first starting at p, that end there,
    // returning where the last one, with no break in it, starts;
    const char* CountLines(const char* p, const char* end);
    // the first LF or CR of [p, end), or `end`.
    static const char* FindBreak(const char* p, const char* end);

private:
    enum class State { LineStart, Head, Skipping };

    TimelineCounts* counts_;
    State state_ = State::LineStart;
    std::array<char, kHeadBytes> head_{};
    std::size_t headLength_ = 0;
};

}  // namespace tavrolin::toolkit
