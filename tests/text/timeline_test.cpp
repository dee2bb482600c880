// The timeline's counts against a plain count over generated logs: records
// by interval and level, as the index scan counts them (on its own thread
// and beside it, the lines cut between reads), bins merging as the span
// grows, and the round intervals the strip chooses.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "batch_model.h"
#include "compressed.h"
#include "plain_display.h"
#include "scratch_folder.h"
#include "tavrolin/text/index_scan.h"
#include "tavrolin/datetime.h"
#include "tavrolin/text/timeline_axis.h"
#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/timeline_counter.h"
#include "tavrolin/text/timeline_counts.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::int64_t kStart = 1767225600;  // 2026-01-01 08:00:00 Beijing time

enum class Order { Sorted, Jittered, Unsorted };

// A log of `records` records from kStart: stamps of each length, levels in
// their forms, continuation lines, the three breaks, lines before the first
// stamp. `spread`: seconds between records on average.
std::string MakeLog(std::size_t records, Order order, std::int64_t spread, unsigned seed) {
    std::mt19937_64 random(seed);
    static const char* const kWords[] = {" INFO ok",       " ERROR bad",   " [WARN] hm", " level=error x",
                                         " W0103 glog",    " 错误 磁盘",   " fatal: x",  " [main] ERROR",
                                         ".250 warning x", " Warnings: 0", " 警告",      ""};
    static const char* const kBreaks[] = {"\n", "\r\n", "\r"};
    std::string log = "no stamp before the first\n\n";
    std::int64_t time = kStart;
    for (std::size_t i = 0; i < records; ++i) {
        time += static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(2 * spread + 1));
        std::int64_t stamp = time;
        if (order == Order::Jittered) stamp -= static_cast<std::int64_t>(random() % 30);
        if (order == Order::Unsorted) stamp = kStart + static_cast<std::int64_t>(random() % (records * spread + 1));
        std::string digits = std::to_string(stamp);
        const unsigned fraction = random() % 4;  // s, ms, µs, ns
        for (unsigned d = 0; d < 3 * fraction; ++d) digits += static_cast<char>('0' + random() % 10);
        // Some records as the batch leaves them: the Beijing time text in
        // place of the ten digits of seconds, the fraction's digits after it.
        if (random() % 8 == 0) {
            char text[19];
            tavrolin::detail::WriteBeijingSecondsText(stamp + BeijingOffsetSeconds, ':', text);
            digits = std::string(text, sizeof text) + digits.substr(10);
        }
        log += digits + kWords[random() % std::size(kWords)];
        // A long line's level word is still read, its tail passed over.
        if (random() % 16 == 0) log += std::string(random() % 300, 'x');
        log += kBreaks[random() % 3];
        if (random() % 5 == 0) log += std::string("  at continuation ") + std::to_string(i) + kBreaks[random() % 3];
        // Digits that are no stamp: 11 of them, or all zeros.
        if (random() % 40 == 0) log += "12345678901 no stamp\n0000000000 none\n";
    }
    return log;
}

// The plain count: the log split at every LF and CR, each line's time and
// level, summed by interval of `step` from Beijing's midnight.
struct PlainCount {
    TimelineBin total;
    std::map<std::int64_t, TimelineBin> bars;  // by the interval's start, Unix seconds
};
PlainCount CountPlainly(const std::string& log, std::int64_t step) {
    PlainCount plain;
    std::size_t at = 0;
    while (at <= log.size()) {
        std::size_t end = log.find_first_of("\r\n", at);
        if (end == std::string::npos) end = log.size();
        const std::string_view line(log.data() + at, end - at);
        if (const std::optional<LineStamp> stamp = LineStampOf(line)) {
            const std::optional<StampTime> time = stamp->time;
            const LogLevel level = LevelAfterStamp(line.substr(stamp->length));
            TimelineBin one{1, level == LogLevel::Warning ? 1u : 0u,
                            level == LogLevel::Error || level == LogLevel::Fatal ? 1u : 0u};
            const std::int64_t local = time->seconds + kTimelineZoneSeconds;
            plain.bars[local / step * step - kTimelineZoneSeconds].Add(one);
            plain.total.Add(one);
        }
        at = end + 1;
    }
    return plain;
}

// Every bar of `step` over the counts' range equals the plain count's.
void ExpectSameBars(const TimelineCounts& counts, const std::string& log, std::int64_t step) {
    const PlainCount plain = CountPlainly(log, step);
    ASSERT_EQ(counts.Total(), plain.total);
    if (plain.total.records == 0) return;
    const std::int64_t from = TimelineFloor(*counts.First(), step);
    const auto count = static_cast<std::size_t>((*counts.Last() - from) / step + 1);
    const std::vector<TimelineBin> bars = counts.Bars(from, step, count);
    std::size_t nonEmpty = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::int64_t start = from + static_cast<std::int64_t>(i) * step;
        const auto found = plain.bars.find(start);
        const TimelineBin expected = found != plain.bars.end() ? found->second : TimelineBin{};
        ASSERT_EQ(bars[i], expected) << "the interval from " << start << " of " << step << " s";
        ASSERT_EQ(counts.Sum(start, step), expected) << "the interval from " << start << " of " << step << " s";
        nonEmpty += expected.records != 0;
    }
    EXPECT_EQ(nonEmpty, plain.bars.size());
}

// Indexes `log` as the file source does, `readSize` bytes a read, the count
// beside the scan or on its thread.
std::shared_ptr<SharedTimeline> IndexAndCount(const std::string& log, std::size_t readSize, bool aside,
                                              std::size_t bins = TimelineCounts::kDefaultBins) {
    auto timeline = std::make_shared<SharedTimeline>();
    timeline->counts = TimelineCounts(bins);
    LineIndex index(log.size() + 1);
    index.SetBytes(log.data());
    IndexScan scan(index, log.size());
    scan.SetReadSize(readSize);
    scan.SetCheckAsideFrom(aside ? 0 : log.size() + 1);
    scan.CountInto(timeline);
    std::atomic<bool> stop{false};
    const auto read = [&](FileOffset at, std::size_t length, std::vector<char>& buffer) {
        // Into the buffer, as a file read without its mapping is: the ring's reuse matters.
        buffer.assign(log.data() + at.value(), log.data() + at.value() + length);
        return buffer.data();
    };
    EXPECT_TRUE(scan.Run(read, stop, [](std::uint64_t, bool) {}));
    return timeline;
}

TEST(TimelineTest, IndexScanCountsAsAPlainCountDoes) {
    const struct {
        Order order;
        std::int64_t spread;
        std::size_t readSize;
        bool aside;
    } cases[] = {
        {Order::Sorted, 1, 64 << 10, false},  {Order::Sorted, 1, 61, true},   {Order::Jittered, 3, 4096, true},
        {Order::Jittered, 90, 977, false},    {Order::Unsorted, 20, 8, true}, {Order::Sorted, 3600, 65536, true},
        {Order::Unsorted, 86400, 333, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "order " << int(c.order) << " spread " << c.spread << " read "
                                          << c.readSize << (c.aside ? " aside" : ""));
        const std::string log = MakeLog(3000, c.order, c.spread, static_cast<unsigned>(c.spread + c.readSize));
        const auto timeline = IndexAndCount(log, c.readSize, c.aside);
        const TimelineCounts& counts = timeline->counts;
        ExpectSameBars(counts, log, counts.Width());
        ExpectSameBars(counts, log, TimelineStep(counts.Width() * 7, counts.Width()));
    }
}

TEST(TimelineTest, ALastLineWithoutBreakIsCounted) {
    const std::string log = "1767225600 a\n1767225601123 ERROR";
    for (const bool aside : {false, true}) {
        const auto timeline = IndexAndCount(log, 8, aside);
        EXPECT_EQ(timeline->counts.Total(), (TimelineBin{2, 0, 1})) << aside;
    }
}

TEST(TimelineTest, ALogLongerThanTheBinsMergesThemAndStaysBounded) {
    // 16 bins over a span of weeks: the width grows to days; every record
    // stays counted in the interval it belongs to.
    const struct {
        Order order;
        std::int64_t spread;
    } cases[] = {{Order::Sorted, 600}, {Order::Jittered, 1200}, {Order::Unsorted, 3600}};
    for (const auto& c : cases) {
        const std::string log = MakeLog(2000, c.order, c.spread, 7);
        const auto timeline = IndexAndCount(log, 1000, true, 16);
        const TimelineCounts& counts = timeline->counts;
        EXPECT_EQ(counts.MemoryBytes(), 16 * sizeof(TimelineBin));
        EXPECT_GT(counts.Width(), 3600);
        ExpectSameBars(counts, log, counts.Width());
    }
}

TEST(TimelineTest, RecordsEarlierThanTheFirstMoveTheBinsDown) {
    // Newest first: each record below the bins' start; and records far
    // apart on both sides.
    TimelineCounts counts(32);
    std::string log;
    for (std::int64_t i = 0; i < 500; ++i) log += std::to_string(kStart - i * 7) + " x\n";
    log += std::to_string(kStart + 10 * 86400) + " ERROR\n" + std::to_string(kStart - 3 * 86400) + " WARN\n";
    TimelineCounter counter(counts);
    counter.Feed(log);
    counter.Finish();
    ExpectSameBars(counts, log, counts.Width());
    ExpectSameBars(counts, log, 86400);
}

TEST(TimelineTest, PartsCountedApartAddUpToTheWhole) {
    // As the threads beside the scan do: parts counted into counts of their
    // own, coarser or finer than the whole's, added; one part left empty.
    const struct {
        Order order;
        std::size_t partBins, wholeBins;
    } cases[] = {{Order::Sorted, 4096, 4096},
                 {Order::Jittered, 8, 4096},
                 {Order::Unsorted, 4096, 8},
                 {Order::Unsorted, 16, 64}};
    for (const auto& c : cases) {
        const std::string log = MakeLog(1500, c.order, 240, static_cast<unsigned>(c.partBins + c.wholeBins));
        TimelineCounts whole(c.wholeBins);
        TimelineCounts part(c.partBins);
        const std::string_view all(log);
        // Cut at line starts, so that each part holds whole lines.
        std::size_t at = 0;
        // A small part first, so that a coarser one comes after finer ones.
        for (const std::size_t cut : {log.size() / 50, log.size() / 3, log.size() / 3, log.size()}) {
            const std::size_t end = cut == log.size() ? cut : log.find('\n', cut) + 1;
            TimelineCounter counter(part);
            counter.Feed(all.substr(at, end - at));
            counter.Finish();
            whole.Add(part);
            part.Clear();
            at = std::max(at, end);
        }
        SCOPED_TRACE(::testing::Message() << "parts of " << c.partBins << " bins into " << c.wholeBins);
        ExpectSameBars(whole, log, whole.Width());
    }
}

TEST(TimelineTest, CountingInPiecesEqualsCountingWhole) {
    // A growing file's new bytes, cut anywhere: in a stamp, in a level word, in a CR LF.
    const std::string log = MakeLog(400, Order::Jittered, 2, 11);
    std::mt19937 random(5);
    TimelineCounts whole, pieces;
    TimelineCounter wholeCounter(whole), piecesCounter(pieces);
    wholeCounter.Feed(log);
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t length = std::min<std::size_t>(log.size() - at, random() % 40);
        piecesCounter.Feed(std::string_view(log).substr(at, length));
        at += length;
    }
    wholeCounter.Finish();
    piecesCounter.Finish();
    ExpectSameBars(whole, log, whole.Width());
    ExpectSameBars(pieces, log, pieces.Width());
}

TEST(TimelineTest, AContinuedLineIsNotCountedAgain) {
    TimelineCounts counts;
    TimelineCounter counter(counts);
    counter.ContinueLine();
    counter.Feed("1767225600 tail of a line already counted\n1767225601 ERROR\n");
    EXPECT_EQ(counts.Total(), (TimelineBin{1, 0, 1}));
}

TEST(TimelineTest, AFollowedFileCountsWhatItGains) {
    // Loaded whole or cut inside its last line; the bytes appended then cut
    // anywhere, as the follow's ticks find them.
    const struct {
        std::size_t loaded;  // bytes of the log in the file at the load
        unsigned seed;
    } cases[] = {{0, 1}, {1, 2}, {4000, 3}, {4007, 4}, {9000, 5}};
    for (const auto& c : cases) {
        const std::string log = MakeLog(800, Order::Jittered, 2, c.seed) + "\n";
        const std::size_t loaded = std::min(c.loaded, log.size());
        tavrolin::testing::ScratchFolder folder("tavrolin-timeline");
        const std::string path = folder.Write("grows.log", log.substr(0, loaded));
        tavrolin::testing::PlainDisplay display;
        TMemoLines lines(display);
        lines.LoadFromFile(path);
        lines.WaitLoaded({});
        lines.FollowNow();  // takes the loaded file's state in
        lines.SetFollowing(true);
        std::mt19937 random(c.seed);
        for (std::size_t at = loaded; at < log.size();) {
            const std::size_t length = std::min<std::size_t>(log.size() - at, 1 + random() % 700);
            std::ofstream(path, std::ios::binary | std::ios::app) << log.substr(at, length);
            at += length;
            lines.FollowNow();
        }
        ASSERT_NE(lines.Timeline(), nullptr);
        SCOPED_TRACE(::testing::Message() << "loaded " << loaded);
        ExpectSameBars(lines.Timeline()->counts, log, lines.Timeline()->counts.Width());
        // A list set otherwise has no timeline of its reading.
        lines.SetText("1767225600 typed\r\n");
        EXPECT_EQ(lines.Timeline(), nullptr);
    }
}

TEST(TimelineTest, ABatchOfALoadedFileKeepsItsCountsAndSoDoesItsUndo) {
    // The batch writes each line anew (small lists) or as a view over the
    // file (large ones, here from no size at all): the same lines either
    // way, at the same times, counted as the file was.
    const std::string log = MakeLog(600, Order::Jittered, 3, 11) + "\n";
    for (const std::size_t threshold : {std::size_t{0}, std::size_t{1} << 30}) {
        SCOPED_TRACE(::testing::Message() << "written anew below " << threshold << " bytes");
        tavrolin::testing::ScratchFolder folder("tavrolin-timeline");
        tavrolin::testing::PlainDisplay display;
        TMemoLines lines(display);
        lines.SetStreamThreshold(threshold);
        lines.LoadFromFile(folder.Write("loaded.log", log));
        lines.WaitLoaded({});
        const std::shared_ptr<const SharedTimeline> read = lines.Timeline();
        ASSERT_NE(read, nullptr);
        lines.ConvertAll([](std::string& out, std::string_view line) { AppendConvertedLine(out, line); }, {});
        const std::string converted = display.text.Copy();
        ASSERT_NE(converted.find("2026-01-01 08:"), std::string::npos);
        EXPECT_EQ(lines.Timeline(), read);
        ExpectSameBars(read->counts, converted, read->counts.Width());
        display.text.Undo();
        ASSERT_NE(display.text.Copy(), converted);
        EXPECT_EQ(lines.Timeline(), read);
    }
}

TEST(TimelineTest, ACompressedLogIsCountedAsItIsDecompressedAndIndexed) {
    const std::string log = MakeLog(3000, Order::Jittered, 2, 21) + "\n";
    tavrolin::testing::ScratchFolder folder("tavrolin-timeline");
    // The decompressed text goes to a private file under $TMPDIR: here, the scratch folder.
    const char* tmpdir = std::getenv("TMPDIR");
    const std::string before = tmpdir != nullptr ? tmpdir : "";
    setenv("TMPDIR", folder.Path().c_str(), 1);
    for (const Compression format : {Compression::Gzip, Compression::Bzip2, Compression::Xz, Compression::Zstd}) {
        SCOPED_TRACE(::testing::Message() << "format " << static_cast<int>(format));
        tavrolin::testing::PlainDisplay display;
        TMemoLines lines(display);
        lines.LoadFromFile(folder.Write("app.log.z", tavrolin::testing::Compressed(format, log)));
        lines.WaitLoaded({});
        ASSERT_GE(display.text.Size(), log.size()) << "loaded whole: every break becomes CR LF";
        const std::shared_ptr<const SharedTimeline> read = lines.Timeline();
        ASSERT_NE(read, nullptr);
        ExpectSameBars(read->counts, log, read->counts.Width());
    }
    if (tmpdir != nullptr) {
        setenv("TMPDIR", before.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

TEST(TimelineTest, TheStripsIntervalIsRoundAndAMultipleOfTheBins) {
    const struct {
        std::int64_t wanted, width, step;
    } cases[] = {
        {0, 1, 1},
        {1, 1, 1},
        {3, 1, 5},
        {3, 2, 10},
        {7, 1, 10},
        {16, 1, 20},
        {16, 10, 20},
        {31, 1, 60},
        {61, 1, 120},
        {121, 10, 300},
        {121, 20, 300},
        {301, 60, 600},
        {1000, 60, 1200},
        {1000, 600, 1200},
        {2000, 60, 3600},
        {4000, 600, 7200},
        {9000, 1, 10800},
        {9000, 7200, 21600},
        {30000, 1, 43200},
        {50000, 1, 86400},
        {90000, 1, 172800},
        {1, 86400, 86400},
        {200000, 172800, 345600},
        {1, 345600, 345600},
    };
    for (const auto& c : cases) EXPECT_EQ(TimelineStep(c.wanted, c.width), c.step) << c.wanted << " " << c.width;
}

TEST(TimelineTest, IntervalsStartAtBeijingsRoundTimes) {
    // 2026-01-01 00:00:00 Beijing time is 2025-12-31 16:00:00 UTC.
    const std::int64_t midnight = 1767196800;
    EXPECT_EQ(TimelineFloor(midnight + 5 * 3600 + 17, 86400), midnight);
    EXPECT_EQ(TimelineFloor(midnight - 1, 86400), midnight - 86400);
    EXPECT_EQ(TimelineFloor(midnight + 3725, 3600), midnight + 3600);
    EXPECT_EQ(TimelineFloor(midnight + 3725, 300), midnight + 3600);
    EXPECT_EQ(TimelineFloor(midnight + 59, 1), midnight + 59);
}

TEST(TimelineTest, AxisTextsAreBeijingTimeWithTheDateWhereItChanges) {
    const std::int64_t midnight = 1767196800;  // 2026-01-01 00:00:00 Beijing time
    const struct {
        std::int64_t seconds, step;
        std::optional<std::int64_t> previous;
        const char* text;
    } cases[] = {
        {midnight + 14 * 3600 + 5 * 60, 300, midnight + 14 * 3600, "14:05"},
        {midnight + 14 * 3600 + 5 * 60, 300, std::nullopt, "2026-01-01 14:05"},
        {midnight + 86400, 3600, midnight + 86400 - 3600, "2026-01-02 00:00"},
        {midnight + 86400 - 3600, 3600, midnight + 86400 - 7200, "23:00"},
        {midnight + 59, 1, midnight + 58, "00:00:59"},
        {midnight + 30, 15, midnight - 15, "2026-01-01 00:00:30"},
        {midnight + 3 * 86400, 86400, midnight + 2 * 86400, "2026-01-04"},
    };
    for (const auto& c : cases) EXPECT_EQ(TimelineAxisText(c.seconds, c.step, c.previous), c.text) << c.seconds;
    EXPECT_EQ(TimelineTimeText(midnight + 3725), "2026-01-01 01:02:05");
}

}  // namespace
}  // namespace tavrolin::toolkit
