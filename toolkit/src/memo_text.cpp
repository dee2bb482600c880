#include "tavrolin/toolkit/memo_text.h"

#include <algorithm>
#include <iterator>
#include <cstring>
#include <utility>

#include "tavrolin/toolkit/bytetext.h"

namespace tavrolin::toolkit {
namespace {

// Break is apart from Other so that WordAround can stop at a line end instead of running over it
// together with spaces and punctuation.
enum class CharClass { Word, Other, Break };

CharClass ClassOf(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte == '\r' || byte == '\n') return CharClass::Break;
    if (byte >= 0x80 || byte == '_' || (byte >= '0' && byte <= '9') || ((byte | 0x20) >= 'a' && (byte | 0x20) <= 'z'))
        return CharClass::Word;
    return CharClass::Other;
}

// Offsets just past every LF of `bytes`, each plus `base`.
void AppendBreakEnds(std::vector<std::size_t>& out, std::string_view bytes, std::size_t base) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr;) {
        ++p;
        out.push_back(base + static_cast<std::size_t>(p - begin));
    }
}

}  // namespace

std::size_t MemoText::PieceEnd(std::size_t piece) const {
    return piece + 1 < starts_.size() ? starts_[piece + 1] - 2 : text_.size();
}

std::size_t MemoText::PieceOf(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin()) - 1;
}

std::string_view MemoText::Piece(std::size_t piece) const {
    return std::string_view(text_).substr(starts_[piece], PieceEnd(piece) - starts_[piece]);
}

std::size_t MemoText::LineCount() const {
    return starts_.back() == text_.size() ? starts_.size() - 1 : starts_.size();
}

std::size_t MemoText::NextBoundary(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    if (text_[at] == '\r' && at + 1 < text_.size() && text_[at + 1] == '\n') return at + 2;
    char32_t codePoint = 0;
    const std::size_t length = DecodeChar(encoding_, text_, at, codePoint);
    return at + std::max<std::size_t>(length, 1);
}

std::size_t MemoText::PreviousBoundary(std::size_t at) const {
    if (at == 0) return 0;
    if (at >= 2 && text_[at - 1] == '\n' && text_[at - 2] == '\r') return at - 2;
    if (encoding_ == TextEncoding::Utf8) {
        // A lead byte is never a continuation byte, so at most one valid
        // sequence ends at `at`, and when one does, forward decoding started
        // it there too.
        for (std::size_t length = 2; length <= 4 && length <= at; ++length) {
            char32_t codePoint = 0;
            if (DecodeUtf8(text_, at - length, codePoint) == length) return at - length;
        }
        return at - 1;
    }
    // GB18030 cannot be read backwards (a trail byte may be ASCII or a lead
    // byte): forwards from the nearest point known to be a boundary.
    const std::vector<std::size_t>& recent = recentBoundaries_;
    if (!recent.empty() && recent.front() < at && at <= recent.back()) {
        const auto it = std::lower_bound(recent.begin(), recent.end(), at);
        if (*it == at) return *(it - 1);
    }
    return WalkBack(at, false);
}

std::size_t MemoText::BoundaryAtOrBefore(std::size_t at) const {
    if (at >= text_.size()) return text_.size();
    const std::vector<std::size_t>& recent = recentBoundaries_;
    if (!recent.empty() && recent.front() <= at && at <= recent.back())
        return *(std::upper_bound(recent.begin(), recent.end(), at) - 1);
    return WalkBack(at, true);
}

// Walks forwards from a sync point to the last boundary before `limit`, or up to it when
// `inclusive`. Without `inclusive`, `limit` must be above 0, or limit - 1 would wrap.
std::size_t MemoText::WalkBack(std::size_t limit, bool inclusive) const {
    std::size_t boundary = SyncPoint(inclusive ? limit : limit - 1);
    if (encoding_ == TextEncoding::Utf8) {
        for (std::size_t next = NextBoundary(boundary); inclusive ? next <= limit : next < limit; next = NextBoundary(next))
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
    // At the end of the text NextBoundary returns the same offset again; `next > boundary` ends
    // the loop there.
    for (std::size_t next = NextBoundary(boundary); next <= limit && next > boundary; next = NextBoundary(next)) {
        if (recentBoundaries_.size() == 2 * kRecentCount)
            recentBoundaries_.erase(recentBoundaries_.begin(), recentBoundaries_.begin() + kRecentCount);
        recentBoundaries_.push_back(next);
        // The limit is worth remembering as a boundary, but it is not the answer to a search for
        // the one before it.
        if (next == limit && !inclusive) break;
        boundary = next;
        // Only one boundary in each kKnownSpan bytes or more is kept for good, so the list stays
        // short while later walks start near their goal.
        if (boundary - remembered >= kKnownSpan) {
            met.push_back(boundary);
            remembered = boundary;
        }
    }
    if (!met.empty()) {
        // The list must stay sorted, as SyncPoint and Apply search it by halves.
        const auto at = std::lower_bound(knownBoundaries_.begin(), knownBoundaries_.end(), met.front());
        knownBoundaries_.insert(at, met.begin(), met.end());
    }
    return boundary;
}

std::size_t MemoText::SyncPoint(std::size_t at) const {
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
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

// The bytes stay as they are and only their division into characters changes, so the cached run
// remains good while the boundaries do not.
void MemoText::SetEncoding(TextEncoding encoding) {
    encoding_ = encoding;
    knownBoundaries_.clear();
    recentBoundaries_.clear();
}

std::size_t MemoText::NextWordEnd(std::size_t at) const {
    while (at < text_.size() && ClassOf(text_, at) != CharClass::Word) at = NextBoundary(at);
    while (at < text_.size() && ClassOf(text_, at) == CharClass::Word) at = NextBoundary(at);
    return at;
}

std::size_t MemoText::PreviousWordStart(std::size_t at) const {
    // Back while the character before is of the kind `word` says; each step
    // back found once, as in GB18030 it may take a walk.
    const auto back = [&](bool word) {
        for (std::size_t previous = 0; at > 0 && (ClassOf(text_, previous = PreviousBoundary(at)) == CharClass::Word) == word;)
            at = previous;
    };
    back(false);
    back(true);
    return at;
}

std::pair<std::size_t, std::size_t> MemoText::WordAround(std::size_t at) const {
    if (at >= text_.size() || ClassOf(text_, at) == CharClass::Break) {
        if (at == 0) return {at, at};
        const std::size_t previous = PreviousBoundary(at);
        if (ClassOf(text_, previous) == CharClass::Break) return {at, at};
        at = previous;
    }
    const CharClass kind = ClassOf(text_, at);
    std::size_t begin = at;
    for (std::size_t previous = 0; begin > 0 && ClassOf(text_, previous = PreviousBoundary(begin)) == kind;)
        begin = previous;
    std::size_t end = NextBoundary(at);
    while (end < text_.size() && ClassOf(text_, end) == kind) end = NextBoundary(end);
    return {begin, end};
}

void MemoText::Assign(std::string crlfText, bool undoable) {
    // What the history lets go of goes first, so that it is freed before the
    // new text is taken.
    redo_.clear();
    if (!undoable) {
        undo_.clear();
        baseState_ = ++lastState_;
    }
    joinable_ = false;
    const std::size_t newSize = crlfText.size();
    std::string old = Apply(0, text_.size(), std::move(crlfText));
    if (undoable) {
        undo_.push_back({0, std::move(old), newSize, TEditKind::Separate, ++lastState_});
        KeepWithinBudget();
    }
}

std::size_t MemoText::HistoryBudget() const {
    if (budgetOverride_ != 0) return budgetOverride_;
    return std::max(kMinHistoryBytes, 2 * text_.size());
}

void MemoText::KeepWithinBudget() {
    std::size_t held = 0;  // the redo steps are gone: every change clears them first
    auto keep = undo_.end();
    // From the newest back: the newest step always stays, so that the last
    // change can be taken back whatever its size.
    while (keep != undo_.begin()) {
        const std::size_t size = std::prev(keep)->removed.size();
        if (keep != undo_.end() && held + size > HistoryBudget()) break;
        held += size;
        --keep;
    }
    // Taking back every step left now reaches the state after the last one dropped.
    if (keep != undo_.begin()) baseState_ = std::prev(keep)->state;
    undo_.erase(undo_.begin(), keep);
}

std::size_t MemoText::Replace(std::size_t at, std::size_t length, std::string_view crlfBytes, TEditKind kind) {
    if (length == 0 && crlfBytes.empty()) return at;
    redo_.clear();
    const bool joins = JoinsLast(at, length, crlfBytes, kind);
    std::string removed = Apply(at, length, std::string(crlfBytes));
    if (joins) {
        Step& last = undo_.back();
        last.state = ++lastState_;
        if (kind == TEditKind::Typing) {
            last.insertedLength += crlfBytes.size();
        } else if (at == last.at) {  // Delete, again at the same place
            last.removed += removed;
        } else {  // Backspace, again just before
            last.removed.insert(0, removed);
            last.at = at;
        }
    } else {
        undo_.push_back({at, std::move(removed), crlfBytes.size(), kind, ++lastState_});
        KeepWithinBudget();
    }
    joinable_ = kind != TEditKind::Separate;
    return at + crlfBytes.size();
}

// Typing joins when it goes on exactly where the last step's text ends and has no line break.
// Deletions join at the same offset, or just before it: after a backspace at 5, one of length 1 at
// 4 fits, as 4 + 1 is 5.
bool MemoText::JoinsLast(std::size_t at, std::size_t length, std::string_view bytes, TEditKind kind) const {
    if (!joinable_ || undo_.empty() || kind == TEditKind::Separate) return false;
    const Step& last = undo_.back();
    if (last.kind != kind) return false;
    if (kind == TEditKind::Typing)
        return length == 0 && at == last.at + last.insertedLength && bytes.find('\n') == std::string_view::npos;
    return bytes.empty() && last.insertedLength == 0 && (at == last.at || at + length == last.at);
}

std::size_t MemoText::Undo() { return TakeStep(undo_, redo_); }

std::size_t MemoText::Redo() { return TakeStep(redo_, undo_); }

std::size_t MemoText::TakeStep(std::vector<Step>& from, std::vector<Step>& to) {
    // A step undone is the opposite step for redo, and the other way round.
    if (from.empty()) return 0;
    Step step = std::move(from.back());
    from.pop_back();
    const std::size_t restored = step.removed.size();
    std::string taken = Apply(step.at, step.insertedLength, std::move(step.removed));
    to.push_back({step.at, std::move(taken), restored, TEditKind::Separate, step.state});
    joinable_ = false;
    return step.at + restored;
}

std::string MemoText::Apply(std::size_t at, std::size_t length, std::string bytes) {
    // Whether an offset is a boundary depends on the bytes up to two after
    // it: those known up to three before the change stay known.
    knownBoundaries_.erase(std::lower_bound(knownBoundaries_.begin(), knownBoundaries_.end(), at < 2 ? 0 : at - 2),
                           knownBoundaries_.end());
    recentBoundaries_.clear();
    std::string removed;
    lastChange_ = {at, length, bytes.size()};
    if (at == 0 && length == text_.size()) {
        // The whole text: moved both ways, never copied.
        removed = std::exchange(text_, std::move(bytes));
        starts_.assign(1, 0);
        AppendBreakEnds(starts_, text_, 0);
    } else {
        removed.assign(text_, at, length);
        SpliceStarts(at, length, bytes);
        text_.replace(at, length, bytes);
    }
    ++version_;
    return removed;
}

void MemoText::SpliceStarts(std::size_t at, std::size_t length, std::string_view bytes) {
    // Starts in (at, at + length] follow a removed break; later ones move by
    // the change in size; every break of the new bytes adds one.
    const auto first = std::upper_bound(starts_.begin(), starts_.end(), at);
    const auto last = std::upper_bound(first, starts_.end(), at + length);
    std::vector<std::size_t> added;
    AppendBreakEnds(added, bytes, at);
    const auto firstIndex = first - starts_.begin();
    const auto tail = starts_.erase(first, last);
    for (auto it = tail; it != starts_.end(); ++it) *it = *it - length + bytes.size();
    starts_.insert(starts_.begin() + firstIndex, added.begin(), added.end());
}

}  // namespace tavrolin::toolkit
