#pragma once
// The text behind the memo: one byte string whose line breaks are all CR LF,
// the start of every piece between breaks, the encoding its characters are
// read in, and the undo history. The view
// draws from it and edits go through it, so the bytes the list hands out are
// the bytes on screen, with no second copy and no decoding of the whole text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/toolkit/encoding.h"

namespace tavrolin::toolkit {

// How an edit may join the one before it in the undo history.
enum class TEditKind {
    Typing,     // adjacent typed text joins into one step
    Erasing,    // adjacent Backspace or Delete presses join into one step
    Separate,   // paste, cut, a replacement: a step of its own
};

class MemoText {
public:
    MemoText() = default;

    const std::string& Bytes() const { return text_; }
    std::size_t Size() const { return text_.size(); }
    // Goes up on every change, so that views can tell a stale cache.
    std::uint64_t Version() const { return version_; }
    // Names the text's place in its history: an undo or redo that comes back
    // to a state gives that state's name again, any other change a new one.
    // So "changed since saved" survives Ctrl+Z back to the saved text.
    std::uint64_t StateId() const { return undo_.empty() ? baseState_ : undo_.back().state; }

    // Pieces are what lies between line breaks; there is always at least one,
    // and the last is empty when the text is empty or ends with a break.
    std::size_t PieceCount() const { return starts_.size(); }
    std::size_t PieceStart(std::size_t piece) const { return starts_[piece]; }
    // End of the piece's own bytes, before its CR LF.
    std::size_t PieceEnd(std::size_t piece) const;
    // The piece that holds the byte offset `at` (0 <= at <= Size()).
    std::size_t PieceOf(std::size_t at) const;
    std::string_view Piece(std::size_t piece) const;

    // The list's lines: the pieces, less a final empty one.
    std::size_t LineCount() const;

    // How the bytes are read. Changing it changes no byte and no step of the
    // history; offsets that were boundaries may then fall inside characters.
    TextEncoding Encoding() const { return encoding_; }
    void SetEncoding(TextEncoding encoding);

    // Character steps. A character of the encoding is one, CR LF is one, and
    // every other byte is one on its own. `at` must be a boundary.
    std::size_t NextBoundary(std::size_t at) const;
    std::size_t PreviousBoundary(std::size_t at) const;
    // The boundary at or before any offset up to Size().
    std::size_t BoundaryAtOrBefore(std::size_t at) const;
    // Word steps, as Ctrl+Right and Ctrl+Left move: over any blanks and
    // punctuation, then over the word (letters, digits, '_', non-ASCII).
    std::size_t NextWordEnd(std::size_t at) const;
    std::size_t PreviousWordStart(std::size_t at) const;
    // The word (or run of other characters) around `at`, for a double click.
    std::pair<std::size_t, std::size_t> WordAround(std::size_t at) const;

    // The whole text replaced by `crlfText`, whose breaks must all be CR LF.
    // With `undoable`, the replacement is one more step of the history (a
    // batch, a clear); otherwise the history starts anew (a load).
    void Assign(std::string crlfText, bool undoable);
    // Bytes [at, at + length) replaced by `crlfBytes` (breaks all CR LF;
    // both ends of the range on boundaries). Returns the end of the new bytes.
    std::size_t Replace(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind);
    // Ends the joining of typed or erased text, as a cursor move does.
    void CloseStep() { joinable_ = false; }

    // The latest change of the bytes: [at, at + removed) became
    // [at, at + inserted). A whole replacement has at 0 and removed the old size.
    struct Change {
        std::size_t at = 0;
        std::size_t removed = 0;
        std::size_t inserted = 0;
    };
    const Change& LastChange() const { return lastChange_; }

    // The bytes the history may hold: the larger of kMinHistoryBytes and twice
    // the text. The oldest steps are dropped first to stay within it.
    static constexpr std::size_t kMinHistoryBytes = std::size_t{512} << 20;
    std::size_t HistoryBudget() const;
    // For tests: a budget of `bytes` instead (0: the one above).
    void SetHistoryBudgetForTesting(std::size_t bytes) { budgetOverride_ = bytes; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    // Each returns where the cursor goes: before the undone step, after the
    // redone one.
    std::size_t Undo();
    std::size_t Redo();

private:
    struct Step {
        std::size_t at = 0;
        std::string removed;           // the bytes the step took out
        std::size_t insertedLength = 0;  // how many bytes it put in at `at`
        TEditKind kind = TEditKind::Separate;
        std::uint64_t state = 0;  // StateId of the text with this step done
    };

    // Applies the last step of `from` and keeps its opposite on `to`.
    std::size_t TakeStep(std::vector<Step>& from, std::vector<Step>& to);
    // Does the byte work of a step and returns the bytes it took out.
    std::string Apply(std::size_t at, std::size_t length, std::string bytes);
    void SpliceStarts(std::size_t at, std::size_t length, std::string_view bytes);
    bool JoinsLast(std::size_t at, std::size_t length, std::string_view bytes, TEditKind kind) const;
    // Drops the oldest undo steps while the history holds more than its
    // budget; called after a change, which leaves nothing to redo.
    void KeepWithinBudget();

    // A boundary at or before `at`, found without reading before it: the
    // characters from there lead to every boundary up to `at`.
    std::size_t SyncPoint(std::size_t at) const;
    // The last boundary before `limit`, or with `inclusive` at or before it,
    // walked to from SyncPoint.
    std::size_t WalkBack(std::size_t limit, bool inclusive) const;

    std::string text_;
    std::vector<std::size_t> starts_{0};
    TextEncoding encoding_ = TextEncoding::Utf8;
    // Of a GB18030 text, boundaries that walks back passed, at most one per
    // kKnownSpan bytes and in rising order: the next step back in a long run
    // of Chinese characters starts from one of them, not from the run's start.
    static constexpr std::size_t kKnownSpan = 4096;
    mutable std::vector<std::size_t> knownBoundaries_;
    // Every boundary of the last stretch (kRecentCount or more) the latest
    // such walk passed, in rising order and ending where it stopped: steps
    // further back, one after another (Left held down, Ctrl+Left), are looked
    // up, not walked again.
    static constexpr std::size_t kRecentCount = 1024;
    mutable std::vector<std::size_t> recentBoundaries_;
    std::vector<Step> undo_;
    std::vector<Step> redo_;
    std::uint64_t version_ = 0;
    std::uint64_t baseState_ = 0;  // StateId with every undo step taken back
    std::uint64_t lastState_ = 0;  // the latest StateId given out
    Change lastChange_;
    bool joinable_ = false;
    std::size_t budgetOverride_ = 0;
};

}  // namespace tavrolin::toolkit
