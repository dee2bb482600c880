// Finding in the list's bytes, both ways, with and without case, and going
// round the ends.

#include <gtest/gtest.h>

#include <string>

#include "tavrolin/text/find.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using namespace std::string_literals;
// The value `at` takes when nothing matches. The tests compare positions with it directly and also
// derive the expected Found() from it.
constexpr std::size_t kNone = FindHit::kNone;

// One search and its expected outcome. A forward search accepts a match starting at `from` or
// later, a backward one only a match starting before `from`; otherwise it goes round the end. That
// is why "beta" at 7, searched from 7, is found without wrapping forward but with wrapping
// backward.
struct FindCase {
    const char* what;
    std::string text;
    std::string needle;
    // A byte offset. A value past the end counts as the end: 99 in the three bytes of "abc" acts
    // as 3, so a forward search has to wrap to reach "b" at 1.
    std::size_t from;
    bool backward;
    bool matchCase;
    std::size_t at;
    // True when the match was reached by going round an end. The rows where nothing matches expect
    // false, although both parts of the text were searched.
    bool wrapped;
};

class FindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindTest, FindsTheExpectedMatch) {
    const FindCase& c = GetParam();
    const FindHit hit = c.backward ? FindBackward(c.text, c.needle, c.from, c.matchCase)
                                   : FindForward(c.text, c.needle, c.from, c.matchCase);
    EXPECT_EQ(hit.at, c.at) << c.what;
    // Found() has to agree with the position, so a hit that reports one without the other fails
    // here.
    EXPECT_EQ(hit.Found(), c.at != kNone) << c.what;
    EXPECT_EQ(hit.wrapped, c.wrapped) << c.what;
}

// Thirty bytes: "beta" starts at 7, "ALPHA" at 12, "gamma" at 19 and the last "alpha" at 25. The
// offsets in the table below count the two bytes of each CR LF, so any change to this text moves
// them.
const std::string kLog = "alpha\r\nbeta ALPHA\r\ngamma alpha";  // alpha at 0, 12, 25

// The rows around `from` pin down the edges. "gamma" starts at 19, so a forward search from 20
// must go round to get it. "abc" at 2 in "xxabcxx" is found backward from 3 without wrapping,
// because its start lies before 3 even though its end, 5, does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTest,
    ::testing::Values(
        FindCase{"forward from the start", kLog, "alpha", 0, false, true, 0, false},
        FindCase{"forward past the first, by case", kLog, "alpha", 1, false, true, 25, false},
        FindCase{"forward past the first, any case", kLog, "alpha", 1, false, false, 12, false},
        FindCase{"upper-case needle, any case", kLog, "ALPHA", 13, false, false, 25, false},
        FindCase{"forward wraps to the first", kLog, "alpha", 26, false, true, 0, true},
        FindCase{"forward from the very end wraps", kLog, "gamma", kLog.size(), false, true, 19, true},
        FindCase{"a match that starts just before from wraps round to it", kLog, "gamma", 20, false, true, 19, true},
        FindCase{"backward from the end", kLog, "alpha", kLog.size(), true, true, 25, false},
        FindCase{"backward finds one that starts before and ends after", "xxabcxx", "abc", 3, true, true, 2, false},
        FindCase{"backward by case skips the upper one", kLog, "alpha", 25, true, true, 0, false},
        FindCase{"backward any case", kLog, "alpha", 25, true, false, 12, false},
        FindCase{"backward wraps to the last", kLog, "alpha", 0, true, true, 25, true},
        FindCase{"the only match is at from: found without wrapping", kLog, "beta", 7, false, true, 7, false},
        FindCase{"the only match, backward from it: wraps to itself", kLog, "beta", 7, true, true, 7, true},
        FindCase{"not there", kLog, "delta", 0, false, false, kNone, false},
        FindCase{"not there, backward", kLog, "delta", 10, true, false, kNone, false},
        FindCase{"empty needle", kLog, "", 0, false, false, kNone, false},
        FindCase{"needle longer than the text", "ab", "abc", 0, false, false, kNone, false},
        FindCase{"empty text", "", "a", 0, true, false, kNone, false},
        FindCase{"one byte", "a-b-a", "a", 1, false, true, 4, false},
        FindCase{"one byte backward", "a-b-a", "a", 4, true, true, 0, false},
        FindCase{"across a line break", kLog, "alpha\r\nbeta", 0, false, true, 0, false},
        // Folding is for ASCII only: the bytes of 中 or of Ä never change.
        FindCase{"UTF-8 needle", "x \xE4\xB8\xAD\xE6\x96\x87 y", "\xE6\x96\x87", 0, false, false, 5, false},
        FindCase{"non-ASCII letters keep their case", "\xC3\xA4\xC3\x84", "\xC3\x84", 0, false, false, 2, false},
        FindCase{"bytes that are no UTF-8 are bytes",
                 "ab\xFF\xFE"
                 "cd",
                 "\xFF\xFE", 0, false, false, 2, false},
        FindCase{"a NUL byte", "ab\0cd"s, "\0c"s, 0, false, false, 2, false},
        // Letters' neighbours in ASCII ('@' '[' '`' '{') must not fold.
        FindCase{"no folding beyond the letters", "[@`{", "{", 0, false, false, 3, false},
        FindCase{"repeated prefix", "aaab aaaab", "aaaab", 0, false, true, 5, false},
        FindCase{"repeated prefix backward", "aaaab aaab", "aaab", 10, true, true, 6, false},
        FindCase{"from past the end is the end", "abc", "b", 99, false, true, 1, true}));

// A match far inside a long text, past many near misses, both ways.
TEST(FindLong, FindsPastNearMisses) {
    std::string text;
    // Each round adds 23 bytes, so the match will start at 230000. "needl" fails at its sixth
    // byte, a blank, and "neede" at its fifth, so a search has to compare several bytes before it
    // can reject either.
    for (int i = 0; i < 10000; ++i) text += "1266822000 needl neede ";
    const std::size_t at = text.size();
    // In upper case, so that the same text gives a hit when case is ignored and a miss when it
    // counts.
    text += "NEEDLE end";
    EXPECT_EQ(FindForward(text, "needle", 0, false).at, at);
    EXPECT_EQ(FindBackward(text, "needle", text.size(), false).at, at);
    EXPECT_FALSE(FindForward(text, "needle", 0, true).Found());
}

// Long texts are searched sixteen places at a time: a match at any place
// of such a group, or straddling two, in either case, is found; a near miss
// (one byte off, a letter's ASCII neighbour) is not.
TEST(FindLong, FindsAMatchAtEveryPlaceOfAGroup) {
    // `placed` goes into the text and `needle` is looked for. Several rows differ by just 0x20,
    // the distance between an ASCII letter's two cases: '`' and '@', '{' and '[', 0xE1 and 0xC1.
    // Folding by that bit without checking for a letter would find matches that are not there.
    struct Case {
        const char* what;
        std::string placed;  // put in the text
        std::string needle;
        bool matchCase;
        bool found;
    } const cases[] = {
        {"by case", "Needle@[", "Needle@[", true, true},
        {"any case", "NEEDLE@[", "needle@[", false, true},
        {"upper-case needle, any case", "needle", "NEEDLE", false, true},
        {"one byte", "Q", "q", false, true},
        {"by case, other case", "NEEDLE", "needle", true, false},
        {"the letters' neighbours do not fold", "`eedle{", "@eedle[", false, false},
        {"last byte off", "needlf", "needle", false, false},
        {"first byte off", "oeedle", "needle", false, false},
        {"a byte above 0x7F is no letter",
         "\xC1"
         "bc",
         "\xE1"
         "bc",
         false, false},
    };
    for (const Case& c : cases) {
        // Forty places cover two whole groups of sixteen and half of a third, so the longer
        // needles also lie across the edges at 16 and 32. The longest text placed is eight bytes
        // and ends by 47, well inside the 80.
        for (std::size_t place = 0; place < 40; ++place) {
            // A fresh text for each place, filled with a letter that none of the needles contains,
            // so the placed bytes are the only candidate.
            std::string text(80, 'x');
            text.replace(place, c.placed.size(), c.placed);
            const FindHit hit = FindForward(text, c.needle, 0, c.matchCase);
            EXPECT_EQ(hit.at, c.found ? place : kNone) << c.what << ", at " << place;
            EXPECT_EQ(FindBackward(text, c.needle, text.size(), c.matchCase).at, c.found ? place : kNone)
                << c.what << ", at " << place;
        }
    }
}

}  // namespace
}  // namespace tavrolin::toolkit

namespace tavrolin::toolkit {
namespace {

// A search taken a slice at a time finds what the whole search finds, both
// ways and round the ends, with matches across the slices' edges; a text
// changed under it ends it with nothing found.
TEST(FindRunTest, SlicesFindWhatTheWholeSearchFinds) {
    std::string bytes;
    // About 9.5 million bytes, over nine times the 1 << 20 handed to each Step below, so a full
    // search cannot be a matter of one slice.
    for (int i = 0; i < 400000; ++i) bytes += "1266822000 line " + std::to_string(i) + "\r\n";
    MemoText text;
    text.Replace(0, 0, bytes, TEditKind::Typing);
    const std::size_t size = text.Size();
    const struct {
        const char* needle;
        std::size_t at;
    } cases[] = {
        {"line 399999\r\n", 0}, {"line 0\r\n", size / 2},   {"line 200000\r", size / 2},
        {"LINE 5\r\n", size},   {"no such text", size / 3}, {"2000 line 1", 1},
    };
    for (const auto& c : cases) {
        for (const bool backward : {false, true}) {
            for (const bool matchCase : {false, true}) {
                // The one-piece search is the reference; the sliced run gets exactly the same
                // arguments.
                const FindHit whole = backward ? FindBackward(text, c.needle, c.at, matchCase)
                                               : FindForward(text, c.needle, c.at, matchCase);
                FindRun run(text, c.needle, c.at, backward, matchCase);
                int steps = 0;
                double progress = 0;
                // Step returns false while there is more to search and true once the run is over;
                // only then is Hit() read.
                while (!run.Step(std::size_t{1} << 20)) {
                    ++steps;
                    // Progress may stand still between slices but must not fall, also when the
                    // search goes round the end.
                    EXPECT_GE(run.Progress(), progress);
                    progress = run.Progress();
                }
                const std::string what = std::string(c.needle) + (backward ? " backward" : " forward");
                EXPECT_EQ(run.Hit().at, whole.at) << what;
                EXPECT_EQ(run.Hit().wrapped, whole.wrapped) << what;
                // Only a miss is sure to go through the whole text. A hit may lie in the first
                // slice and leave nothing to count.
                if (!whole.Found()) {
                    EXPECT_GE(steps, 2) << what << ": searched in slices";
                }
            }
        }
    }
    // The run must still be unfinished when the text changes, which the first Step's false
    // confirms. The edit then puts the needle itself at offset 0, so a run that carried on with
    // the new bytes could report a hit; instead it has to end, with nothing found.
    FindRun changed(text, "no such text", 0, false, true);
    EXPECT_FALSE(changed.Step(std::size_t{1} << 20));
    text.Replace(0, 0, "no such text", TEditKind::Typing);
    EXPECT_TRUE(changed.Step(std::size_t{1} << 20));
    EXPECT_FALSE(changed.Hit().Found());
}

}  // namespace
}  // namespace tavrolin::toolkit
