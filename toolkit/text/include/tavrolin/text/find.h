#pragma once
// Finding a needle in the list's bytes: no decoding, and one pass of a
// skip-ahead search, so that a list of millions of lines is searched at once.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace tavrolin::toolkit {

struct FindHit {
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t at = kNone;  // the match's first byte, kNone when there is none
    bool wrapped = false;    // found only after going round past the text's end (or start)

    bool Found() const { return at != kNone; }
};

// Whether a match starting at `at` counts (for the memo: whether it starts and
// ends on character boundaries); unset, every match counts.
using FindAccept = std::function<bool(std::size_t at)>;

// Without `matchCase`, ASCII letters match either case; other bytes match
// only themselves. An empty needle matches nowhere.
//
// The first match that starts at or after `from`; failing that, the first in
// the whole text, marked wrapped.
FindHit FindForward(std::string_view text, std::string_view needle, std::size_t from, bool matchCase,
                    const FindAccept& accept = {});
// The last match that starts before `before`; failing that, the last in the
// whole text, marked wrapped.
FindHit FindBackward(std::string_view text, std::string_view needle, std::size_t before, bool matchCase,
                     const FindAccept& accept = {});

// A needle prepared once for many searches (a filter tries it on every line).
class PreparedNeedle {
public:
    PreparedNeedle(std::string_view needle, bool matchCase);
    ~PreparedNeedle();
    PreparedNeedle(const PreparedNeedle&) = delete;
    PreparedNeedle& operator=(const PreparedNeedle&) = delete;
    // The first match's place in `text`, FindHit::kNone when there is none.
    std::size_t FirstIn(std::string_view text) const;

private:
    struct Prepared;
    std::unique_ptr<Prepared> prepared_;
};

class MemoText;

// The same over the list's text, read a window at a time.
FindHit FindForward(const MemoText& text, std::string_view needle, std::size_t from, bool matchCase,
                    const FindAccept& accept = {});
FindHit FindBackward(const MemoText& text, std::string_view needle, std::size_t before, bool matchCase,
                     const FindAccept& accept = {});

// FindForward or FindBackward over the list's text taken a slice at a time,
// so that the event loop runs between slices. A text that changes ends it
// with no match.
class FindRun {
public:
    FindRun(const MemoText& text, std::string_view needle, std::size_t at, bool backward, bool matchCase,
            FindAccept accept = {});
    ~FindRun();
    FindRun(const FindRun&) = delete;
    FindRun& operator=(const FindRun&) = delete;

    // Searches about `bytes` more; true once the search has ended (Hit).
    bool Step(std::size_t bytes);
    bool Ended() const;
    FindHit Hit() const;
    // The share of the text searched, 0 to 1.
    double Progress() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tavrolin::toolkit
