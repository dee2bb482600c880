// Going to a time, the gap moves and the times around a line, over lists
// made here: sorted, jittered within the disorder window and shuffled,
// checked against a plain reading of every line.

#include "tavrolin/text/time_seek.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "crlf_lines.h"
#include "scratch_folder.h"
#include "tavrolin/text/backward_lines.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/forward_lines.h"
#include "tavrolin/text/gap_seek.h"
#include "tavrolin/text/go_to_input.h"
#include "tavrolin/text/record_times.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::int64_t kFirst = 1767225600;  // 2026-01-01 08:00:00 Beijing time

// A list's lines: a stamp of seconds (or none, for a continuation line) and some text.
struct Line {
    std::optional<std::int64_t> seconds;
    std::string text = "text";
};

std::string Join(const std::vector<Line>& lines) {
    std::string text;
    for (const Line& line : lines) {
        if (line.seconds) text += std::to_string(*line.seconds) + ' ';
        text += line.text + "\r\n";
    }
    return text;
}

MemoText WithLines(const std::vector<Line>& lines) {
    MemoText text;
    text.Assign(Join(lines), false);
    return text;
}

// The first stamped line at or after `target`, by reading every line.
std::optional<std::size_t> FirstAtOrAfter(const std::vector<Line>& lines, std::int64_t target) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].seconds && *lines[i].seconds >= target) return i;
    return std::nullopt;
}

// What a seek run to its end came to.
struct Sought {
    std::optional<std::size_t> line;
    bool readFromStart = false;
};
Sought SeekToEnd(const MemoText& text, std::int64_t target, std::size_t slice = 1 << 20) {
    TimeSeek seek(text, {target, 0});
    while (!seek.Step(slice)) {
    }
    return {seek.Found() ? std::optional(seek.Found()->value()) : std::nullopt, seek.ReadFromStart()};
}

// A header without a stamp, then `count` records a few seconds apart, every
// fifth followed by a continuation line, each moved by up to `jitter`
// seconds either way, or all shuffled.
enum class Order { Sorted, Jittered, Shuffled };
std::vector<Line> MakeLog(std::size_t count, Order order, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<std::int64_t> times;
    std::int64_t clock = kFirst;
    for (std::size_t i = 0; i < count; ++i) {
        clock += 1 + static_cast<std::int64_t>(random() % 7);
        times.push_back(clock);
    }
    if (order == Order::Jittered) {
        for (std::int64_t& time : times) time += static_cast<std::int64_t>(random() % 241) - 120;
    } else if (order == Order::Shuffled) {
        std::shuffle(times.begin(), times.end(), random);
    }
    std::vector<Line> lines{{std::nullopt, "header of the log"}};
    for (std::size_t i = 0; i < count; ++i) {
        lines.push_back({times[i], "record " + std::to_string(i)});
        if (i % 5 == 0) lines.push_back({std::nullopt, "    at continuation"});
    }
    return lines;
}

// The lines of a loaded file, read a stretch at a time either way, are the
// text's lines: breaks of one byte shown as CR LF, lines longer than a stretch,
// a last line without a break, and pieces of the file with typed bytes
// between them.
TEST(ForwardAndBackwardLines, ReadEveryLineAsTheTextHoldsIt) {
    const testing::ScratchFolder folder("tavrolin-forward-lines");
    const std::string longLine(200000, 'x');
    std::string many;
    for (int i = 0; i < 20000; ++i) many += std::to_string(1767225600 + i) + (i % 3 == 0 ? "\n" : "\r\n");
    struct Case {
        const char* name;
        std::string bytes;
        bool edited;  // a line typed into the middle
    } const cases[] = {
        {"LF breaks", "a\nbb\n\nccc\n", false},
        {"every kind of break", "a\r\nb\rc\n\r\n\rd", false},
        {"lines longer than a stretch", "start\n" + longLine + "\n" + longLine + "end", false},
        {"many lines", many, false},
        {"with an edit", many, true},
    };
    for (const Case& c : cases) {
        auto file = FileSource::Open(folder.Write("lines.log", c.bytes));
        file->StartIndexing();
        file->Wait(-1);
        file->Refresh();
        MemoText text;
        text.AssignSource(file, false);
        if (c.edited) text.Replace(text.PieceStart(LineNumber(7000)), 0, "typed\r\nline\r\n", TEditKind::Separate);
        const std::string shown = text.Copy();
        const std::vector<testing::TextLine> expected = testing::CrLfLines(shown);
        for (const std::size_t from : {std::size_t{0}, expected.size() / 2}) {
            ForwardLines lines(text, LineNumber(from));
            std::string_view line;
            std::size_t index = from;
            for (; lines.Next(line); ++index) {
                ASSERT_LT(index, expected.size()) << c.name;
                ASSERT_EQ(line, expected[index].text) << c.name << " line " << index;
                ASSERT_EQ(lines.Line().value(), index + 1) << c.name;
            }
            EXPECT_EQ(index, expected.size()) << c.name << " from " << from;
            EXPECT_EQ(lines.Offset(), shown.size()) << c.name;
        }
        for (const std::size_t before : {text.PieceCount() - 1, expected.size() / 2}) {
            BackwardLines lines(text, LineNumber(before));
            std::string_view line;
            std::size_t index = before;
            for (; lines.Previous(line); --index) {
                ASSERT_GT(index, 0u) << c.name;
                ASSERT_EQ(line, expected[index - 1].text) << c.name << " line " << index - 1;
                ASSERT_EQ(lines.Line().value(), index - 1) << c.name;
                ASSERT_EQ(lines.Offset(), expected[index - 1].start) << c.name;
            }
            EXPECT_EQ(index, 0u) << c.name << " before " << before;
        }
    }
}

TEST(TimeSeek, FindsTheFirstRecordAtOrAfterTheTimeAsReadingEveryLineWould) {
    struct Case {
        const char* name;
        Order order;
        bool readFromStart;  // the disorder is beyond the window: the list is read from its start
    } const cases[] = {
        {"sorted", Order::Sorted, false},
        {"jittered within the window", Order::Jittered, false},
        {"shuffled", Order::Shuffled, true},
    };
    for (const Case& c : cases) {
        const std::vector<Line> lines = MakeLog(20000, c.order, 35);
        const MemoText text = WithLines(lines);
        const std::int64_t last = kFirst + 20000 * 7;
        for (std::int64_t target = kFirst - 100; target < last + 200; target += 997) {
            const Sought seek = SeekToEnd(text, target);
            const std::optional<std::size_t> expected = FirstAtOrAfter(lines, target);
            ASSERT_EQ(seek.line.has_value(), expected.has_value()) << c.name << " at " << target;
            if (expected) {
                EXPECT_EQ(*seek.line, *expected) << c.name << " at " << target;
            }
            // Only a target near the start leaves nothing to bisect.
            if (target > kFirst + 5000) {
                EXPECT_EQ(seek.readFromStart, c.readFromStart) << c.name << " at " << target;
            }
        }
    }
}

TEST(TimeSeek, BisectsToNearTheTimeRatherThanReadingFromTheStart) {
    const std::vector<Line> lines = MakeLog(100000, Order::Jittered, 7);
    const MemoText text = WithLines(lines);
    const std::int64_t target = kFirst + 200000;
    TimeSeek seek(text, {target, 0});
    ASSERT_TRUE(seek.Step(1 << 20));
    ASSERT_TRUE(seek.Found());
    // Within a few windows' worth of records (a record every 4 s on average).
    EXPECT_GT(seek.WalkStart().value(), seek.Found()->value() - 3 * kListDisorderSeconds / 4 * 6 / 5 - 200);
    EXPECT_LT(seek.WalkStart(), *seek.Found());
}

// Each list is read where its order shows the disorder only in the walk:
// the bisection's probes are in order, the record the walk meets is not.
TEST(TimeSeek, DisorderMetInTheWalkReadsTheListFromItsStart) {
    std::vector<Line> lines;
    for (std::int64_t i = 0; i < 4000; ++i) lines.push_back({kFirst + i * 10});
    // Far into the list, a record the target's time comes early, then one
    // much earlier than those around it, between where the walk starts and
    // the records at the target.
    lines[500].seconds = kFirst + 30000;
    lines[3000 - 10].seconds = kFirst + 3000 * 10 - 10000;
    const MemoText text = WithLines(lines);
    const Sought seek = SeekToEnd(text, kFirst + 30000, 64);
    ASSERT_TRUE(seek.line);
    EXPECT_EQ(*seek.line, 500u);
    EXPECT_TRUE(seek.readFromStart);
}

TEST(TimeSeek, EndsOfTheListAndRecordsWithoutTime) {
    const std::vector<Line> lines = {
        {std::nullopt, "before any stamp"}, {kFirst, "a"},      {std::nullopt, "  continued"}, {kFirst + 60, "b"},
        {std::nullopt, "  continued"},      {kFirst + 60, "c"},
    };
    const MemoText text = WithLines(lines);
    struct Case {
        std::int64_t target;
        std::optional<std::size_t> line;
    } const cases[] = {
        {kFirst - 86400, 1},          // before the first record: the first stamped line, not the header
        {kFirst, 1},                  // exactly a record's time
        {kFirst + 1, 3},              // between records: the next one's first line, not a continuation
        {kFirst + 60, 3},             // two records of one time: the first
        {kFirst + 61, std::nullopt},  // after the last
    };
    for (const Case& c : cases) {
        const Sought seek = SeekToEnd(text, c.target);
        EXPECT_EQ(seek.line.has_value(), c.line.has_value()) << c.target;
        if (c.line && seek.line) {
            EXPECT_EQ(*seek.line, *c.line) << c.target;
        }
    }
    EXPECT_FALSE(SeekToEnd(WithLines({}), kFirst).line);
    EXPECT_FALSE(SeekToEnd(WithLines({{std::nullopt, "no stamps"}, {std::nullopt, "at all"}}), kFirst).line);
}

TEST(TimeSeek, StampsOfFractionsCompareExactly) {
    MemoText text;
    text.Assign("1767225600123 a\r\n1767225600123456 b\r\n1767225600124 c\r\n", false);
    struct Case {
        StampTime target;
        std::size_t line;
    } const cases[] = {
        {{1767225600, 123000000}, 0},
        {{1767225600, 123000001}, 1},
        {{1767225600, 123456001}, 2},
    };
    for (const Case& c : cases) {
        TimeSeek seek(text, c.target);
        ASSERT_TRUE(seek.Step(1 << 20));
        ASSERT_TRUE(seek.Found());
        EXPECT_EQ(seek.Found()->value(), c.line) << c.target.nanos;
    }
}

// While the list grows at its end (a load still indexing), a seek goes on
// into the lines that arrive; any other change starts it over.
TEST(TimeSeek, GoesOnIntoLinesThatArriveAndStartsOverOnOtherChanges) {
    std::vector<Line> lines;
    for (std::int64_t i = 0; i < 3000; ++i) lines.push_back({kFirst + i});
    MemoText text = WithLines({lines.begin(), lines.begin() + 1000});
    TimeSeek seek(text, {kFirst + 2500, 0});
    ASSERT_FALSE(seek.Step(100));
    text.AppendArrived(Join({lines.begin() + 1000, lines.end()}));
    while (!seek.Step(100)) {
    }
    ASSERT_TRUE(seek.Found());
    EXPECT_EQ(seek.Found()->value(), 2500u);

    TimeSeek replaced(text, {kFirst + 2500, 0});
    ASSERT_FALSE(replaced.Step(100));
    text.Assign(Join({{kFirst + 3000}, {kFirst + 2400}, {kFirst + 2600}}), true);
    while (!replaced.Step(100)) {
    }
    ASSERT_TRUE(replaced.Found());
    EXPECT_EQ(replaced.Found()->value(), 0u);
}

TEST(GapSeek, FindsTheRecordAfterAGapEitherWay) {
    // Gaps: 100 s before line 3, 30 s before line 6, 200 s before line 8.
    const std::vector<Line> lines = {
        {std::nullopt, "header"}, {kFirst},       {kFirst + 5},   {kFirst + 105}, {std::nullopt, "  more"},
        {kFirst + 106},           {kFirst + 136}, {std::nullopt}, {kFirst + 336}, {kFirst + 337},
    };
    const MemoText text = WithLines(lines);
    struct Case {
        std::size_t from;
        std::int64_t gap;
        bool backward;
        std::optional<std::size_t> found;
        std::optional<std::int64_t> gapStart;
    } const cases[] = {
        {0, 60, false, 3, kFirst + 5},
        {3, 60, false, 8, kFirst + 136},  // the cursor on a gap's record: the next one
        {4, 60, false, 8, kFirst + 136},  // in its continuation
        {0, 30, false, 3, kFirst + 5},
        {3, 30, false, 6, kFirst + 106},
        {0, 201, false, std::nullopt, std::nullopt},
        {8, 60, false, std::nullopt, std::nullopt},
        {9, 60, true, 8, kFirst + 136},
        {8, 60, true, 3, kFirst + 5},  // on a gap's record: the one before
        {4, 60, true, 3, kFirst + 5},  // in the record after a gap: its start
        {3, 60, true, std::nullopt, std::nullopt},
        {9, 300, true, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        GapSeek seek(text, LineNumber(c.from), c.gap, c.backward);
        while (!seek.Step(8)) {
        }
        const std::string name = std::to_string(c.from) + (c.backward ? " back " : " on ") + std::to_string(c.gap);
        ASSERT_EQ(seek.Found().has_value(), c.found.has_value()) << name;
        if (!c.found) continue;
        EXPECT_EQ(seek.Found()->value(), *c.found) << name;
        ASSERT_TRUE(seek.GapStart()) << name;
        EXPECT_EQ(seek.GapStart()->seconds, *c.gapStart) << name;
    }
}

TEST(RecordTimes, TheRecordALineBelongsToAndTheStampBeforeIt) {
    const std::vector<Line> lines = {
        {std::nullopt, "header"}, {kFirst}, {std::nullopt, "  more"}, {std::nullopt, "  more"}, {kFirst + 90},
    };
    const MemoText text = WithLines(lines);
    struct Case {
        std::size_t line;
        std::optional<std::size_t> record;
        std::optional<std::size_t> before;
    } const cases[] = {
        {0, std::nullopt, std::nullopt},
        {1, 1, std::nullopt},
        {3, 1, 1},
        {4, 4, 1},
    };
    for (const Case& c : cases) {
        const std::optional<StampedLine> record = RecordStart(text, LineNumber(c.line));
        EXPECT_EQ(record.has_value(), c.record.has_value()) << c.line;
        if (record && c.record) {
            EXPECT_EQ(record->line.value(), *c.record) << c.line;
        }
        const std::optional<StampedLine> before = StampedBefore(text, LineNumber(c.line));
        EXPECT_EQ(before.has_value(), c.before.has_value()) << c.line;
        if (before && c.before) {
            EXPECT_EQ(before->line.value(), *c.before) << c.line;
        }
    }
    // A record's start further back than the look-back is not looked for.
    std::vector<Line> long_record = {{kFirst}};
    long_record.resize(kRecordLookBackLines + 2, Line{std::nullopt});
    const MemoText longText = WithLines(long_record);
    EXPECT_TRUE(RecordStart(longText, LineNumber(kRecordLookBackLines - 1)));
    EXPECT_FALSE(RecordStart(longText, LineNumber(kRecordLookBackLines + 1)));
}

TEST(GoToInput, LineNumbersAndTimes) {
    const std::int64_t now = (kFirst + 3600) * 1000;  // 2026-01-01 09:00:00 Beijing time
    struct Case {
        const char* text;
        GoToInput::Kind kind;
        std::size_t line;
        std::int64_t seconds;
    } const cases[] = {
        {"1", GoToInput::Line, 1, 0},
        {" 42 ", GoToInput::Line, 42, 0},
        {"999999999", GoToInput::Line, 999999999, 0},
        {"0", GoToInput::Unreadable, 0, 0},
        {"", GoToInput::Unreadable, 0, 0},
        {"no time", GoToInput::Unreadable, 0, 0},
        {"2026-01-01 08:00:00", GoToInput::Time, 0, kFirst},        // Beijing time
        {"2026-01-01 00:00:00 +0000", GoToInput::Time, 0, kFirst},  // a zone of its own
        {"2026-01-01T00:00:00Z", GoToInput::Time, 0, kFirst},
        {"@1767225600", GoToInput::Time, 0, kFirst},
        {"1767225600", GoToInput::Time, 0, kFirst},  // a stamp pasted from a line
        {"1767225600123", GoToInput::Time, 0, kFirst},
        {"17672256001", GoToInput::Unreadable, 0, 0},    // 11 digits: neither
        {"20260101080000", GoToInput::Time, 0, kFirst},  // a compact date the reader takes
        {"-15m", GoToInput::Time, 0, kFirst + 3600 - 900},
        {"today", GoToInput::Time, 0, kFirst - 8 * 3600},  // Beijing midnight
    };
    for (const Case& c : cases) {
        const GoToInput input = ReadGoToInput(c.text, now);
        EXPECT_EQ(input.kind, c.kind) << c.text;
        if (c.kind == GoToInput::Line) {
            EXPECT_EQ(input.line, c.line) << c.text;
        }
        if (c.kind == GoToInput::Time) {
            EXPECT_EQ(input.time.seconds, c.seconds) << c.text;
        }
    }
}

TEST(GoToInput, TimesAndDistancesAsShown) {
    EXPECT_EQ(BeijingTimeText({kFirst, 0}), "2026-01-01 08:00:00");
    EXPECT_EQ(BeijingTimeText({kFirst + 3599, 250000000}), "2026-01-01 08:59:59.25");
    struct Case {
        StampTime from;
        StampTime to;
        const char* shown;
        bool negative;
    } const cases[] = {
        {{kFirst, 0}, {kFirst, 0}, "0s", false},
        {{kFirst, 0}, {kFirst, 4000000}, "0.004s", false},
        {{kFirst, 0}, {kFirst + 303, 0}, "5m 3s", false},
        {{kFirst, 0}, {kFirst + 300, 0}, "5m", false},
        {{kFirst, 0}, {kFirst + 86400 + 60, 0}, "1d 0h 1m", false},
        {{kFirst, 0}, {kFirst + 90004, 500000000}, "1d 1h 0m 4.5s", false},
        {{kFirst, 500000000}, {kFirst, 250000000}, "0.25s", true},
        {{kFirst + 61, 0}, {kFirst, 0}, "1m 1s", true},
        {{kFirst + 1, 0}, {kFirst, 750000000}, "0.25s", true},
    };
    for (const Case& c : cases) {
        const StampDistance distance = Distance(c.from, c.to);
        EXPECT_EQ(DistanceText(distance), c.shown);
        EXPECT_EQ(Negative(distance), c.negative) << c.shown;
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
