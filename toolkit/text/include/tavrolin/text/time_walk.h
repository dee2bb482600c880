#pragma once
// A walk over the list's lines by their times that may take long (a seek
// that falls back to reading the whole list, a search for a gap), taken a
// slice at a time so that the window answers in between. Lines that arrive
// at the end meanwhile (a load still indexing, a followed file) are walked
// too; any other change of the text starts the walk over.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

class TimeWalk {
public:
    explicit TimeWalk(const MemoText& text);
    virtual ~TimeWalk() = default;
    TimeWalk(const TimeWalk&) = delete;
    TimeWalk& operator=(const TimeWalk&) = delete;

    // Walks about `bytes` more of the text; true once the walk has ended.
    bool Step(std::size_t bytes);
    bool Ended() const { return ended_; }
    // The line the walk ended on; none when it found none.
    std::optional<LineNumber> Found() const { return found_; }
    // The share of what it may have to read that it has read, 0 to 1.
    virtual double Progress() const = 0;

protected:
    // The walk's next slice; calls Finish when it ends.
    virtual void Walk(std::size_t bytes) = 0;
    // Back to where the walk began, the text having changed under it.
    virtual void Restart() = 0;
    void Finish(std::optional<LineNumber> found) {
        ended_ = true;
        found_ = found;
    }

    const MemoText& text_;

private:
    std::uint64_t version_;
    std::size_t size_;
    bool ended_ = false;
    std::optional<LineNumber> found_;
};

}  // namespace tavrolin::toolkit
