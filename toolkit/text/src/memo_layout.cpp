// Where the list's characters fall along their lines: their advances, the
// marks along long lines, and the widest line.

#include "tavrolin/text/memo_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "tavrolin/text/encoding.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::size_t kShortPiece = 4096;  // lines up to this are measured from their start
constexpr std::size_t kMarkSpan = 4096;    // bytes between two remembered places of a long line
constexpr std::size_t kMaxMarkedPieces = 64;
constexpr std::size_t kMeasuredBytes = std::size_t{1} << 20;  // of a text, the part measured line by line

}  // namespace

Glyph GlyphAt(std::string_view text, std::size_t at, TextEncoding encoding) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x7F) return {1, byte, false, false};
    if (byte == '\t') return {1, U'\t', true, false};
    if (byte < 0x20) return {1, char32_t{0x2400} + byte, false, true};
    if (byte == 0x7F) return {1, 0x2421, false, true};
    char32_t codePoint = 0;
    const std::size_t length = DecodeChar(encoding, text, at, codePoint);
    if (length == 0) return {1, 0xFFFD, false, true};
    if (codePoint < 0xA0) return {length, 0xFFFD, false, true};  // C1 controls
    return {length, codePoint, false, false};
}

MemoLayout::MemoLayout(const MemoText& text) : text_(text) {}

Glyph MemoLayout::GlyphAt(std::size_t at) const {
    // A character is at most four bytes: those, wherever they lie.
    const std::size_t end = std::min(text_.Size(), at + 4);
    const std::string_view run = text_.RunFrom(at, end);
    if (run.size() == end - at) return toolkit::GlyphAt(run, 0, text_.Encoding());
    return toolkit::GlyphAt(text_.Read(at, end - at), 0, text_.Encoding());
}

void MemoLayout::SetMeasure(Measure measure) {
    measure_ = std::move(measure);
    asciiAdvance_.fill(0);
    for (char32_t c = 0x20; c < 0x7F; ++c) asciiAdvance_[c] = measure_(c);
    tabWidth_ = std::max(1.0, 8 * asciiAdvance_[' ']);
    advances_.clear();
    recent_.fill({});
    MeasureAll();
}

void MemoLayout::MeasureAll() {
    marks_.clear();
    marksVersion_ = text_.Version();
    widestPiece_ = 0;
    MeasureFrom(LineNumber(0));
}

void MemoLayout::MeasureFrom(LineNumber firstPiece) {
    // A large text is measured in its first lines only; the rest counts by
    // the longest line of its files, as wide as that many of the widest
    // ASCII characters, so that a load of millions of lines does not wait
    // for every line to be measured.
    const LineNumber pieces(text_.PieceCount());
    std::size_t bytes = 0;
    LineNumber piece = firstPiece;
    for (; piece < pieces && bytes < kMeasuredBytes; ++piece) {
        widestPiece_ = std::max(widestPiece_, PieceWidth(piece));
        bytes += text_.PieceEnd(piece) - text_.PieceStart(piece) + 2;
    }
    if (piece < pieces) {
        const double widest = *std::max_element(asciiAdvance_.begin(), asciiAdvance_.end());
        widestPiece_ = std::max(widestPiece_, static_cast<double>(text_.LongestFileLine()) * widest);
    }
    piecesMeasured_ = pieces.value();
}

double MemoLayout::Advance(char32_t shown) const {
    if (shown < 0x80) return asciiAdvance_[shown];
    RecentAdvance& recent = recent_[shown % recent_.size()];
    if (recent.shown == shown) return recent.advance;
    auto found = advances_.find(shown);
    if (found == advances_.end()) found = advances_.emplace(shown, measure_(shown)).first;
    recent = {shown, found->second};
    return found->second;
}

double MemoLayout::AdvanceAt(std::size_t at, double x, std::size_t& length) const {
    const auto byte = static_cast<unsigned char>(text_.ByteAt(at));
    if (byte >= 0x20 && byte < 0x7F) {  // most characters of most logs
        length = 1;
        return asciiAdvance_[byte];
    }
    const Glyph glyph = GlyphAt(at);
    length = glyph.length;
    return glyph.tab ? TabAdvance(x) : Advance(glyph.shown);
}

double MemoLayout::TabAdvance(double x) const { return (std::floor(x / tabWidth_) + 1) * tabWidth_ - x; }

double MemoLayout::PieceWidth(LineNumber piece) const {
    // Every line is measured at each load and batch: runs of printable ASCII,
    // most of a log, are added up in four independent sums, which the
    // processor adds in parallel; anything else goes through AdvanceAt.
    const std::size_t pieceEnd = text_.PieceEnd(piece);
    const auto advance = [this](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte - 0x20U < 0x5FU ? asciiAdvance_[byte] : -1.0;
    };
    double x = 0;
    for (std::size_t at = text_.PieceStart(piece); at < pieceEnd;) {
        const std::string_view run = text_.RunFrom(at, pieceEnd);
        const char* p = run.data();
        const char* const end = p + run.size();
        double a = 0, b = 0, c = 0, d = 0;
        for (; end - p >= 4; p += 4) {
            const double w0 = advance(p[0]), w1 = advance(p[1]), w2 = advance(p[2]), w3 = advance(p[3]);
            if (w0 < 0 || w1 < 0 || w2 < 0 || w3 < 0) break;
            a += w0;
            b += w1;
            c += w2;
            d += w3;
        }
        for (double w = 0; p < end && (w = advance(*p)) >= 0; ++p) a += w;
        x += (a + b) + (c + d);
        at += static_cast<std::size_t>(p - run.data());
        if (p == end) continue;
        std::size_t length = 0;
        x += AdvanceAt(at, x, length);
        at += length;
    }
    return x;
}

// The nearest known place of the piece at or before both `at` and `x`.
MemoLayout::Mark MemoLayout::StartMark(LineNumber piece, std::size_t at, double x) const {
    const std::size_t start = text_.PieceStart(piece);
    const std::size_t end = text_.PieceEnd(piece);
    if (end - start <= kShortPiece) return {start, 0};
    if (marksVersion_ != text_.Version() || marks_.size() > kMaxMarkedPieces) {  // a change not followed up
        marks_.clear();
        marksVersion_ = text_.Version();
    }
    std::vector<Mark>& marks = marks_[start];
    if (marks.empty()) marks.push_back({start, 0});
    while (marks.back().at < end && marks.back().at < at && marks.back().x < x) {
        Mark next = marks.back();
        const std::size_t stop = std::min(end, next.at + kMarkSpan);
        std::size_t length = 0;
        for (; next.at < stop; next.at += length) next.x += AdvanceAt(next.at, next.x, length);
        marks.push_back(next);
    }
    // Both at and x grow along the marks: the last one not past either.
    const auto after = std::upper_bound(marks.begin(), marks.end(), Mark{at, x}, [](const Mark& target, const Mark& m) {
        return m.at > target.at || m.x > target.x;
    });
    return after == marks.begin() ? Mark{start, 0} : *(after - 1);
}

double MemoLayout::XOf(std::size_t at) const {
    const LineNumber piece = text_.PieceOf(at);
    Mark mark = StartMark(piece, at, std::numeric_limits<double>::infinity());
    std::size_t length = 0;
    for (; mark.at < at; mark.at += length) mark.x += AdvanceAt(mark.at, mark.x, length);
    return mark.x;
}

// The boundary nearest to `x` on the piece.
std::size_t MemoLayout::OffsetAtX(LineNumber piece, double x) const {
    const std::size_t end = text_.PieceEnd(piece);
    Mark mark = StartMark(piece, end, x);
    std::size_t length = 0;
    for (; mark.at < end; mark.at += length) {
        const double advance = AdvanceAt(mark.at, mark.x, length);
        if (mark.x + advance / 2 > x) break;
        mark.x += advance;
    }
    return mark.at;
}

void MemoLayout::AfterChange() {
    const MemoText::Change& change = text_.LastChange();
    if (change.at == 0 && change.inserted == text_.Size()) {  // the whole text
        MeasureAll();
        return;
    }
    if (change.grew) {  // lines added at the end by a load: counted by the longest
        marksVersion_ = text_.Version();
        const double widest = *std::max_element(asciiAdvance_.begin(), asciiAdvance_.end());
        widestPiece_ = std::max(widestPiece_, static_cast<double>(text_.LongestFileLine()) * widest);
        piecesMeasured_ = text_.PieceCount();
        return;
    }
    AdjustMarks(change);
    const std::size_t insertedBreaks = text_.PieceOf(change.at + change.inserted) - text_.PieceOf(change.at);
    const bool joinedLines = piecesMeasured_ + insertedBreaks > text_.PieceCount();
    piecesMeasured_ = text_.PieceCount();
    // The horizontal range only grows with edits; it shrinks at the next
    // whole replacement. Short lines and lines joined by the change are
    // measured again. On a long line, removing bytes moves nothing to the
    // right, and the new bytes' own width, every tab counted whole, plus one
    // tab bounds how far they push the rest: measuring it again would cost a
    // walk to its end at every key.
    const LineNumber first = text_.PieceOf(change.at);
    const LineNumber last = text_.PieceOf(change.at + change.inserted);
    constexpr std::size_t kMeasuredPiece = std::size_t{64} << 10;
    for (LineNumber piece = first; piece <= last; ++piece) {
        if (text_.PieceEnd(piece) - text_.PieceStart(piece) <= kMeasuredPiece) {
            widestPiece_ = std::max(widestPiece_, PieceWidth(piece));
        } else if (joinedLines) {
            widestPiece_ = std::max(widestPiece_, XOf(text_.PieceEnd(piece)));
        } else {
            const std::size_t from = std::max(change.at, text_.PieceStart(piece));
            const std::size_t to = std::min(change.at + change.inserted, text_.PieceEnd(piece));
            if (from >= to) continue;
            double growth = tabWidth_;
            std::size_t length = 0;
            for (std::size_t at = from; at < to; at += length) growth += AdvanceAt(at, 0, length);
            widestPiece_ += growth;
        }
    }
}

void MemoLayout::AdjustMarks(const MemoText::Change& change) {
    if (marksVersion_ + 1 != text_.Version()) {  // more than this change: start again
        marks_.clear();
        marksVersion_ = text_.Version();
        return;
    }
    marksVersion_ = text_.Version();
    // A line starting at or before the change keeps its places up to it; a
    // line after the change, behind a break it left alone, moves whole; the
    // lines in between are measured again when next shown.
    std::unordered_map<std::size_t, std::vector<Mark>> kept;
    for (auto it = marks_.begin(); it != marks_.end(); ++it) {
        std::vector<Mark> marks = std::move(it->second);
        const std::size_t start = it->first;
        if (start <= change.at) {
            marks.erase(std::upper_bound(marks.begin(), marks.end(), change.at,
                                         [](std::size_t at, const Mark& m) { return m.at > at; }),
                        marks.end());
            if (!marks.empty()) kept.emplace(start, std::move(marks));
        } else if (start > change.at + change.removed + 1) {
            for (Mark& m : marks) m.at = m.at - change.removed + change.inserted;
            kept.emplace(start - change.removed + change.inserted, std::move(marks));
        }
    }
    marks_ = std::move(kept);
}

}  // namespace tavrolin::toolkit
