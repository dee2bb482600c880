#pragma once
// The text behind the memo: bytes whose line breaks are all CR LF, held as
// pieces of sources (a loaded file read as needed, bytes in memory for what
// was typed or set), the lines between breaks, the encoding its characters are
// read in, and the undo history, whose steps keep pieces, not copies. The view
// draws from it and edits go through it, so the bytes the list hands out are
// the bytes on screen, with no second copy and no decoding of the whole text.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/text/encoding.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/kept_tail.h"
#include "tavrolin/text/memory_source.h"
#include "tavrolin/text/strong_number.h"
#include "tavrolin/text/text_slice.h"

namespace tavrolin::toolkit {

// How an edit may join the one before it in the undo history.
enum class TEditKind {
    Typing,    // adjacent typed text joins into one step
    Erasing,   // adjacent Backspace or Delete presses join into one step
    Separate,  // paste, cut, a replacement: a step of its own
};

class MemoText {
public:
    MemoText();

    std::size_t Size() const { return size_; }
    // The byte at `at` (< Size()).
    char ByteAt(std::size_t at) const;
    // The bytes [at, at + length) as one string: for small ranges and tests.
    std::string Read(std::size_t at, std::size_t length) const;
    std::string Copy() const { return Read(0, size_); }
    // The contiguous bytes from `at` on, up to `limit` at most (never empty
    // for at < limit <= Size()).
    std::string_view RunFrom(std::size_t at, std::size_t limit) const;
    // Forgets where the bytes read last lie: a source now reads its bytes
    // elsewhere (a copy of a file being written over), and the old place
    // may hold other bytes or be gone.
    void ForgetRun() const { runVersion_ = ~std::uint64_t{0}; }
    // Hands the bytes [at, at + length) to `take` in order, a stretch at a time.
    void ForEachRun(std::size_t at, std::size_t length, const std::function<void(std::string_view)>& take) const;
    // The bytes [at, at + length) kept as they are now, without a copy.
    TextSlice Slice(std::size_t at, std::size_t length) const;
    // The same a piece at a time: take(source, from, to) for each piece's
    // part of the range, [from, to) in the source's own text.
    void ForEachPiece(std::size_t at, std::size_t length,
                      const std::function<void(const TextSource&, std::size_t, std::size_t)>& take) const;
    // Whether the text is exactly `bytes`.
    bool Equals(std::string_view bytes) const;
    // Bytes the text and its history hold in memory (not a file's pages).
    std::size_t MemoryBytes() const;
    // The longest line of the loaded files and batch results among the pieces, in bytes.
    std::size_t LongestFileLine() const;
    // Goes up on every change, so that views can tell a stale cache.
    std::uint64_t Version() const { return version_; }
    // Names the text's place in its history: an undo or redo that comes back
    // to a state gives that state's name again, any other change a new one.
    // So "changed since saved" survives Ctrl+Z back to the saved text.
    std::uint64_t StateId() const { return undo_.empty() ? baseState_ : undo_.back().state; }

    // Pieces are what lies between line breaks; there is always at least one,
    // and the last is empty when the text is empty or ends with a break.
    // A piece's number is a LineNumber, so that it is never taken for an offset.
    std::size_t PieceCount() const { return breaks_ + 1; }
    std::size_t PieceStart(LineNumber number) const;
    // End of the piece's own bytes, before its CR LF.
    std::size_t PieceEnd(LineNumber piece) const;
    // The piece that holds the byte offset `at` (0 <= at <= Size()).
    LineNumber PieceOf(std::size_t at) const;
    // The line's bytes; valid until the text changes or Piece is called again.
    std::string_view Piece(LineNumber piece) const;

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
    // The same, with a source's whole text (a loaded file, a batch's result).
    void AssignSource(std::shared_ptr<const TextSource> source, bool undoable);
    // The source being indexed has grown to `newSize` (it was `oldSize`): a
    // text that is that source whole follows it. Returns whether it did.
    bool Grow(const std::shared_ptr<const TextSource>& source, std::size_t oldSize, std::size_t newSize);
    // The files that pieces of the text or of its history read.
    std::vector<std::shared_ptr<FileSource>> FileSources() const;
    // Cuts every piece of `file` at `keep`, and every piece of a batch's
    // result at the lines made from the file's bytes before it: what lay
    // beyond is no longer trusted. Starts the history anew. What `kept`
    // holds of the pieces cut away stays, read from that copy; returns how
    // many line breaks stayed so.
    std::size_t CutSource(const FileSource* file, std::size_t keep, const KeptTail::Frozen* kept = nullptr);
    // Lines that arrived at the end of a followed file: `crlfBytes` added at
    // the end, outside the history. Adding at the very end leaves every step
    // of the history valid (each lies wholly before it), and the state keeps
    // its name: what the file itself holds is no edit of the user's.
    void AppendArrived(std::string_view crlfBytes);
    // The same with the range [from, to) of `source` (lines read from the
    // followed file, not copied).
    void AppendArrived(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to);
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
        bool grew = false;  // lines added at the end by a load still going on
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
    // A range [from, to) of a source's text.
    struct Span {
        std::shared_ptr<const TextSource> source;
        std::size_t from = 0;
        std::size_t to = 0;
        std::size_t breaksBefore = 0;  // in the source, before `from`
        std::size_t breaks = 0;        // in [from, to)
        std::size_t Length() const { return to - from; }
    };
    using Spans = std::vector<Span>;
    static Span MakeSpan(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to);
    static std::size_t Length(const Spans& spans);
    // Bytes of `spans` held in memory.
    static std::size_t MemoryLength(const Spans& spans);
    // Appends, joining a span that continues the last one.
    static void Join(Spans& spans, Span span);
    // take(span, from, to) for each piece's part of [at, at + length), [from,
    // to) in the span's source: the one walk of ForEachPiece and Slice.
    template <typename Take>
    void WalkPieces(std::size_t at, std::size_t length, const Take& take) const;
    // Every source the text and its history read, each once: the typed
    // bytes, the pieces' sources and those a batch's result is made from.
    std::vector<std::shared_ptr<const TextSource>> AllSources() const;

    struct Step {
        std::size_t at = 0;
        Spans removed;                   // the pieces the step took out
        std::size_t insertedLength = 0;  // how many bytes it put in at `at`
        TEditKind kind = TEditKind::Separate;
        std::uint64_t state = 0;  // StateId of the text with this step done
    };

    // Applies the last step of `from` and keeps its opposite on `to`.
    std::size_t TakeStep(std::vector<Step>& from, std::vector<Step>& to);
    // Does the piece work of a step and returns the pieces it took out.
    Spans Apply(std::size_t at, std::size_t length, Spans inserted);
    // Makes a piece start at `at`; returns its index.
    std::size_t SplitAt(std::size_t at);
    void Reindex();
    // The piece holding `at` (< Size()).
    std::size_t Locate(std::size_t at) const;
    std::size_t DocStart(std::size_t piece) const { return piece == 0 ? 0 : docEnd_[piece - 1]; }
    std::size_t DecodeAt(std::size_t at, char32_t& codePoint) const;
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

    Spans pieces_;
    std::vector<std::size_t> docEnd_;     // of each piece, its end in the text
    std::vector<std::size_t> breaksEnd_;  // of each piece, the breaks up to its end
    std::size_t size_ = 0;
    std::size_t breaks_ = 0;
    std::shared_ptr<MemorySource> added_;  // what is typed and pasted
    // The stretch of contiguous bytes read last, in text offsets.
    mutable Segment run_;
    mutable std::uint64_t runVersion_ = ~std::uint64_t{0};
    mutable std::string lineCopy_;  // a line over several pieces, for Piece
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
