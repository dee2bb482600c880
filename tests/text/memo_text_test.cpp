// The memo's text: its pieces and lines, character and word steps in both
// encodings, edits and the undo history.

#include "tavrolin/text/memo_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "crlf_lines.h"
#include "hex.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Hex;
using namespace std::string_literals;

// Bytes used below, spelled out so that the tables show every byte:
//   \xE4\xB8\xAD        U+4E2D, three bytes
//   \xE6\x96\x87        U+6587, three bytes
//   \xF0\x9F\x98\x80    U+1F600, four bytes
//   \xC3\xA9            U+00E9, two bytes

MemoText WithText(const std::string& text) {
    // Loaded without an undo step, so whatever CanUndo() reports later comes from the test's own
    // edits.
    MemoText memo;
    memo.Assign(text, false);
    return memo;
}

// The list's lines: the pieces between CR LF breaks, a final empty one not
// counted. A lone CR or LF is made a break before the text is taken.
TEST(MemoTextLines, AreThePiecesBetweenCrLfWithoutAFinalEmptyOne) {
    using Lines = std::vector<std::string>;
    // Texts as they might arrive, before their breaks are made CR LF, with the lines expected
    // afterwards. The last row gives its lengths explicitly, since a NUL would otherwise cut the
    // literals short.
    struct Case {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"\r\n", {""}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"\r\n\r\n\r\n", {"", "", ""}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
    };
    for (const auto& c : cases) {
        // "a\r\r\nb" shows the order of the conversion: the first CR is a break alone and the CR
        // LF after it is another, which leaves an empty line between a and b.
        const MemoText memo = WithText(ToCrLf(c.text));
        Lines lines;
        // Runs to LineCount(), not PieceCount(), which is what leaves out the empty piece after a
        // final break.
        for (LineNumber i(0); i < LineNumber(memo.LineCount()); ++i) lines.emplace_back(memo.Piece(i));
        EXPECT_EQ(lines, c.lines) << "text: [" << Hex(c.text) << "]";
    }
}

// The boundaries met walking forward from 0, ending at Size() unless a step
// fails to move on.
std::vector<std::size_t> ForwardWalk(const MemoText& memo) {
    // Offset 0 is a boundary in every text, so an empty one gives just {0}.
    std::vector<std::size_t> out{0};
    for (std::size_t at = 0; at < memo.Size();) {
        const std::size_t next = memo.NextBoundary(at);
        // A step that stays put, goes back or passes the end is recorded and ends the walk. A
        // faulty NextBoundary then shows up as a wrong list instead of a test that never finishes.
        if (next <= at || next > memo.Size()) {
            out.push_back(next);
            break;
        }
        out.push_back(next);
        at = next;
    }
    return out;
}

// The boundaries met walking backward from Size(), listed in rising order.
std::vector<std::size_t> BackwardWalk(const MemoText& memo) {
    std::vector<std::size_t> out{memo.Size()};
    for (std::size_t at = memo.Size(); at > 0;) {
        const std::size_t previous = memo.PreviousBoundary(at);
        out.push_back(previous);
        // The offset is pushed before this check, so a step that does not move back appears in the
        // list and the comparison fails, without looping for ever.
        if (previous >= at) break;
        at = previous;
    }
    // Put into rising order so that the result can be compared directly with ForwardWalk's.
    std::reverse(out.begin(), out.end());
    return out;
}

// Every offset that is not inside a CR LF or inside a valid UTF-8 sequence,
// found by looking at each offset on its own rather than by stepping.
std::vector<std::size_t> ExpectedBoundaries(const std::string& bytes) {
    // One entry more than there are bytes, for the offset at the end of the text.
    std::vector<bool> inside(bytes.size() + 1, false);
    for (std::size_t p = 0; p < bytes.size(); ++p) {
        // At the last byte compare() sees a single character, so a CR that ends the text does not
        // count as half a break.
        if (bytes.compare(p, 2, "\r\n") == 0) inside[p + 1] = true;
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(bytes, p, codePoint);
        // Marks the offsets after the first byte of a sequence; a decoded length of one marks
        // nothing. In "\xE4\xB8\xE4\xB8\xAD" the cut start leaves 1 and 2 unmarked, while the
        // whole character at 2 marks 3 and 4, which gives 0, 1, 2, 5.
        for (std::size_t i = 1; i < length; ++i) inside[p + i] = true;
    }
    std::vector<std::size_t> out;
    // Goes up to and including the size, because the end of the text is a boundary too.
    for (std::size_t p = 0; p <= bytes.size(); ++p)
        if (!inside[p]) out.push_back(p);
    return out;
}

// Joins offsets into one string, so a failed comparison prints both lists in full.
std::string Offsets(const std::vector<std::size_t>& offsets) {
    std::string out;
    for (const std::size_t at : offsets) out += std::to_string(at) + ' ';
    return out;
}

// Applies the test's own UTF-8 rule to the present bytes instead of asking the memo. The binary
// search relies on ExpectedBoundaries listing its offsets in rising order.
bool IsBoundary(const MemoText& memo, std::size_t at) {
    const std::vector<std::size_t> all = ExpectedBoundaries(memo.Copy());
    return std::binary_search(all.begin(), all.end(), at);
}

// The pieces against a plain reading of the same bytes: the lines between
// CR LF breaks, and one more empty piece after a final break (or as the only
// piece of an empty text).
::testing::AssertionResult PiecesAgree(const MemoText& memo) {
    const std::string& bytes = memo.Copy();
    // Starts each failure with the bytes in hex; the caller streams what disagreed after it.
    const auto fail = [&] { return ::testing::AssertionFailure() << "bytes [" << Hex(bytes) << "]: "; };
    const std::vector<tavrolin::testing::TextLine> expected = tavrolin::testing::CrLfLines(bytes);
    const std::size_t lines = expected.size();
    // The size and the counts are checked before any piece is read, so the loops below ask the
    // memo only for pieces it says it has.
    if (memo.Size() != bytes.size()) return fail() << "Size " << memo.Size();
    if (memo.LineCount() != lines) return fail() << "LineCount " << memo.LineCount() << ", lines " << lines;
    // An empty text has no lines but one piece, "a\r\n" has one line and two pieces, and "a" has
    // one of each.
    const bool finalEmpty = bytes.empty() || bytes.ends_with("\r\n");
    if (memo.PieceCount() != lines + (finalEmpty ? 1 : 0))
        return fail() << "PieceCount " << memo.PieceCount() << " with " << lines << " lines";
    for (LineNumber i(0); i < LineNumber(lines); ++i) {
        const std::string_view line = expected[i.value()].text;
        const std::size_t start = expected[i.value()].start;
        if (memo.PieceStart(i) != start)
            return fail() << "piece " << i << " starts at " << memo.PieceStart(i) << ", line at " << start;
        // A piece ends before its CR LF, so its end is its start plus the length of the line
        // without the break.
        if (memo.PieceEnd(i) != start + line.size())
            return fail() << "piece " << i << " ends at " << memo.PieceEnd(i) << ", line at " << start + line.size();
        if (memo.Piece(i) != line)
            return fail() << "piece " << i << " [" << Hex(memo.Piece(i)) << "], line [" << Hex(line) << "]";
    }
    if (finalEmpty) {
        const LineNumber last(memo.PieceCount() - 1);
        // The extra piece has to be empty and lie at the very end of the text.
        if (memo.PieceStart(last) != bytes.size() || memo.PieceEnd(last) != bytes.size() || !memo.Piece(last).empty())
            return fail() << "final piece " << memo.PieceStart(last) << ".." << memo.PieceEnd(last);
    }
    for (LineNumber p(0); p < LineNumber(memo.PieceCount()); ++p) {
        // Both ends of a piece must lead back to it. In "a\r\nb", offsets 0 and 1 belong to piece
        // 0, and 3 and 4 to piece 1; in an empty piece the two ends are the same offset.
        if (memo.PieceOf(memo.PieceStart(p)) != p || memo.PieceOf(memo.PieceEnd(p)) != p)
            return fail() << "PieceOf start/end of piece " << p << " gives " << memo.PieceOf(memo.PieceStart(p)) << '/'
                          << memo.PieceOf(memo.PieceEnd(p));
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Pieces and lines

struct PieceCase {
    // A text and everything the memo should report about its pieces; the three lists `pieces`,
    // `starts` and `ends` run in parallel.
    std::string text;
    std::size_t lines;
    std::vector<std::string> pieces;
    std::vector<std::size_t> starts;
    // Offsets just before the CR LF, or the size of the text for the last piece.
    std::vector<std::size_t> ends;
    // Offsets within a break belong to the piece before it: in "\r\n\r\n" the offsets 0 to 4 lie
    // in pieces 0, 0, 1, 1, 2.
    std::vector<std::size_t> pieceOf;  // for every offset 0..Size()
};

TEST(MemoText, PiecesAndLinesOfSmallTexts) {
    const PieceCase cases[] = {
        {"", 0, {""}, {0}, {0}, {0}},
        {"a", 1, {"a"}, {0}, {1}, {0, 0}},
        {"a\r\n", 1, {"a", ""}, {0, 3}, {1, 3}, {0, 0, 0, 1}},
        {"\r\n\r\n", 2, {"", "", ""}, {0, 2, 4}, {0, 2, 4}, {0, 0, 1, 1, 2}},
        {"a\r\nb", 2, {"a", "b"}, {0, 3}, {1, 4}, {0, 0, 0, 1, 1}},
        {"\xE4\xB8\xAD\r\n\0"s, 2, {"\xE4\xB8\xAD", "\0"s}, {0, 5}, {3, 6}, {0, 0, 0, 0, 0, 1, 1}},
    };
    for (const PieceCase& c : cases) {
        const MemoText memo = WithText(c.text);
        const std::string context = "text [" + Hex(c.text) + "]";
        EXPECT_EQ(memo.LineCount(), c.lines) << context;
        // Ends the test on a wrong count, since the loop below would otherwise ask the memo for
        // pieces it does not have.
        ASSERT_EQ(memo.PieceCount(), c.pieces.size()) << context;
        for (std::size_t p = 0; p < c.pieces.size(); ++p) {
            EXPECT_EQ(Hex(memo.Piece(LineNumber(p))), Hex(c.pieces[p])) << context << ", piece " << p;
            EXPECT_EQ(memo.PieceStart(LineNumber(p)), c.starts[p]) << context << ", piece " << p;
            EXPECT_EQ(memo.PieceEnd(LineNumber(p)), c.ends[p]) << context << ", piece " << p;
        }
        // The list has an entry for the end of the text as well, so PieceOf is also tried at
        // Size().
        for (std::size_t at = 0; at < c.pieceOf.size(); ++at)
            EXPECT_EQ(memo.PieceOf(at), LineNumber(c.pieceOf[at])) << context << ", offset " << at;
        EXPECT_TRUE(PiecesAgree(memo)) << context;
    }
}

// ---------------------------------------------------------------------------
// Character boundaries

struct BoundaryCase {
    // A text and all its boundaries in rising order, with 0 and the size included. The GB18030
    // tests use the same type.
    const char* what;
    std::string text;
    std::vector<std::size_t> boundaries;
};

// A CR LF or a valid sequence is one step, while each byte of a malformed sequence is a step of
// its own. So "\xE4\xB8" gives 0, 1, 2, and a break after a lead byte is still taken whole:
// "\xE4\r\n\xAD" gives 0, 1, 3, 4.
TEST(MemoText, BoundariesWalkTheSameBothWays) {
    const BoundaryCase cases[] = {
        {"empty", "", {0}},
        {"ASCII", "ab", {0, 1, 2}},
        {"CR LF is one", "\r\n", {0, 2}},
        {"breaks between letters", "a\r\n\r\nb", {0, 1, 3, 5, 6}},
        {"three bytes", "\xE4\xB8\xAD", {0, 3}},
        {"four bytes", "\xF0\x9F\x98\x80", {0, 4}},
        {"two, three, four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", {0, 2, 5, 9}},
        {"multibyte around a break", "\xE4\xB8\xAD\r\n\xE4\xB8\xAD", {0, 3, 5, 8}},
        {"cut three-byte sequence", "\xE4\xB8", {0, 1, 2}},
        {"cut sequence then a whole one", "\xE4\xB8\xE4\xB8\xAD", {0, 1, 2, 5}},
        {"cut emoji before a break", "\xF0\x9F\x98\r\n", {0, 1, 2, 3, 5}},
        {"stray continuation after a sequence", "\xC3\xA9\xA9", {0, 2, 3}},
        {"continuation after emoji", "\xF0\x9F\x98\x80\x80", {0, 4, 5}},
        {"continuation bytes alone", "\x80\xBF", {0, 1, 2}},
        {"FF FE", "\xFF\xFE", {0, 1, 2}},
        {"overlong two bytes", "\xC0\x80", {0, 1, 2}},
        {"overlong three bytes", "\xE0\x80\x80", {0, 1, 2, 3}},
        {"encoded surrogate", "\xED\xA0\x80", {0, 1, 2, 3}},
        {"last before the surrogates", "\xED\x9F\xBF", {0, 3}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0, 1, 2, 3, 4}},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", {0, 4}},
        {"lead byte at the end", "a\xC2", {0, 1, 2}},
        {"NUL bytes", "a\0\r\n\0"s, {0, 1, 2, 4, 5}},
        {"NUL cuts a sequence", "\xE4\0\xAD"s, {0, 1, 2, 3}},
        {"break inside a would-be sequence", "\xE4\r\n\xAD", {0, 1, 3, 4}},
    };
    for (const BoundaryCase& c : cases) {
        const MemoText memo = WithText(c.text);
        const std::string context = std::string(c.what) + ", text [" + Hex(c.text) + "]";
        EXPECT_EQ(Offsets(ForwardWalk(memo)), Offsets(c.boundaries)) << context;
        EXPECT_EQ(Offsets(BackwardWalk(memo)), Offsets(c.boundaries)) << context;
        // Holds the test's own rule to the hand-written lists, because the random tests below use
        // it in place of such lists.
        EXPECT_EQ(Offsets(ExpectedBoundaries(c.text)), Offsets(c.boundaries)) << context << " (the test's own rule)";
        // Each step undone by the other one, from every boundary.
        for (std::size_t k = 0; k + 1 < c.boundaries.size(); ++k) {
            // Neighbouring boundaries must lead to each other, which a walk from the ends alone
            // would not show for each starting point.
            EXPECT_EQ(memo.PreviousBoundary(memo.NextBoundary(c.boundaries[k])), c.boundaries[k]) << context;
            EXPECT_EQ(memo.NextBoundary(memo.PreviousBoundary(c.boundaries[k + 1])), c.boundaries[k + 1]) << context;
        }
        // At either end of the text a step stays where it is instead of running out of range.
        EXPECT_EQ(memo.NextBoundary(memo.Size()), memo.Size()) << context;
        EXPECT_EQ(memo.PreviousBoundary(0), 0u) << context;
    }
}

// A text of fewer than `most` pieces drawn at random from `parts`.
template <std::size_t N>
std::string RandomText(std::mt19937& engine, const std::string (&parts)[N], std::size_t most) {
    // `most` must not be zero, as it is the divisor here. The count is drawn once, before the
    // loop, and may be 0, which gives an empty text.
    std::string text;
    for (std::size_t count = engine() % most; count > 0; --count) text += parts[engine() % N];
    return text;
}

// Random texts built from awkward pieces: every boundary must be an offset
// outside CR LF and outside valid sequences, and every such offset a boundary.
TEST(MemoText, BoundariesOfRandomBytesAreExactlyTheCharacterEdges) {
    // Many parts are fragments that can combine: "\xE4\xB8" followed by "\xAD" becomes a whole
    // character, while "\xED\xA0" followed by "\x80" is an encoded surrogate and stays three
    // single bytes.
    const std::string parts[] = {
        "a",    " ",    "\r\n",     "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC3\xA9", "\xFF", "\xE4\xB8", "\xF0\x9F\x98",
        "\x80", "\xAD", "\xBF\xBF", "\xED\xA0",     "\xF4\x90",         "\xC2",     "\0"s,
    };
    // A fixed seed gives the same texts in every run, so the round named in a failure can be
    // reproduced.
    std::mt19937 engine(20250611u);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(engine, parts, 10);
        const MemoText memo = WithText(text);
        const std::string expected = Offsets(ExpectedBoundaries(text));
        ASSERT_EQ(Offsets(ForwardWalk(memo)), expected) << "round " << round << ", text [" << Hex(text) << "]";
        ASSERT_EQ(Offsets(BackwardWalk(memo)), expected) << "round " << round << ", text [" << Hex(text) << "]";
    }
}

// ---------------------------------------------------------------------------
// GB18030 boundaries. Its bytes do not tell a character's start (D0 D6 is a
// character too in D6 D0 D6 D0, and '0' or 'A' may end one), so a boundary is
// what a walk from a known one reaches.
//   \xD6\xD0 U+4E2D, \x81\x40 U+4E02 (ASCII trail), \x94\x39\xFC\x36 U+1F600

MemoText WithGb18030(const std::string& text) {
    // The encoding is set while the memo is still empty, so these bytes are never held under
    // another encoding.
    MemoText memo;
    memo.SetEncoding(TextEncoding::Gb18030);
    memo.Assign(text, false);
    return memo;
}

// The last of rising `boundaries` at or before `at`.
std::size_t AtOrBefore(const std::vector<std::size_t>& boundaries, std::size_t at) {
    // upper_bound finds the first boundary past `at`, and the one before it is the answer: with
    // {0, 2, 4} and 3 it stops at 4 and gives 2. The list must start at or below `at`, which holds
    // because these lists begin with 0.
    return *(std::upper_bound(boundaries.begin(), boundaries.end(), at) - 1);
}

TEST(MemoText, Gb18030BoundariesWalkTheSameBothWays) {
    // After the blank come 600 bytes that could each begin or end a pair. Only the blank settles
    // how they pair up, so a step back that guesses from nearby bytes could land in the middle of
    // a character.
    const std::string longRun = " " + [] {
        std::string run;
        for (int i = 0; i < 300; ++i) run += "\xD6\xD0";
        return run;
    }();
    std::vector<std::size_t> longRunBoundaries{0};
    // The blank takes the first byte, so the pairs start at odd offsets: 1, 3, 5 and so on up to
    // 601, the end of the text.
    for (std::size_t at = 1; at <= longRun.size(); at += 2) longRunBoundaries.push_back(at);
    // A lead byte whose follower cannot complete a character stands alone: "\xD6 a" gives 0, 1, 2,
    // 3. UTF-8 bytes are paired by the same rule, so the three of "\xE4\xB8\xAD" become a pair and
    // a single byte.
    const BoundaryCase cases[] = {
        {"two bytes", "\xD6\xD0", {0, 2}},
        {"pairs that overlap another pair", "\xD6\xD0\xD6\xD0", {0, 2, 4}},
        {"ASCII trail byte",
         "\x81\x40"
         "A",
         {0, 2, 3}},
        {"four bytes with digits inside",
         "1\x94\x39\xFC\x36"
         "2",
         {0, 1, 5, 6}},
        {"a long run after a space", longRun, longRunBoundaries},
        {"lead byte before a space", "\xD6 a", {0, 1, 2, 3}},
        {"lead byte at the end", "a\xD6", {0, 1, 2}},
        {"four bytes cut short", "\x81\x30\x81", {0, 1, 2, 3}},
        {"break after a lead byte", "\xD6\r\n\xD0", {0, 1, 3, 4}},
        {"0x80 and 0xFF alone", "\x80\xFF", {0, 1, 2}},
        {"UTF-8 bytes read as GB18030", "\xE4\xB8\xAD", {0, 2, 3}},
        {"NUL after a lead byte", "\xD6\0\xD0\xD6"s, {0, 1, 2, 4}},
    };
    for (const BoundaryCase& c : cases) {
        const MemoText memo = WithGb18030(c.text);
        const std::string context = std::string(c.what) + ", text [" + Hex(c.text) + "]";
        EXPECT_EQ(Offsets(ForwardWalk(memo)), Offsets(c.boundaries)) << context;
        EXPECT_EQ(Offsets(BackwardWalk(memo)), Offsets(c.boundaries)) << context;
        // Tries each offset, also those inside characters, which have to round down to the
        // character's start.
        for (std::size_t at = 0; at <= c.text.size(); ++at) {
            EXPECT_EQ(memo.BoundaryAtOrBefore(at), AtOrBefore(c.boundaries, at)) << context << ", at " << at;
        }
    }
}

TEST(MemoText, Gb18030BoundariesOfRandomBytesAreWhereTheWalkFromTheStartStops) {
    // Lone lead bytes and cut sequences change the pairing of whatever follows them. Digits and
    // 'A' are here because they may be characters themselves or belong to the one before.
    const std::string parts[] = {
        "a",
        " ",
        "0",
        "A",
        "\r\n",
        "\xD6\xD0",
        "\x94\x39\xFC\x36",
        "\x81\x40",
        "\xD6",
        "\x81\x30",
        "\x81\x30\x81",
        "\x80",
        "\xFF",
        "\0"s,
        "\xE4\xB8\xAD",
    };
    std::mt19937 engine(20261215u);
    for (int round = 0; round < 3000; ++round) {
        const std::string text = RandomText(engine, parts, 12);
        const MemoText memo = WithGb18030(text);
        const std::string context = "round " + std::to_string(round) + ", text [" + Hex(text) + "]";
        // The forward walk is the reference here. There is no separate rule to check against as in
        // the UTF-8 test, since a GB18030 boundary is defined by walking from a known one.
        const std::vector<std::size_t> walked = ForwardWalk(memo);
        ASSERT_EQ(Offsets(BackwardWalk(memo)), Offsets(walked)) << context;
        for (std::size_t at = 0; at <= text.size(); ++at)
            ASSERT_EQ(memo.BoundaryAtOrBefore(at), AtOrBefore(walked, at)) << context << ", at " << at;
    }
}

// Long runs with no byte that only stands alone: steps back start from
// boundaries earlier walks passed, and an edit must not leave a stale one.
TEST(MemoText, Gb18030StepsBackInLongRunsStayRightThroughEdits) {
    // No blanks, breaks or other bytes that must stand alone, so nothing in the text shows on its
    // own where a character starts. The lone "\xD6" and "\x81\x30" can shift the pairing of what
    // comes after them.
    const std::string parts[] = {"\xD6\xD0", "\x94\x39\xFC\x36", "\x81\x41", "A", "0", "\xD6", "\x81\x30"};
    std::mt19937 engine(20261216u);
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 20000) text += parts[engine() % std::size(parts)];
        MemoText memo = WithGb18030(text);
        for (int step = 0; step < 12; ++step) {
            // Walked anew in each step, because the edit or undo of the step before may have moved
            // boundaries far behind the place it touched.
            const std::vector<std::size_t> walked = ForwardWalk(memo);
            const std::string context = "round " + std::to_string(round) + ", step " + std::to_string(step);
            // Backwards from a few places, as Backspace and Left go.
            for (int probe = 0; probe < 4; ++probe) {
                // An index into the walked boundaries, not a byte offset. The loop makes up to
                // three steps back and stops at index 0, which has no boundary before it.
                std::size_t k = engine() % walked.size();
                for (int back = 0; back < 3 && k > 0; ++back, --k)
                    ASSERT_EQ(memo.PreviousBoundary(walked[k]), walked[k - 1]) << context << ", at " << walked[k];
                const std::size_t at = engine() % (memo.Size() + 1);
                // The offset is drawn from the whole range, so it may well fall inside a
                // character.
                ASSERT_EQ(memo.BoundaryAtOrBefore(at), AtOrBefore(walked, at)) << context << ", at " << at;
            }
            // An edit that may join bytes across its ends, or an undo of one.
            if (step % 4 == 3 && memo.CanUndo()) {
                // Happens in steps 3, 7 and 11 of each round. It brings earlier bytes back, so
                // boundaries remembered from the edited text must be dropped here as well.
                memo.Undo();
            } else {
                const std::size_t at = walked[engine() % walked.size()];
                // The start is a boundary, but the end lies up to five bytes further and may cut a
                // character, whose remaining bytes then pair up with the inserted ones.
                const std::size_t end = std::min(memo.Size(), at + engine() % 6);
                // Separate, so that each edit is an undo step of its own and an Undo above takes
                // back exactly one.
                memo.Replace(at, end - at, parts[engine() % std::size(parts)], TEditKind::Separate);
            }
        }
    }
}

TEST(MemoText, BoundaryAtOrBeforeRoundsDownInsideUtf8AndCrLf) {
    const MemoText memo = WithText("a\xE4\xB8\xAD\r\n\xF0\x9F\x98\x80\x80");
    // One entry for each offset from 0 to 11, the size. Offsets 1 to 3 fall in the three-byte
    // character, 4 and 5 in the break and 6 to 9 in the emoji; the stray byte at 10 is a character
    // by itself.
    const std::size_t expected[] = {0, 1, 1, 1, 4, 4, 6, 6, 6, 6, 10, 11};
    for (std::size_t at = 0; at < std::size(expected); ++at) EXPECT_EQ(memo.BoundaryAtOrBefore(at), expected[at]) << at;
}

// ---------------------------------------------------------------------------
// Words

struct WordCase {
    // An offset in a text, with the results of the three word functions for it.
    std::string text;
    std::size_t at;
    std::size_t nextEnd;
    std::size_t previousStart;
    // The half-open range a double click at the offset selects; equal ends stand for an empty
    // piece.
    std::pair<std::size_t, std::size_t> around;
};

// Steps cross blanks, punctuation and breaks: from 3, the comma, the next word end is 10, and from
// 19 the previous word start is 11. WordAround stays within the piece and takes a run of one sort,
// so at 3 it gives 3 to 5 and at the break, 17, the word before it.
TEST(MemoText, WordStepsAndDoubleClickWord) {
    // f o o , _ b a r _ 1 _ U+4E2D U+6587 CR LF x
    // 0 1 2 3 4 5 6 7 8 9 10 11    14    17 18 19 (20 = end)
    const std::string line = "foo, bar_1 \xE4\xB8\xAD\xE6\x96\x87\r\nx";
    const WordCase cases[] = {
        {line, 0, 3, 0, {0, 3}},
        {line, 1, 3, 0, {0, 3}},
        {line, 3, 10, 0, {3, 5}},   // the run of punctuation and blanks
        {line, 5, 10, 0, {5, 10}},  // '_' and digits belong to the word
        {line, 7, 10, 5, {5, 10}},
        {line, 10, 17, 5, {10, 11}},
        {line, 14, 17, 11, {11, 17}},  // non-ASCII letters are word characters
        {line, 17, 20, 11, {11, 17}},  // on the break: the word before it
        {line, 19, 20, 11, {19, 20}},  // across the break both ways
        {line, 20, 20, 19, {19, 20}},  // at the end: the word before it
        {"", 0, 0, 0, {0, 0}},
        {"\r\n", 0, 2, 0, {0, 0}},
        {"a\r\n", 3, 3, 0, {3, 3}},       // empty last piece
        {"a\r\n\r\nb", 3, 6, 0, {3, 3}},  // empty piece between breaks
        {"  ", 1, 2, 0, {0, 2}},
        {"x.,y", 1, 4, 0, {1, 3}},
        {"\xFF\xFE"
         "ab",
         2,
         4,
         0,
         {0, 4}},  // stray high bytes count as non-ASCII
        {"ab \xF0\x9F\x98\x80", 3, 7, 0, {3, 7}},
    };
    for (const WordCase& c : cases) {
        const MemoText memo = WithText(c.text);
        const std::string context = "text [" + Hex(c.text) + "] at " + std::to_string(c.at);
        EXPECT_EQ(memo.NextWordEnd(c.at), c.nextEnd) << context;
        EXPECT_EQ(memo.PreviousWordStart(c.at), c.previousStart) << context;
        const auto around = memo.WordAround(c.at);
        EXPECT_EQ(around.first, c.around.first) << context;
        EXPECT_EQ(around.second, c.around.second) << context;
    }
}

// ---------------------------------------------------------------------------
// Undo history

struct Edit {
    // One scripted operation. The remaining fields matter only to Replace; Close, Undo and Redo
    // ignore them.
    enum Op { Replace, Close, Undo, Redo } op = Replace;
    std::size_t at = 0;
    std::size_t length = 0;
    std::string bytes;
    TEditKind kind = TEditKind::Typing;
};

// Shorthands that keep the tables below readable. Type inserts without removing anything, and its
// kind lets it join typing next to it.
Edit Type(std::size_t at, std::string bytes) { return {Edit::Replace, at, 0, std::move(bytes), TEditKind::Typing}; }
Edit Erase(std::size_t at, std::size_t length) { return {Edit::Replace, at, length, "", TEditKind::Erasing}; }
// The kind is Separate, so this never joins a neighbour. With empty bytes it serves as a deletion
// that stands alone, which the table uses against a Backspace.
Edit Paste(std::size_t at, std::size_t length, std::string bytes) {
    return {Edit::Replace, at, length, std::move(bytes), TEditKind::Separate};
}
Edit Close() { return {Edit::Close, 0, 0, "", TEditKind::Typing}; }
Edit UndoOnce() { return {Edit::Undo, 0, 0, "", TEditKind::Typing}; }
Edit RedoOnce() { return {Edit::Redo, 0, 0, "", TEditKind::Typing}; }

// Runs the script in order. The cursor offsets that Replace, Undo and Redo return are dropped
// here; the tests that care about them call the memo themselves.
void Perform(MemoText& memo, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        switch (e.op) {
        case Edit::Replace: memo.Replace(e.at, e.length, e.bytes, e.kind); break;
        case Edit::Close: memo.CloseStep(); break;
        case Edit::Undo: memo.Undo(); break;
        case Edit::Redo: memo.Redo(); break;
        }
    }
}

struct JoinCase {
    const char* what;
    std::string initial;
    std::vector<Edit> edits;
    std::string after;
    // Its length is the number of steps the edits should have made, and its last entry is the
    // initial text.
    std::vector<std::string> undone;  // the text after each Undo, until none is left
};

// Presses join when they are of one kind and the next touches the place where the last one left
// off. Erasing at 3, 2 and 1 in "abcd" is one step, but erasing at 3 and then at 1 skips c and
// makes two, undone through "abc" to "abcd".
TEST(MemoText, AdjacentTypingAndErasingJoinIntoOneStep) {
    const JoinCase cases[] = {
        {"typing abc is one step", "", {Type(0, "a"), Type(1, "b"), Type(2, "c")}, "abc", {""}},
        {"typed multibyte characters join",
         "x",
         {Type(1, "\xE4\xB8\xAD"), Type(4, "\xF0\x9F\x98\x80")},
         "x\xE4\xB8\xAD\xF0\x9F\x98\x80",
         {"x"}},
        {"Enter starts a new step", "", {Type(0, "a"), Type(1, "b"), Type(2, "\r\n")}, "ab\r\n", {"ab", ""}},
        {"CloseStep stops joining", "", {Type(0, "a"), Close(), Type(1, "b")}, "ab", {"a", ""}},
        {"typing elsewhere does not join", "", {Type(0, "a"), Type(0, "b")}, "ba", {"a", ""}},
        {"three Backspaces join", "abcd", {Erase(3, 1), Erase(2, 1), Erase(1, 1)}, "a", {"abcd"}},
        {"Backspace over a break and a multibyte character",
         "a\xE4\xB8\xAD\r\n",
         {Erase(4, 2), Erase(1, 3)},
         "a",
         {"a\xE4\xB8\xAD\r\n"}},
        {"Delete presses join", "abcd", {Erase(0, 1), Erase(0, 1), Erase(0, 1)}, "d", {"abcd"}},
        {"Delete then Backspace at one place join", "abc", {Erase(1, 1), Erase(0, 1)}, "c", {"abc"}},
        {"erased selection then Backspace join", "abcd", {Erase(1, 2), Erase(0, 1)}, "d", {"abcd"}},
        {"Backspace elsewhere does not join", "abcd", {Erase(3, 1), Erase(1, 1)}, "ac", {"abc", "abcd"}},
        {"CloseStep stops erasing from joining", "abc", {Erase(2, 1), Close(), Erase(1, 1)}, "a", {"ab", "abc"}},
        {"Separate edits never join", "", {Paste(0, 0, "x"), Paste(1, 0, "y")}, "xy", {"x", ""}},
        {"a Separate edit after typing stands alone", "", {Type(0, "a"), Paste(1, 0, "b")}, "ab", {"a", ""}},
        {"typing after a Separate edit stands alone", "", {Paste(0, 0, "a"), Type(1, "b")}, "ab", {"a", ""}},
        {"a Separate deletion does not join Backspace", "abcd", {Paste(1, 2, ""), Erase(0, 1)}, "d", {"ad", "abcd"}},
        {"erasing does not join typing", "", {Type(0, "a"), Type(1, "b"), Erase(1, 1)}, "a", {"ab", ""}},
        {"typing does not join erasing", "abc", {Erase(2, 1), Type(2, "x")}, "abx", {"ab", "abc"}},
        {"typing after Undo starts afresh",
         "",
         {Type(0, "a"), Close(), Type(1, "b"), UndoOnce(), Type(1, "c")},
         "ac",
         {"a", ""}},
        {"typing after Redo starts afresh",
         "",
         {Type(0, "a"), Type(1, "b"), UndoOnce(), RedoOnce(), Type(2, "c")},
         "abc",
         {"ab", ""}},
        {"Backspace after Undo starts afresh",
         "abcd",
         {Erase(3, 1), Erase(1, 1), UndoOnce(), Erase(2, 1)},
         "ab",
         {"abc", "abcd"}},
    };
    for (const JoinCase& c : cases) {
        MemoText memo = WithText(c.initial);
        Perform(memo, c.edits);
        EXPECT_EQ(Hex(memo.Copy()), Hex(c.after)) << c.what;
        std::vector<std::string> undone;
        // The limit of ten, far above what any row needs, ends the loop should CanUndo() stay
        // true.
        while (memo.CanUndo() && undone.size() < 10) {
            memo.Undo();
            undone.push_back(Hex(memo.Copy()));
        }
        std::vector<std::string> expected;
        for (const std::string& text : c.undone) expected.push_back(Hex(text));
        EXPECT_EQ(undone, expected) << c.what;
        // Redo walks the same steps back to the text the edits left.
        std::size_t redone = 0;
        while (memo.CanRedo() && redone < 10) {
            memo.Redo();
            ++redone;
        }
        // Redo has to go through as many steps as were undone, neither merging nor splitting them.
        EXPECT_EQ(redone, undone.size()) << c.what;
        EXPECT_EQ(Hex(memo.Copy()), Hex(c.after)) << c.what << ", after redoing everything";
        EXPECT_TRUE(PiecesAgree(memo)) << c.what;
    }
}

struct CursorCase {
    const char* what;
    std::string initial;
    std::vector<Edit> edits;
    // The cursor offset that Undo returns, which for erasing is where it stood before the first
    // press.
    std::size_t afterUndo;
    std::size_t afterRedo;
};

// The two typed letters at 1 join, so one Undo returns to 1 and one Redo goes to 3, behind both.
// Two Backspaces from the end of "abcd" return to 4 and then go forward to 2.
TEST(MemoText, UndoPutsTheCursorWhereTheStepBeganAndRedoAfterIt) {
    const CursorCase cases[] = {
        {"typing", "xyz", {Type(1, "a"), Type(2, "b")}, 1, 3},
        {"Backspaces", "abcd", {Erase(3, 1), Erase(2, 1)}, 4, 2},
        {"Enter", "ab", {Type(1, "\r\n")}, 1, 3},
    };
    for (const CursorCase& c : cases) {
        MemoText memo = WithText(c.initial);
        Perform(memo, c.edits);
        EXPECT_EQ(memo.Undo(), c.afterUndo) << c.what;
        EXPECT_EQ(memo.Redo(), c.afterRedo) << c.what;
    }
}

TEST(MemoText, UndoableAssignIsOneMoreStepAfterTheEdits) {
    MemoText memo = WithText("old\r\ntext");
    memo.Replace(0, 0, "x", TEditKind::Typing);
    // Separate, so that the Undo below takes back only this break and leaves the typed x as a step
    // to undo.
    memo.Replace(1, 0, "\r\n", TEditKind::Separate);
    memo.Undo();  // leaves a step to redo
    ASSERT_TRUE(memo.CanRedo());
    // The text with the typed x but without the break, which is what undoing the Assign has to
    // bring back.
    const std::string before = memo.Copy();

    memo.Assign("new\r\n\xE4\xB8\xAD", true);
    EXPECT_FALSE(memo.CanRedo()) << "Assign keeps no redo";
    ASSERT_TRUE(memo.CanUndo());
    EXPECT_TRUE(PiecesAgree(memo));
    memo.Undo();
    EXPECT_EQ(Hex(memo.Copy()), Hex(before));
    EXPECT_TRUE(PiecesAgree(memo));
    ASSERT_TRUE(memo.CanUndo()) << "the edits before Assign are kept";
    memo.Undo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("old\r\ntext"));
    EXPECT_FALSE(memo.CanUndo());
    // Two steps are waiting, the typed x and the Assign. The break undone earlier is not among
    // them, since the Assign dropped it.
    memo.Redo();
    memo.Redo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("new\r\n\xE4\xB8\xAD"));
    EXPECT_TRUE(PiecesAgree(memo));
}

// Over its budget the history lets go of its oldest steps first, but always
// keeps the newest, however large.
TEST(MemoText, TheHistoryKeepsWithinItsBudgetDroppingTheOldestFirst) {
    MemoText memo = WithText("");
    // Small enough for the texts below to overrun it. A step holds the text it replaced, so after
    // c the steps hold 0 + 10 + 10 bytes, and assigning d adds c's ten and goes over 25.
    memo.SetHistoryBudgetForTesting(25);
    const std::string texts[] = {std::string(10, 'a'), std::string(10, 'b'), std::string(10, 'c'), std::string(40, 'd'),
                                 std::string(3, 'e')};
    for (const std::string& text : texts) memo.Assign(text, true);
    // Held: e's step holds d (40 bytes, over the budget alone), so only it stays.
    memo.Undo();
    // The newest step works although its 40 bytes exceed the budget by themselves, and the check
    // after it shows that nothing older was kept.
    EXPECT_EQ(memo.Copy(), texts[3]);
    EXPECT_FALSE(memo.CanUndo());
    memo.Redo();
    // At this point d's step is no longer the newest. Together with e's three bytes it would come
    // to 43, so it has to go.
    memo.Assign("f", true);  // holds e (3) + redo none; d's step (40) is dropped
    memo.Undo();
    EXPECT_EQ(memo.Copy(), texts[4]);
    EXPECT_FALSE(memo.CanUndo());
    // A memo whose budget nobody has set gets at least the fixed minimum.
    EXPECT_GE(MemoText().HistoryBudget(), MemoText::kMinHistoryBytes);
}

TEST(MemoText, AssignWithoutUndoLeavesNothingToUndoOrRedo) {
    MemoText memo = WithText("abc");
    memo.Replace(3, 0, "d", TEditKind::Typing);
    // A different kind from the typing before it, so there are two steps, and the Undo below
    // leaves one to undo and one to redo. Assign has to clear both sides.
    memo.Replace(0, 1, "", TEditKind::Separate);
    memo.Undo();
    ASSERT_TRUE(memo.CanUndo());
    ASSERT_TRUE(memo.CanRedo());

    memo.Assign("\r\nfresh", false);
    EXPECT_FALSE(memo.CanUndo());
    EXPECT_FALSE(memo.CanRedo());
    // With nothing in the history both calls must leave the text as it is.
    memo.Undo();
    memo.Redo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("\r\nfresh"));
    EXPECT_TRUE(PiecesAgree(memo));
    // Typing next to the start of the new text must not join anything old.
    memo.Replace(0, 0, "a", TEditKind::Typing);
    // One Undo removes the typed letter alone and the history is then empty, so the letter became
    // a step of its own on top of the new text.
    memo.Undo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("\r\nfresh"));
    EXPECT_FALSE(memo.CanUndo());
}

TEST(MemoText, NewEditClearsRedo) {
    MemoText memo = WithText("ab");
    memo.Replace(2, 0, "c", TEditKind::Typing);
    memo.Undo();
    ASSERT_TRUE(memo.CanRedo());
    memo.Replace(0, 1, "", TEditKind::Erasing);
    EXPECT_FALSE(memo.CanRedo());
    // There is nothing to redo any more, so this call must not bring back the "c" from before the
    // edit; the text stays "b".
    memo.Redo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("b"));
    memo.Undo();
    EXPECT_EQ(Hex(memo.Copy()), Hex("ab"));
}

// ---------------------------------------------------------------------------
// Random edits against a model of the history: each run of presses below is
// built to be one step (CloseStep before it whenever it could join the one
// before), so the model is a plain list of texts with a cursor.

class Random {
public:
    explicit Random(std::uint32_t seed) : engine_(seed) {}
    // Gives 0 to n - 1. `n` must not be zero, as it is the divisor.
    std::size_t Below(std::size_t n) { return engine_() % n; }
    bool OneIn(std::size_t n) { return Below(n) == 0; }

private:
    std::mt19937 engine_;
};

// Whole characters, fragments of characters and single stray bytes, so that edits can split
// characters and join them again. The break has to stay last, because RandomBytes leaves it out by
// shortening the range it draws from.
const std::string kParts[] = {
    "a",
    "Z",
    "7",
    "_",
    " ",
    ",",
    "\xE4\xB8\xAD",
    "\xF0\x9F\x98\x80",
    "\xC3\xA9",
    "\xFF",
    "\xE4\xB8",
    "\xF0\x9F\x98",
    "\x80",
    "\xAD",
    "\0"s,
    "\r\n",  // the break last
};

// Draws from none up to maxParts parts, so the result may be empty and callers that need some
// bytes must check.
std::string RandomBytes(Random& random, std::size_t maxParts, bool withBreaks) {
    const std::size_t choices = std::size(kParts) - (withBreaks ? 0 : 1);
    std::string out;
    for (std::size_t n = random.Below(maxParts + 1); n > 0; --n) out += kParts[random.Below(choices)];
    return out;
}

// The history as plain texts: `now` is the index of the present one, those before it can be undone
// to and those after it redone to.
struct Model {
    // Begins with one empty text, the state of a new MemoText.
    std::vector<std::string> texts{""};
    std::size_t now = 0;
    void Step(const std::string& text) {
        // Cuts off the texts that could be redone before adding the new one, as an edit does in
        // the memo. With three texts and `now` at 1, a step drops the third and puts the new text
        // in its place.
        texts.resize(now + 1);
        texts.push_back(text);
        ++now;
    }
};

// Each round performs one random operation on the memo and the same on the model, and compares the
// two. The model knows no joining; the test arranges that one run of presses should make one step,
// so a wrong join or split shows in the later undos.
TEST(MemoText, RandomEditsUndoAndRedoKeepPiecesAndHistoryExact) {
    Random random(0x7A5C0DEu);
    MemoText memo;
    Model model;
    std::uint64_t version = memo.Version();
    // The kind of the last step a press could join; Separate when none can.
    TEditKind lastKind = TEditKind::Separate;
    std::size_t joinedPresses = 0, undos = 0, redos = 0;

    std::string what;  // the operation under way, for failure messages
    const auto changed = [&]() -> ::testing::AssertionResult {
        // Version must rise with each change, not merely differ, and the new value becomes the
        // mark for the next change.
        if (memo.Version() <= version) return ::testing::AssertionFailure() << what << ": Version did not go up";
        version = memo.Version();
        ::testing::AssertionResult agree = PiecesAgree(memo);
        if (!agree) agree << " after " << what;
        return agree;
    };
    const auto openStep = [&](TEditKind kind) {
        // Closing is required when the last step has the same kind, as the new press might join
        // it. Otherwise it happens at random, so that different kinds are also tried with the step
        // left open.
        if (lastKind == kind || random.OneIn(2)) memo.CloseStep();
    };
    const auto replace = [&](std::size_t at, std::size_t length, const std::string& bytes, TEditKind kind) {
        // Adds the edit to the message before performing it, so a failure names the press that
        // caused it.
        what += " [" + std::to_string(at) + "+" + std::to_string(length) + " <- " + Hex(bytes) + "]";
        return memo.Replace(at, length, bytes, kind);
    };

    std::deque<std::string> recent;  // the last operations, oldest first
    for (int op = 0; op < 5000; ++op) {
        if (!what.empty()) recent.push_back(what);
        if (recent.size() > 8) recent.pop_front();
        std::string earlier = "operations before:";
        for (const std::string& line : recent) earlier += "\n  " + line;
        // Attaches the last eight operations to any failure in this round, since the cause may lie
        // before the operation that shows it.
        SCOPED_TRACE(earlier);
        const std::string before = memo.Copy();
        const std::vector<std::size_t> bounds = ExpectedBoundaries(before);
        const std::size_t i = random.Below(bounds.size());
        // At most three characters after i. The range drawn from is at least 1, because i is below
        // the number of boundaries.
        const std::size_t j = i + random.Below(std::min<std::size_t>(4, bounds.size() - i));
        // A text of more than 80 bytes is always replaced by the Assign branch, 21, which keeps
        // the texts short and the checks quick. Otherwise the 22 values set the odds: four each
        // for pasting and undoing, five each for typing and erasing, three for redoing and one for
        // Assign.
        const std::size_t choice = memo.Size() > 80 ? 21 : random.Below(22);
        what = "op " + std::to_string(op) + " on [" + Hex(before) + "]";
        // Counts the edits made in this round that should together form one undo step.
        std::size_t presses = 0;

        if (choice < 4) {  // paste or cut
            const std::string bytes = RandomBytes(random, 3, true);
            // Replacing nothing with nothing is no edit, and the checks below expect a new version
            // and a new step.
            if (i == j && bytes.empty()) continue;
            what += " paste";
            ASSERT_EQ(replace(bounds[i], bounds[j] - bounds[i], bytes, TEditKind::Separate), bounds[i] + bytes.size())
                << what;
            ASSERT_TRUE(changed());
            presses = 1;
            lastKind = TEditKind::Separate;
        } else if (choice < 9) {  // typing, over a selection now and then; Enter alone
            openStep(TEditKind::Typing);
            const bool enter = choice == 8;
            what += enter ? " Enter" : " typing";
            std::size_t cursor = bounds[i];
            std::size_t length = random.OneIn(4) ? bounds[j] - bounds[i] : 0;
            const std::size_t count = enter ? 1 : 1 + random.Below(4);
            for (; presses < count; ++presses) {
                // A fragment just typed may have completed a character with the bytes behind it:
                // after "\xE4\xB8" goes in before "\xAD", the cursor lies inside one. A user could
                // not type there, so the run ends.
                if (presses > 0 && !IsBoundary(memo, cursor)) break;  // bytes joined into one character
                std::string bytes = enter ? "\r\n"s : RandomBytes(random, 1, false);
                // Each press has to insert something to count as an edit.
                if (bytes.empty()) bytes = "a";
                ASSERT_EQ(replace(cursor, length, bytes, TEditKind::Typing), cursor + bytes.size()) << what;
                ASSERT_TRUE(changed());
                cursor += bytes.size();
                // Only the first press replaces the selection; those after it just insert.
                length = 0;
            }
            lastKind = TEditKind::Typing;
        } else if (choice < 14) {  // Backspace or Delete presses, the first one on a selection now and then
            openStep(TEditKind::Erasing);
            const bool backspace = choice < 12;
            what += backspace ? " Backspace" : " Delete";
            // Backspace works from the end of the chosen range and Delete from its start. If the
            // range is erased as a selection first, both go on from its start.
            std::size_t cursor = backspace ? bounds[j] : bounds[i];
            const std::size_t count = 1 + random.Below(4);
            if (j > i && random.OneIn(3)) {
                replace(bounds[i], bounds[j] - bounds[i], "", TEditKind::Erasing);
                ASSERT_TRUE(changed());
                cursor = bounds[i];
                ++presses;
            }
            for (; presses < count; ++presses) {
                // Erasing can bring fragments together into one character around the cursor, and
                // no press can start from inside it.
                if (!IsBoundary(memo, cursor)) break;
                // Backspace at the start and Delete at the end have nothing to take, so they must
                // not be counted as presses.
                if (backspace ? cursor == 0 : cursor == memo.Size()) break;
                if (backspace) {
                    const std::size_t previous = memo.PreviousBoundary(cursor);
                    replace(previous, cursor - previous, "", TEditKind::Erasing);
                    cursor = previous;
                } else {
                    // Delete leaves the cursor where it is, and the bytes that follow move up to
                    // it.
                    replace(cursor, memo.NextBoundary(cursor) - cursor, "", TEditKind::Erasing);
                }
                ASSERT_TRUE(changed());
            }
            // Without a press nothing was edited, so the step before is still the last one and its
            // kind remains in force.
            if (presses > 0) lastKind = TEditKind::Erasing;
        } else if (choice < 18) {
            what += " Undo";
            // Whether an undo is possible is compared before the call, so the memo and the model
            // must agree even when there is nothing to undo.
            ASSERT_EQ(memo.CanUndo(), model.now > 0) << what;
            memo.Undo();
            if (model.now == 0) {
                ASSERT_EQ(Hex(memo.Copy()), Hex(before)) << what << " with nothing to undo";
                continue;  // nothing happened: the cursor has not moved either
            }
            // A press after an Undo must start a new step by itself. Separate lets openStep leave
            // out the CloseStep about half the time, so this is really put to the test.
            lastKind = TEditKind::Separate;
            --model.now;
            ++undos;
            ASSERT_EQ(Hex(memo.Copy()), Hex(model.texts[model.now])) << what;
            ASSERT_TRUE(changed());
            continue;
        } else if (choice < 21) {
            what += " Redo";
            ASSERT_EQ(memo.CanRedo(), model.now + 1 < model.texts.size()) << what;
            memo.Redo();
            // With no later text in the model, Redo must change nothing, and the round ends
            // without asking for a new version.
            if (model.now + 1 == model.texts.size()) {
                ASSERT_EQ(Hex(memo.Copy()), Hex(before)) << what << " with nothing to redo";
                continue;  // nothing happened: the cursor has not moved either
            }
            lastKind = TEditKind::Separate;
            ++model.now;
            ++redos;
            ASSERT_EQ(Hex(memo.Copy()), Hex(model.texts[model.now])) << what;
            ASSERT_TRUE(changed());
            continue;
        } else {
            const std::string text = RandomBytes(random, 8, true);
            const bool undoable = random.OneIn(2);
            what += std::string(" Assign ") + (undoable ? "undoable " : "") + "[" + Hex(text) + "]";
            memo.Assign(text, undoable);
            ASSERT_EQ(Hex(memo.Copy()), Hex(text)) << what;
            ASSERT_TRUE(changed());
            if (undoable) {
                model.Step(text);  // one more step, after all the earlier ones
            } else {
                // An Assign that cannot be undone clears the history, so the model is left with
                // this one text and nothing before or after it.
                model.texts = {text};
                model.now = 0;
            }
            lastKind = TEditKind::Separate;
            ASSERT_EQ(memo.CanUndo(), model.now > 0) << what;
            ASSERT_FALSE(memo.CanRedo()) << what;
            continue;
        }
        // For example Backspace at offset 0: the text is unchanged and the model gets no step.
        if (presses == 0) continue;
        joinedPresses += presses - 1;
        // The model takes the memo's own text here. It becomes a check later, when undoing and
        // redoing have to reproduce exactly this text.
        model.Step(memo.Copy());
        ASSERT_TRUE(memo.CanUndo()) << what;
        ASSERT_FALSE(memo.CanRedo()) << what << ": an edit leaves nothing to redo";
    }

    // Every step taken back and brought back once more, from wherever the
    // random walk stopped.
    what = "final unwinding";
    // Goes back to the oldest text kept, which is the one left by the last Assign without undo, or
    // the empty one if there was none.
    while (model.now > 0) {
        ASSERT_TRUE(memo.CanUndo());
        memo.Undo();
        --model.now;
        ASSERT_EQ(Hex(memo.Copy()), Hex(model.texts[model.now])) << "undo to step " << model.now;
        ASSERT_TRUE(changed());
    }
    EXPECT_FALSE(memo.CanUndo());
    // Goes forward through the whole list, including steps that were already undone when the
    // random operations ended.
    while (model.now + 1 < model.texts.size()) {
        ASSERT_TRUE(memo.CanRedo());
        memo.Redo();
        ++model.now;
        ASSERT_EQ(Hex(memo.Copy()), Hex(model.texts[model.now])) << "redo to step " << model.now;
        ASSERT_TRUE(changed());
    }
    EXPECT_FALSE(memo.CanRedo());
    // The walk has to have exercised what it is meant to check.
    EXPECT_GT(joinedPresses, 1000u);
    // Counts just the undos that changed something, as attempts with an empty history leave the
    // round earlier. If the odds above are altered, these lower limits show whether the test still
    // covers enough.
    EXPECT_GT(undos, 400u);
    EXPECT_GT(redos, 60u);
}

}  // namespace
}  // namespace tavrolin::toolkit
