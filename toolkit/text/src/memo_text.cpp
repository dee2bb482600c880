// The text behind the memo: its pieces, lines, character steps, edits and
// undo history.

#include "tavrolin/text/memo_text.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <utility>

#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {
namespace {

// Holds the memo's text as a list of spans, each naming a byte range of a shared source, so that
// an edit moves spans and not the text around it. Replace, AssignSource, Undo and Redo go through
// Apply, which splits the list at both ends of the change, swaps the spans between and hands the
// removed ones back for the history. Reindex then rebuilds the running sums that the offset and
// line lookups search. Stepping by characters reads the bytes through one cached run, which
// version_ marks as out of date, and GB18030 also keeps lists of known boundaries.
enum class CharClass { Word, Other, Break };

// Only the first byte of a character is looked at, so every character outside ASCII counts as part
// of a word. Setting bit 0x20 folds the letters' case: 'A' (0x41) becomes 'a' (0x61).
CharClass ClassOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\r' || byte == '\n') return CharClass::Break;
    if (byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'))
        return CharClass::Word;
    return CharClass::Other;
}

}  // namespace

MemoText::MemoText() : added_(std::make_shared<MemorySource>()) { Reindex(); }

// A break belongs to the span that holds its LF. In "a\r\nb" the break ends at 3, so the span 0 to
// 2 has no break and the span 2 to 4 has one.
MemoText::Span MemoText::MakeSpan(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to) {
    Span span{std::move(source), from, to, 0, 0};
    // The parameter has been moved from by now, so the source is reached through the span.
    span.breaksBefore = span.source->BreaksBefore(from);
    span.breaks = span.source->BreaksBefore(to) - span.breaksBefore;
    return span;
}

std::size_t MemoText::Length(const Spans& spans) {
    std::size_t length = 0;
    for (const Span& span : spans) length += span.Length();
    return length;
}

// Only pieces of a MemorySource count; a piece of another source adds nothing.
std::size_t MemoText::MemoryLength(const Spans& spans) {
    std::size_t length = 0;
    for (const Span& span : spans)
        if (dynamic_cast<const MemorySource*>(span.source.get()) != nullptr) length += span.Length();
    return length;
}

// Keeps two rules of a span list: no span is empty, and neighbours that continue each other in one
// source are one span. 10 to 20 followed by 20 to 25 becomes 10 to 25; breaksBefore still holds,
// as the front does not move.
void MemoText::Join(Spans& spans, Span span) {
    if (span.Length() == 0) return;
    if (!spans.empty() && spans.back().source == span.source && spans.back().to == span.from) {
        spans.back().to = span.to;
        spans.back().breaks += span.breaks;
        return;
    }
    spans.push_back(std::move(span));
}

// Has to run after each change to pieces_, before the next lookup. Pieces of 5 and 3 bytes give
// docEnd_ 5 and 8; breaksEnd_ sums the breaks in the same way.
void MemoText::Reindex() {
    docEnd_.resize(pieces_.size());
    breaksEnd_.resize(pieces_.size());
    std::size_t end = 0, breaks = 0;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        end += pieces_[i].Length();
        breaks += pieces_[i].breaks;
        docEnd_[i] = end;
        breaksEnd_[i] = breaks;
    }
    size_ = end;
    breaks_ = breaks;
}

// Finds the first piece that ends after the offset, so an offset on an edge belongs to the later
// piece. With docEnd_ 5 and 8, offset 4 gives 0, 5 gives 1, and 8, the end of the text, gives 2,
// which is no piece: callers that index with the result stay below size_.
std::size_t MemoText::Locate(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(docEnd_.begin(), docEnd_.end(), at) - docEnd_.begin());
}

// Gives the bytes from `at` that lie together in memory, cut at `limit`, so a caller that needs
// more has to loop or copy. The view points into run_ and should not be used after a call that
// loads another run.
std::string_view MemoText::RunFrom(std::size_t at, std::size_t limit) const {
    if (at >= limit) return {};
    // The version is part of the test because an edit can leave the same offsets naming other
    // bytes, and an Append to added_ can move its buffer.
    if (runVersion_ != version_ || at < run_.begin || at >= run_.end) {
        const std::size_t p = Locate(at);
        const Span& span = pieces_[p];
        const std::size_t start = DocStart(p);
        const Segment segment = span.source->SegmentAt(span.from + (at - start));
        const std::size_t from = std::max(segment.begin, span.from);
        const std::size_t to = std::min(segment.end, span.to);
        // The segment is clipped to the span and turned into text offsets. For a span 10 to 30
        // that starts at text offset 100 and a segment 0 to 16, the run is 100 to 106 and its data
        // starts 10 bytes into the segment.
        run_ = {start + (from - span.from), start + (to - span.from), segment.data + (from - segment.begin),
                segment.keep};
        runVersion_ = version_;
    }
    return {run_.data + (at - run_.begin), std::min(run_.end, limit) - at};
}

// Needs an offset below size_, since there is no piece to read from at the end.
char MemoText::ByteAt(std::size_t at) const { return RunFrom(at, at + 1)[0]; }

void MemoText::ForEachRun(std::size_t at, std::size_t length, const std::function<void(std::string_view)>& take) const {
    ForEachPiece(at, length, [&](const TextSource& source, std::size_t from, std::size_t to) {
        source.ForEachRun(from, to, take);
    });
}

// Calls `take` with each span the range touches and the part of it in source offsets, in text
// order. The range must lie within the text. Locate finds a piece that ends after `at`, so each
// turn moves forward.
template <typename Take>
void MemoText::WalkPieces(std::size_t at, std::size_t length, const Take& take) const {
    const std::size_t end = at + length;
    while (at < end) {
        const std::size_t p = Locate(at);
        const Span& span = pieces_[p];
        const std::size_t start = DocStart(p);
        const std::size_t stop = std::min(end, docEnd_[p]);
        take(span, span.from + (at - start), span.from + (stop - start));
        at = stop;
    }
}

void MemoText::ForEachPiece(std::size_t at, std::size_t length,
                            const std::function<void(const TextSource&, std::size_t, std::size_t)>& take) const {
    WalkPieces(at, length, [&](const Span& span, std::size_t from, std::size_t to) { take(*span.source, from, to); });
}

// The slice names the same sources and offsets as the pieces; no bytes are copied here.
TextSlice MemoText::Slice(std::size_t at, std::size_t length) const {
    TextSlice slice;
    WalkPieces(at, length, [&](const Span& span, std::size_t from, std::size_t to) {
        slice.parts_.push_back({span.source, from, to});
    });
    slice.size_ = length;
    return slice;
}

std::string MemoText::Read(std::size_t at, std::size_t length) const {
    std::string bytes;
    bytes.reserve(length);
    ForEachRun(at, length, [&](std::string_view run) { bytes.append(run); });
    return bytes;
}

// The sizes are compared first, so the loop can cut `bytes` by the text's own runs without passing
// its end.
bool MemoText::Equals(std::string_view bytes) const {
    if (bytes.size() != size_) return false;
    std::size_t at = 0;
    while (at < size_) {
        const std::string_view run = RunFrom(at, size_);
        if (bytes.substr(at, run.size()) != run) return false;
        at += run.size();
    }
    return true;
}

// Lists each source once: added_ even when no piece uses it, then those of the pieces and of both
// histories, along with the sources they are built on.
std::vector<std::shared_ptr<const TextSource>> MemoText::AllSources() const {
    std::vector<std::shared_ptr<const TextSource>> sources{added_};
    // A std::function and not a plain lambda, because it passes itself to ForEachBase to follow
    // bases of bases. The search before the push keeps a shared base from being counted twice in
    // MemoryBytes.
    const std::function<void(const std::shared_ptr<const TextSource>&)> add =
        [&](const std::shared_ptr<const TextSource>& source) {
            if (std::find(sources.begin(), sources.end(), source) != sources.end()) return;
            sources.push_back(source);
            source->ForEachBase(add);
        };
    const auto addAll = [&](const Spans& spans) {
        for (const Span& span : spans) add(span.source);
    };
    addAll(pieces_);
    for (const Step& step : undo_) addAll(step.removed);
    for (const Step& step : redo_) addAll(step.removed);
    return sources;
}

std::size_t MemoText::MemoryBytes() const {
    std::size_t held = 0;
    for (const std::shared_ptr<const TextSource>& source : AllSources()) held += source->MemoryBytes();
    return held;
}

// Asks the whole source, not just the span's part of it, so the result can come from a line that
// is no longer in the text.
std::size_t MemoText::LongestFileLine() const {
    std::size_t longest = 0;
    for (const Span& span : pieces_) longest = std::max(longest, span.source->LongestLine());
    return longest;
}

// In the line methods a "piece" is a line of text, while pieces_ holds spans. Line n starts where
// the n-th break ends, so n may be at most breaks_.
std::size_t MemoText::PieceStart(LineNumber number) const {
    const std::size_t piece = number.value();
    if (piece == 0) return 0;
    const std::size_t p = static_cast<std::size_t>(std::lower_bound(breaksEnd_.begin(), breaksEnd_.end(), piece) -
                                                   breaksEnd_.begin());
    const Span& span = pieces_[p];
    const std::size_t before = p == 0 ? 0 : breaksEnd_[p - 1];
    const std::size_t end = span.source->BreakEnd(span.breaksBefore + (piece - before) - 1);
    return DocStart(p) + (end - span.from);
}

// The 2 is the CR LF that ends every line but the last; the text must hold its breaks in that
// form.
std::size_t MemoText::PieceEnd(LineNumber piece) const {
    return piece.value() + 1 < PieceCount() ? PieceStart(piece + 1) - 2 : size_;
}

// An offset between a CR and its LF is still on the line the pair ends, because a break counts
// only once its LF is passed. The end of the text is on the last line.
LineNumber MemoText::PieceOf(std::size_t at) const {
    if (at >= size_) return LineNumber(breaks_);
    const std::size_t p = Locate(at);
    const Span& span = pieces_[p];
    const std::size_t before = p == 0 ? 0 : breaksEnd_[p - 1];
    return LineNumber(before + span.source->BreaksBefore(span.from + (at - DocStart(p))) - span.breaksBefore);
}

// The view is without the line's break. A line that lies in one run is not copied; one that
// crosses runs is put together in lineCopy_, which the next such line overwrites, so the view is
// for use at once.
std::string_view MemoText::Piece(LineNumber piece) const {
    const std::size_t start = PieceStart(piece);
    const std::size_t end = PieceEnd(piece);
    if (start >= end) return {};
    const std::string_view run = RunFrom(start, end);
    if (run.size() == end - start) return run;
    lineCopy_ = Read(start, end - start);
    return lineCopy_;
}

// An empty last line is not counted: "a\r\n" has one break and its second line starts at the end,
// which gives 1, while "a\r\nb" gives 2 and an empty text 0.
std::size_t MemoText::LineCount() const { return PieceStart(LineNumber(breaks_)) == size_ ? breaks_ : breaks_ + 1; }

std::size_t MemoText::DecodeAt(std::size_t at, char32_t& codePoint) const {
    const std::string_view run = RunFrom(at, std::min(size_, at + 4));
    // A run shorter than four bytes is enough only where the text itself ends. Otherwise the
    // character may go on in the next run, and its bytes are copied together first.
    if (run.size() >= 4 || at + run.size() == size_) return DecodeChar(encoding_, run, 0, codePoint);
    const std::string bytes = Read(at, std::min<std::size_t>(4, size_ - at));
    return DecodeChar(encoding_, bytes, 0, codePoint);
}

// Steps over one character, with CR LF taken as one.
std::size_t MemoText::NextBoundary(std::size_t at) const {
    if (at >= size_) return size_;
    if (ByteAt(at) == '\r' && at + 1 < size_ && ByteAt(at + 1) == '\n') return at + 2;
    char32_t codePoint = 0;
    const std::size_t length = DecodeAt(at, codePoint);
    // At least one byte is passed even if nothing could be decoded; the loops that walk by this
    // method rely on it to end.
    return at + std::max<std::size_t>(length, 1);
}

std::size_t MemoText::PreviousBoundary(std::size_t at) const {
    if (at == 0) return 0;
    if (at >= 2 && ByteAt(at - 1) == '\n' && ByteAt(at - 2) == '\r') return at - 2;
    if (encoding_ == TextEncoding::Utf8) {
        // A lead byte is never a continuation byte, so at most one valid
        // sequence ends at `at`, and when one does, forward decoding started
        // it there too.
        for (std::size_t length = 2; length <= 4 && length <= at; ++length) {
            char32_t codePoint = 0;
            if (DecodeAt(at - length, codePoint) == length) return at - length;
        }
        // No longer sequence ends here, so the byte before is a character of its own or a stray
        // one.
        return at - 1;
    }
    // GB18030 cannot be read backwards (a trail byte may be ASCII or a lead
    // byte): forwards from the nearest point known to be a boundary.
    const std::vector<std::size_t>& recent = recentBoundaries_;
    // The front must lie strictly before `at`, so that the element before the match exists. An
    // `at` that is not in the list falls through to the walk.
    if (!recent.empty() && recent.front() < at && at <= recent.back()) {
        const auto it = std::lower_bound(recent.begin(), recent.end(), at);
        if (*it == at) return *(it - 1);
    }
    return WalkBack(at, false);
}

// Gives `at` itself when it is a boundary. The recent list holds boundaries in a row with none
// left out, so within its range the last one not after `at` is the answer.
std::size_t MemoText::BoundaryAtOrBefore(std::size_t at) const {
    if (at >= size_) return size_;
    const std::vector<std::size_t>& recent = recentBoundaries_;
    if (!recent.empty() && recent.front() <= at && at <= recent.back())
        return *(std::upper_bound(recent.begin(), recent.end(), at) - 1);
    return WalkBack(at, true);
}

// Walks forward from a sync point and returns the last boundary up to the limit, or strictly
// before it when not `inclusive`; in that case the limit must be above 0.
std::size_t MemoText::WalkBack(std::size_t limit, bool inclusive) const {
    std::size_t boundary = SyncPoint(inclusive ? limit : limit - 1);
    if (encoding_ == TextEncoding::Utf8) {
        for (std::size_t next = NextBoundary(boundary); inclusive ? next <= limit : next < limit;
             next = NextBoundary(next))
            boundary = next;
        return boundary;
    }
    // No boundary is known between the sync point and the limit (it would
    // have been the sync point): those met on the way are added as one run.
    std::vector<std::size_t> met;
    std::size_t remembered = boundary;
    // The boundaries passed, the limit too when it is one; of a long walk,
    // the last kRecentCount to twice that.
    recentBoundaries_.assign(1, boundary);
    // At the end of the text NextBoundary returns its own argument, and `next > boundary` ends the
    // loop there.
    for (std::size_t next = NextBoundary(boundary); next <= limit && next > boundary; next = NextBoundary(next)) {
        // Half the list goes at once, so the shifting is paid for once in kRecentCount steps and
        // not at each one.
        if (recentBoundaries_.size() == 2 * kRecentCount)
            recentBoundaries_.erase(recentBoundaries_.begin(), recentBoundaries_.begin() + kRecentCount);
        recentBoundaries_.push_back(next);
        // The limit is already in the recent list but is not the answer. With it there, a repeated
        // PreviousBoundary from the same place is found without a walk.
        if (next == limit && !inclusive) break;
        boundary = next;
        // One boundary is kept for about every kKnownSpan bytes walked, so that a later walk in
        // this stretch can start nearby and not far back.
        if (boundary - remembered >= kKnownSpan) {
            met.push_back(boundary);
            remembered = boundary;
        }
    }
    if (!met.empty()) {
        // The new run goes in before the first larger offset, which keeps the list sorted for the
        // binary searches.
        const auto at = std::lower_bound(knownBoundaries_.begin(), knownBoundaries_.end(), met.front());
        knownBoundaries_.insert(at, met.begin(), met.end());
    }
    return boundary;
}

// Finds an offset at or before `at` from which reading forwards is in step with the characters.
// UTF-8 needs at most three steps back, plus one for a CR LF; GB18030 may go back to the last
// known boundary or to the start.
std::size_t MemoText::SyncPoint(std::size_t at) const {
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(ByteAt(i)); };
    std::size_t from = at;
    if (encoding_ == TextEncoding::Utf8) {
        // Every byte that is not a continuation byte starts a character or
        // stands alone; a character is at most four bytes long.
        while (from > 0 && at - from < 3 && (byte(from) & 0xC0) == 0x80) --from;
    } else {
        // A byte that only ever stands alone (ASCII below '0', CR and LF
        // among them) has a boundary on either side of it; so has a known one.
        const auto after = std::upper_bound(knownBoundaries_.begin(), knownBoundaries_.end(), at);
        const std::size_t known = after == knownBoundaries_.begin() ? 0 : *(after - 1);
        while (from > known && !IsGb18030SingleOnly(byte(from))) --from;
    }
    // The LF of a CR LF is no boundary: the pair is one character.
    if (from > 0 && byte(from) == '\n' && byte(from - 1) == '\r') --from;
    return from;
}

// Both lists were found by decoding in the old encoding and mean nothing in the new one. The bytes
// and the line index stay as they are.
void MemoText::SetEncoding(TextEncoding encoding) {
    encoding_ = encoding;
    knownBoundaries_.clear();
    recentBoundaries_.clear();
}

// Skips what is not a word, line breaks included, and then the word. In "ab, cd" it goes from 0 to
// 2 and from 2 to 6.
std::size_t MemoText::NextWordEnd(std::size_t at) const {
    while (at < size_ && ClassOf(ByteAt(at)) != CharClass::Word) at = NextBoundary(at);
    while (at < size_ && ClassOf(ByteAt(at)) == CharClass::Word) at = NextBoundary(at);
    return at;
}

// The mirror of NextWordEnd: in "ab, cd" it goes from 6 to 4 and from 4 to 0.
std::size_t MemoText::PreviousWordStart(std::size_t at) const {
    // Back while the character before is of the kind `word` says; each step
    // back found once, as in GB18030 it may take a walk.
    const auto back = [&](bool word) {
        for (std::size_t previous = 0;
             at > 0 && (ClassOf(ByteAt(previous = PreviousBoundary(at))) == CharClass::Word) == word;)
            at = previous;
    };
    back(false);
    back(true);
    return at;
}

// At the end of a line or of the text the character before is taken, so in "ab, cd" both 5 and 6
// give 4 to 6. Between two breaks, or at the start with nothing to take, the range is empty.
std::pair<std::size_t, std::size_t> MemoText::WordAround(std::size_t at) const {
    if (at >= size_ || ClassOf(ByteAt(at)) == CharClass::Break) {
        if (at == 0) return {at, at};
        const std::size_t previous = PreviousBoundary(at);
        if (ClassOf(ByteAt(previous)) == CharClass::Break) return {at, at};
        at = previous;
    }
    // The run is of whatever class the character has, so on the comma of "ab, cd" the range is 2
    // to 4, the comma and the space.
    const CharClass kind = ClassOf(ByteAt(at));
    std::size_t begin = at;
    for (std::size_t previous = 0; begin > 0 && ClassOf(ByteAt(previous = PreviousBoundary(begin))) == kind;)
        begin = previous;
    std::size_t end = NextBoundary(at);
    while (end < size_ && ClassOf(ByteAt(end)) == kind) end = NextBoundary(end);
    return {begin, end};
}

void MemoText::Assign(std::string crlfText, bool undoable) {
    AssignSource(std::make_shared<MemorySource>(std::move(crlfText)), undoable);
}

// Puts a whole new source in place of the text. When undoable, the old spans become one step at
// offset 0; otherwise the history goes and the text gets a new base state.
void MemoText::AssignSource(std::shared_ptr<const TextSource> source, bool undoable) {
    // What the history lets go of goes first, so that it is freed before the
    // new text is taken.
    redo_.clear();
    if (!undoable) {
        undo_.clear();
        baseState_ = ++lastState_;
    }
    joinable_ = false;
    Spans inserted;
    // The size is read before the next line moves the source away.
    const std::size_t newSize = source->Size();
    Join(inserted, MakeSpan(std::move(source), 0, newSize));
    Spans old = Apply(0, size_, std::move(inserted));
    if (undoable) {
        undo_.push_back({0, std::move(old), newSize, TEditKind::Separate, ++lastState_});
        KeepWithinBudget();
    }
}

// Extends the text in place when its source has grown at the end. This works only if the text is
// exactly that source from 0 to `oldSize`, or is empty with `oldSize` 0; an edited text is left
// alone and the result is false. No undo step is made.
bool MemoText::Grow(const std::shared_ptr<const TextSource>& source, std::size_t oldSize, std::size_t newSize) {
    const bool whole = pieces_.empty() ? oldSize == 0
                                       : pieces_.size() == 1 && pieces_[0].source == source && pieces_[0].from == 0 &&
                                             pieces_[0].to == oldSize;
    if (!whole || newSize <= oldSize) return false;
    if (pieces_.empty()) {
        pieces_.push_back(MakeSpan(source, 0, newSize));
    } else {
        pieces_[0].to = newSize;
        // The piece starts at 0, so the count up to its new end is the piece's own count.
        pieces_[0].breaks = source->BreaksBefore(newSize);
    }
    const std::size_t before = size_;
    Reindex();
    lastChange_ = {before, 0, size_ - before, true};
    ++version_;
    return true;
}

// Files that only the history or another source still refers to are included, as AllSources
// follows both.
std::vector<std::shared_ptr<FileSource>> MemoText::FileSources() const {
    std::vector<std::shared_ptr<FileSource>> files;
    for (const std::shared_ptr<const TextSource>& source : AllSources())
        if (auto file = std::dynamic_pointer_cast<const FileSource>(source))
            files.push_back(std::const_pointer_cast<FileSource>(file));
    return files;
}

// Rebuilds the text after `file` is cut to `keep` bytes. What lies past the cut is replaced by
// what `kept` can supply, or dropped when there is none; the result is the number of breaks in the
// supplied parts.
std::size_t MemoText::CutSource(const FileSource* file, std::size_t keep, const KeptTail::Frozen* kept) {
    // The steps hold offsets into the text as it was, and spans that may lie past the cut, so none
    // can be applied afterwards.
    undo_.clear();
    redo_.clear();
    joinable_ = false;
    // A text of its own: neither the saved one nor any the history named.
    baseState_ = ++lastState_;
    Spans spans;
    std::size_t rescuedBreaks = 0;
    for (Span& span : pieces_) {
        // The file's own pieces, and those of a batch's result made from it.
        const std::size_t trusted = span.source->KeptAfterCut(file, keep);
        std::vector<SourceRange> rescued;
        if (kept != nullptr && span.to > trusted)
            kept->Rescue(*span.source, std::max(span.from, trusted), span.to, rescued);
        // The part that stays goes in before the rescued ranges, which follow it in the text.
        // MakeSpan counts its breaks anew, as its end may have moved.
        if (span.from < trusted) Join(spans, MakeSpan(span.source, span.from, std::min(span.to, trusted)));
        for (SourceRange& range : rescued) {
            Span copy = MakeSpan(std::move(range.source), range.from, range.to);
            rescuedBreaks += copy.breaks;
            Join(spans, std::move(copy));
        }
    }
    const std::size_t before = size_;
    pieces_ = std::move(spans);
    Reindex();
    // The whole text is reported as changed, since bytes may have gone from several places.
    lastChange_ = {0, before, size_};
    ++version_;
    knownBoundaries_.clear();
    recentBoundaries_.clear();
    return rescuedBreaks;
}

// The bytes go into the same growing buffer as typed text, and the span then names them by their
// offset there.
void MemoText::AppendArrived(std::string_view crlfBytes) {
    if (crlfBytes.empty()) return;
    const std::size_t from = added_->Append(crlfBytes);
    AppendArrived(added_, from, from + crlfBytes.size());
}

// Adds at the end without an undo step. Earlier offsets do not move, so the steps already in the
// history still fit.
void MemoText::AppendArrived(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to) {
    if (from == to) return;
    Join(pieces_, MakeSpan(std::move(source), from, to));
    // size_ is still the old size here, until Reindex runs.
    const std::size_t before = size_;
    Reindex();
    lastChange_ = {before, 0, size_ - before, false};  // measured as an edit: the lines are in memory
    ++version_;
    // The next typed text starts a step of its own.
    joinable_ = false;
}

// An override of 0 means none is set. Otherwise the history may hold twice the text's present
// size, and never less than kMinHistoryBytes.
std::size_t MemoText::HistoryBudget() const {
    if (budgetOverride_ != 0) return budgetOverride_;
    return std::max(kMinHistoryBytes, 2 * size_);
}

void MemoText::KeepWithinBudget() {
    std::size_t held = 0;  // the redo steps are gone: every change clears them first
    auto keep = undo_.end();
    // From the newest back: the newest step always stays, so that the last
    // change can be taken back whatever its size. A step costs what its
    // pieces hold in memory: pieces of a file cost none.
    while (keep != undo_.begin()) {
        const std::size_t size = MemoryLength(std::prev(keep)->removed);
        // The loop ends at the first step that does not fit, even if older ones would, because
        // undo needs an unbroken row. With a budget of 100 and steps of 30, 60 and 50, oldest
        // first, only the 50 stays.
        if (keep != undo_.end() && held + size > HistoryBudget()) break;
        held += size;
        --keep;
    }
    // Taking back every step left now reaches the state after the last one dropped.
    if (keep != undo_.begin()) baseState_ = std::prev(keep)->state;
    undo_.erase(undo_.begin(), keep);
}

// Every edit by the user's kinds comes through here; it returns the offset just after the new
// bytes. An edit that neither removes nor inserts leaves the redo steps alone.
std::size_t MemoText::Replace(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind) {
    if (length == 0 && crlfBytes.empty()) return at;
    redo_.clear();
    const bool joins = JoinsLast(at, length, crlfBytes, kind);
    Spans inserted;
    if (!crlfBytes.empty()) {
        // added_ only grows: bytes that are later deleted or undone stay in it, so the spans in
        // the history can go on naming them.
        const std::size_t from = added_->Append(crlfBytes);
        Join(inserted, MakeSpan(added_, from, from + crlfBytes.size()));
    }
    Spans removed = Apply(at, length, std::move(inserted));
    if (joins) {
        Step& last = undo_.back();
        // A joined step still leaves a different text, so it takes a new state number.
        last.state = ++lastState_;
        if (kind == TEditKind::Typing) {
            // Only the length grows. If the first keystroke replaced a selection, the step still
            // holds it, and one undo brings it back.
            last.insertedLength += crlfBytes.size();
        } else if (at == last.at) {  // Delete, again at the same place
            for (Span& span : removed) Join(last.removed, std::move(span));
        } else {  // Backspace, again just before
            // The text just removed stands before what the step already holds. After "abcd" loses
            // d and then c, the step has to hold "cd" at 2, not "dc".
            for (Span& span : last.removed) Join(removed, std::move(span));
            last.removed = std::move(removed);
            last.at = at;
        }
    } else {
        undo_.push_back({at, std::move(removed), crlfBytes.size(), kind, ++lastState_});
        KeepWithinBudget();
    }
    joinable_ = kind != TEditKind::Separate;
    return at + crlfBytes.size();
}

// Typing joins when it goes on where the step's text ends: a step at 10 with 3 bytes takes an
// insert at 13. A line break starts a new step, and what is typed after it can join that one.
bool MemoText::JoinsLast(std::size_t at, std::size_t length, std::string_view bytes, TEditKind kind) const {
    if (!joinable_ || undo_.empty() || kind == TEditKind::Separate) return false;
    const Step& last = undo_.back();
    if (last.kind != kind) return false;
    if (kind == TEditKind::Typing)
        return length == 0 && at == last.at + last.insertedLength && bytes.find('\n') == std::string_view::npos;
    // A deletion joins at the same offset, or when its end touches the step's start, provided the
    // step inserted nothing.
    return bytes.empty() && last.insertedLength == 0 && (at == last.at || at + length == last.at);
}

std::size_t MemoText::Undo() { return TakeStep(undo_, redo_); }

std::size_t MemoText::Redo() { return TakeStep(redo_, undo_); }

// Applies the newest step of one list and puts its opposite on the other; returns the offset after
// the restored text, or 0 when there is no step. Undoing "ab" typed at 5 removes two bytes and
// returns 5; redoing it returns 7.
std::size_t MemoText::TakeStep(std::vector<Step>& from, std::vector<Step>& to) {
    // A step undone is the opposite step for redo, and the other way round.
    if (from.empty()) return 0;
    Step step = std::move(from.back());
    from.pop_back();
    // Measured now, because the next line moves the spans away.
    const std::size_t restored = Length(step.removed);
    Spans taken = Apply(step.at, step.insertedLength, std::move(step.removed));
    // The state number travels with the step, so a redo brings back the same number as before the
    // undo.
    to.push_back({step.at, std::move(taken), restored, TEditKind::Separate, step.state});
    joinable_ = false;
    return step.at + restored;
}

// Returns the index of the piece that starts at `at`, cutting one in two if needed, or the number
// of pieces at the end of the text.
std::size_t MemoText::SplitAt(std::size_t at) {
    if (at >= size_) return pieces_.size();
    const std::size_t p = Locate(at);
    const std::size_t start = DocStart(p);
    if (start == at) return p;
    Span& span = pieces_[p];
    const std::size_t middle = span.from + (at - start);
    // The tail is made while span.to is still the old end, and the head is shortened before the
    // insert, which can leave `span` dangling.
    Span tail = MakeSpan(span.source, middle, span.to);
    span.to = middle;
    span.breaks -= tail.breaks;
    pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(p) + 1, std::move(tail));
    // Apply may split again at once, and that split looks up its offset in the sums.
    Reindex();
    return p + 1;
}

// Replaces `length` bytes at `at` by the given spans and returns the removed ones, in order. The
// range must lie within the text.
MemoText::Spans MemoText::Apply(std::size_t at, std::size_t length, Spans inserted) {
    // Whether an offset is a boundary depends on the bytes up to two after
    // it: those known up to three before the change stay known.
    knownBoundaries_.erase(std::lower_bound(knownBoundaries_.begin(), knownBoundaries_.end(), at < 2 ? 0 : at - 2),
                           knownBoundaries_.end());
    recentBoundaries_.clear();
    const std::size_t insertedLength = Length(inserted);
    lastChange_ = {at, length, insertedLength};
    // The front is split first: the second split only adds a piece behind it, so `first` stays
    // right. The other way round, the later split would shift `last`.
    const std::size_t first = SplitAt(at);
    const std::size_t last = SplitAt(at + length);
    Spans removed(std::make_move_iterator(pieces_.begin() + static_cast<std::ptrdiff_t>(first)),
                  std::make_move_iterator(pieces_.begin() + static_cast<std::ptrdiff_t>(last)));
    Spans joined;
    joined.reserve(pieces_.size() - removed.size() + inserted.size());
    // Everything goes through Join again, so cuts that are no longer needed close up. Undoing a
    // deletion from the middle of a file piece leaves one piece, not three.
    for (std::size_t i = 0; i < first; ++i) Join(joined, std::move(pieces_[i]));
    for (Span& span : inserted) Join(joined, std::move(span));
    for (std::size_t i = last; i < pieces_.size(); ++i) Join(joined, std::move(pieces_[i]));
    pieces_ = std::move(joined);
    Reindex();
    ++version_;
    return removed;
}

}  // namespace tavrolin::toolkit
