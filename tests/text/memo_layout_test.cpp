// The list's layout with made-up widths: every place along a line, the
// nearest boundary to an x, the horizontal range, without a font or a widget.
#include "tavrolin/text/memo_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using namespace std::string_literals;

// Whole-number widths, so that sums are exact: ASCII 7, stand-ins (control
// pictures, U+FFFD) 10, everything else 14. A tab stop is every 56.
double Width(char32_t shown) {
    if (shown < 0x80) return 7;
    if ((shown >= 0x2400 && shown <= 0x2421) || shown == 0xFFFD) return 10;
    return 14;
}

class LayoutTest : public ::testing::Test {
protected:
    LayoutTest() { layout_.SetMeasure(Width); }

    void Set(std::string crlfText) {
        text_.Assign(std::move(crlfText), false);
        layout_.AfterChange();
    }
    void Edit(std::size_t at, std::size_t length, std::string_view bytes) {
        text_.Replace(at, length, bytes, TEditKind::Separate);
        layout_.AfterChange();
    }
    // The x of `at` walked character by character from the start of its line.
    double Walked(std::size_t at) const {
        double x = 0;
        const std::string whole = text_.Copy();
        for (std::size_t p = text_.PieceStart(text_.PieceOf(at)); p < at; p = text_.NextBoundary(p)) {
            const Glyph glyph = GlyphAt(whole, p, text_.Encoding());
            x += glyph.tab ? (std::floor(x / 56) + 1) * 56 - x : Width(glyph.shown);
        }
        return x;
    }

    MemoText text_;
    MemoLayout layout_{text_};
};

struct XCase {
    std::string text;
    std::size_t at;
    double x;
};

TEST_F(LayoutTest, PlacesAlongALine) {
    const XCase cases[] = {
        {"ab", 0, 0},
        {"ab", 2, 14},
        {"a\tb", 2, 56},  // a tab runs to the next stop
        {"a\tb", 3, 63},
        {"\t\t", 2, 112},
        {"abcdefgh\t", 9, 112},  // from exactly a stop, to the next one
        {"a\xE7\x8E\xB0"
         "b",
         4, 21},  // one character of three bytes
        {"\xFF"
         "a",
         1, 10},          // a broken byte shows as U+FFFD
        {"\0a"s, 1, 10},  // NUL as its picture
        {"\x7F", 1, 10},
        {"\xC2\x85", 2, 10},  // a C1 control as U+FFFD
        {"ab\r\ncd", 6, 14},  // from the start of its own line
        {"ab\r\ncd", 4, 0},
    };
    for (const XCase& c : cases) {
        Set(c.text);
        EXPECT_EQ(layout_.XOf(c.at), c.x) << ::testing::PrintToString(c.text) << " at " << c.at;
    }
}

struct OffsetCase {
    std::string text;
    double x;
    std::size_t at;
};

TEST_F(LayoutTest, TheNearestBoundaryToAnX) {
    const OffsetCase cases[] = {
        {"abc", -5, 0},   {"abc", 3, 0},   {"abc", 3.5, 1},        {"abc", 10, 1},         {"abc", 11, 2},
        {"abc", 1000, 3}, {"", 40, 0},     {"\xE7\x8E\xB0", 6, 0}, {"\xE7\x8E\xB0", 8, 3},  // never inside a character
        {"a\tb", 30, 1},  {"a\tb", 32, 2},  // half the tab's own advance
    };
    for (const OffsetCase& c : cases) {
        Set(c.text);
        EXPECT_EQ(layout_.OffsetAtX(LineNumber(0), c.x), c.at) << ::testing::PrintToString(c.text) << " x " << c.x;
    }
}

TEST_F(LayoutTest, TheRangeIsTheWidestLineAfterAReplacement) {
    Set("ab\r\n\t\r\n\xE7\x8E\xB0\xE7\x8E\xB0\xE7\x8E\xB0\xE7\x8E\xB0\xE7\x8E\xB0");
    EXPECT_EQ(layout_.Widest(), 70);
    Set("");
    EXPECT_EQ(layout_.Widest(), 0);
}

TEST_F(LayoutTest, NewWidthsMeasureEverythingAgain) {
    Set("ab\r\n" + std::string(9000, 'x'));
    EXPECT_EQ(layout_.XOf(text_.Size()), 9000 * 7);
    layout_.SetMeasure([](char32_t) { return 3.0; });
    EXPECT_EQ(layout_.XOf(text_.Size()), 9000 * 3);
    EXPECT_EQ(layout_.Widest(), 9000 * 3);
    EXPECT_EQ(layout_.TabWidth(), 24);
}

// Random edits on long lines, whose places are remembered and carried along
// by edits: every x must equal the one walked from the line's start, every x
// must lead back to its boundary, and the range must reach every line's end.
TEST_F(LayoutTest, EditsKeepEveryPlaceAndTheRangeRight) {
    std::mt19937 random(20261215);
    const std::string pieces[] = {"x", "\t", "\xE4\xB8\xAD", "\xFF", "\r\n", "ab", std::string(5000, 'w')};
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
    // The first boundary at or after `at`, walked from its line's start.
    const auto boundaryNear = [&](std::size_t at) {
        std::size_t p = text_.PieceStart(text_.PieceOf(at));
        while (p < at) p = text_.NextBoundary(p);
        return p;
    };
    std::string start = "short\r\n";
    for (int i = 0; i < 3000; ++i) start += pieces[pick(std::size(pieces) - 2)];
    Set(start + "\r\n" + std::string(30000, 'y'));
    for (int step = 0; step < 400; ++step) {
        // Measure far along first, so that places to keep or drop exist.
        layout_.XOf(boundaryNear(pick(text_.Size())));
        const std::size_t at = boundaryNear(pick(text_.Size()));
        std::size_t end = at;
        for (std::size_t n = pick(3); n > 0 && end < text_.Size(); --n) end = text_.NextBoundary(end);
        Edit(at, end - at, pick(3) == 0 ? std::string() : pieces[pick(std::size(pieces) - 1)]);
        for (int probe = 0; probe < 5; ++probe) {
            const std::size_t p = boundaryNear(pick(text_.Size()));
            const double x = layout_.XOf(p);
            ASSERT_EQ(x, Walked(p)) << "step " << step << ", offset " << p;
            ASSERT_EQ(layout_.OffsetAtX(text_.PieceOf(p), x), p) << "step " << step << ", offset " << p;
        }
        for (std::size_t piece = 0; piece < text_.PieceCount(); ++piece)
            ASSERT_GE(layout_.Widest(), layout_.PieceWidth(LineNumber(piece))) << "step " << step << ", line " << piece;
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
