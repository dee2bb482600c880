#pragma once
// Where the list's characters fall along their lines: the advance of every
// character, the remembered places along long lines, the horizontal range,
// and the mapping between x positions and byte offsets. It is given a function
// that measures one character, so it knows no font and no widget.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {

// One character as the view shows it.
struct Glyph {
    std::size_t length;  // its bytes
    char32_t shown;      // what is drawn for it
    bool tab;
    bool special;  // a stand-in: a control picture, or U+FFFD for a byte that is no character
};

// The character at `at` (a boundary of `text`, not its end) read in
// `encoding`: a tab, a printable character, or the stand-in drawn for a
// control or a broken byte.
Glyph GlyphAt(std::string_view text, std::size_t at, TextEncoding encoding);

class MemoLayout {
public:
    // The advance, in pixels, of one shown character (never a tab).
    using Measure = std::function<double(char32_t shown)>;

    // A place on a line: byte offset and its x.
    struct Mark {
        std::size_t at;
        double x;
    };

    // Follows `text`, which must outlive it. Until SetMeasure, every
    // character is 0 wide.
    explicit MemoLayout(const MemoText& text);

    // New widths (a new font): forgets every width and place and measures
    // every line again.
    void SetMeasure(Measure measure);
    // Brings widths and places up to the text's latest change; call it after
    // every change.
    void AfterChange();
    // Forgets every place and measures every line again, as after a new
    // measure: after the text's encoding changed.
    void MeasureAll();

    // The character at the boundary `at` of the text, read in its encoding.
    Glyph GlyphAt(std::size_t at) const;

    // At least the widest line's width, for the horizontal range: exact after
    // a whole replacement or new widths; edits only let it grow, by at most
    // the new bytes' width plus one tab.
    double Widest() const { return widestPiece_; }
    double TabWidth() const { return tabWidth_; }

    double Advance(char32_t shown) const;
    // A tab's advance from x: to the next tab stop.
    double TabAdvance(double x) const;
    // The advance of the character at `at`, whose line reaches x so far, and its length.
    double AdvanceAt(std::size_t at, double x, std::size_t& length) const;
    double PieceWidth(LineNumber piece) const;
    // The nearest known place of the piece at or before both `at` and `x`.
    Mark StartMark(LineNumber piece, std::size_t at, double x) const;
    // The x offset, from the start of its line, of the boundary `at`.
    double XOf(std::size_t at) const;
    // The boundary of the piece nearest to `x`.
    std::size_t OffsetAtX(LineNumber piece, double x) const;

private:
    void MeasureFrom(LineNumber firstPiece);
    void AdjustMarks(const MemoText::Change& change);

    const MemoText& text_;
    Measure measure_ = [](char32_t) { return 0.0; };
    double tabWidth_ = 1;
    std::array<double, 128> asciiAdvance_{};
    mutable std::unordered_map<char32_t, double> advances_;
    // The latest non-ASCII advances, looked up by the low bits of the character.
    struct RecentAdvance {
        char32_t shown = 0;  // 0 for an empty slot: NUL always shows as U+2400
        double advance = 0;
    };
    mutable std::array<RecentAdvance, 1024> recent_{};

    // The widest line, measured again after every replacement of the whole
    // text and grown by edits.
    double widestPiece_ = 0;
    std::size_t piecesMeasured_ = 1;  // the piece count when the widths were last brought up to date

    // Of long lines, the x of a place every few kilobytes, built as far as
    // needed, so that the part in view is found without measuring all before it.
    mutable std::uint64_t marksVersion_ = 0;
    mutable std::unordered_map<std::size_t, std::vector<Mark>> marks_;
};

}  // namespace tavrolin::toolkit
