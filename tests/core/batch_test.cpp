// The batch rule over lines: which heads are converted, line ends, and a source that changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "batch_model.h"
#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/zone.h"

namespace tavrolin {
namespace {

using BatchTest = testing::CoreTest;

// A line source held in memory for ConvertLines. The tests reach into its public members: they
// shrink lines_ while a conversion runs and read countCalls afterwards.
class VectorSource : public LineSource {
public:
    explicit VectorSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::size_t Count() const override {
        ++countCalls;
        return lines_.size();
    }
    // The view points into the string stored in lines_, so it holds only while that element is
    // neither changed nor removed. at() throws on an index past the end, so a converter working
    // from an outdated count fails loudly instead of reading stray memory.
    std::string_view Line(std::size_t index) const override { return lines_.at(index); }
    std::vector<std::string> lines_;
    // Mutable because Count() is const yet has to record each call.
    mutable int countCalls = 0;
};

// Starts from an empty string, so the result is just what AppendConvertedLine adds for one line.
// No CR LF appears here; ConvertLines adds the line ends.
std::string Converted(std::string_view line) {
    std::string out;
    AppendConvertedLine(out, line);
    return out;
}

// The head is at most the first ten bytes of a line, and it is replaced only if all of it reads as
// a nonzero decimal number. Leading spaces and a sign count towards the ten: "-2147483648" is read
// as -214748364, and the last 8 stays behind the time text. "123456789|abc" is unchanged because
// its tenth byte is the bar. Times are shown eight hours ahead of UTC, so 1 gives 08:00:01 and
// -28800 gives midnight.
TEST_F(BatchTest, ConvertLineReplacesOnlyDecimalHeads) {
    struct Case {
        // std::string rather than a C string, since one case holds a NUL byte that would otherwise
        // cut the line short.
        std::string line;
        std::string converted;
    } cases[] = {
        {"1234567890|abcbdklskd", "2009-02-14 07:31:30|abcbdklskd"},
        {"1234455566abcdklkslkdl", "2009-02-13 00:19:26abcdklkslkdl"},
        {"1234567890", "2009-02-14 07:31:30"},
        {"123456789", "1973-11-30 05:33:09"},
        {"1", "1970-01-01 08:00:01"},
        {"1234567890123", "2009-02-14 07:31:30123"},
        {" 123456789", "1973-11-30 05:33:09"},
        {"+123456789", "1973-11-30 05:33:09"},
        {"-123456789", "1966-02-02 10:26:51"},
        {"-2147483648", "1963-03-13 19:40:368"},
        {"-28800", "1970-01-01 00:00:00"},
        {"-999999999", "1938-04-25 06:13:21"},
        {"2147483647", "2038-01-19 11:14:07"},
        // Heads past 32 bits convert too.
        {"2147483648", "2038-01-19 11:14:08"},
        {"9999999999", "2286-11-21 01:46:39"},
        {"4102444800 next century", "2100-01-01 08:00:00 next century"},
        {"0000000001x", "1970-01-01 08:00:01x"},
        // Everything else passes through unchanged.
        {"123456789|abc", "123456789|abc"},
        {"12345     ", "12345     "},
        {"0000000000", "0000000000"},
        {"-0", "-0"},
        {"+000000000", "+000000000"},
        {"0", "0"},
        {"userful help:", "userful help:"},
        {"", ""},
        {" ",
         ""
         " "},
        {"          ", "          "},
        {"\t123456789", "\t123456789"},
        {"- 12345678", "- 12345678"},
        {"+-12345678", "+-12345678"},
        {"12 3456789", "12 3456789"},
        {"。。。。。", "。。。。。"},
        {"\xEF\xBB\xBF"
         "1234567890",
         "\xEF\xBB\xBF"
         "1234567890"},
        {"123456789\r", "123456789\r"},
        {std::string("12345\0"
                     "6789",
                     10),
         std::string("12345\0"
                     "6789",
                     10)},
        // Hexadecimal heads pass through instead of stopping the batch.
        {"x1f", "x1f"},
        {"$FF", "$FF"},
        {" 0x1f20", " 0x1f20"},
        {"Xface", "Xface"},
        {"0xDEADBEEF", "0xDEADBEEF"},
        {"$7FFF|abc", "$7FFF|abc"},
        {"$0", "$0"},
        {"$123456789", "$123456789"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Converted(c.line), c.converted) << "line: [" << c.line << "]";
    }
}

TEST_F(BatchTest, ConvertLinesEndsEveryLineWithCrLfAndReportsEachLine) {
    VectorSource source({"1234567890|abcbdklskd", "1234455566abcdklkslkdl", "userful help:", "", " "});
    std::vector<std::size_t> progress;
    const std::string text = ConvertLines(source, [&](std::size_t i) { progress.push_back(i); });
    EXPECT_EQ(text, "2009-02-14 07:31:30|abcbdklskd\r\n2009-02-13 00:19:26abcdklkslkdl\r\nuserful help:\r\n\r\n \r\n");
    EXPECT_EQ(progress, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
    // Five lines make five calls, and the sixth is the one that finds no line left.
    EXPECT_EQ(source.countCalls, 6);  // asked anew before every line and once at the end
}

// With no lines there is no CR LF either, and the progress callback is not run.
TEST_F(BatchTest, ConvertLinesOfAnEmptyListGivesNothing) {
    VectorSource source({});
    int calls = 0;
    EXPECT_EQ(ConvertLines(source, [&](std::size_t) { ++calls; }), "");
    EXPECT_EQ(calls, 0);
}

TEST_F(BatchTest, ConvertLinesStopsWhenTheSourceShrinks) {
    VectorSource source({"1", "2", "3", "4"});
    const std::string text = ConvertLines(source, [&](std::size_t i) {
        // Shrinking to two keeps the line at index 1, which is being reported, and drops "3" and
        // "4". The next count is 2, so the loop ends without asking for index 2.
        if (i == 1) source.lines_.resize(2);
    });
    EXPECT_EQ(text, "1970-01-01 08:00:01\r\n1970-01-01 08:00:02\r\n");
}

TEST_F(BatchTest, ConvertedTextConvertsNothingTheSecondTime) {
    VectorSource first({"1234567890|a", "x1f", "2147483648"});
    const std::string once = ConvertLines(first);
    // These lines are the expected output of the first run. A converted line now begins with a
    // date such as "2009-02-14", whose ten bytes are no decimal number, so it passes through.
    VectorSource second({"2009-02-14 07:31:30|a", "x1f", "2038-01-19 11:14:08"});
    EXPECT_EQ(ConvertLines(second), once);
}

TEST_F(BatchTest, TimeSeparatorInForceIsUsed) {
    TRegionalSettings dotted = IsoRegionalSettings();
    dotted.TimeSep = '.';
    // Must come before the conversion, which takes the separator from the settings in force at
    // that time.
    SetRegionalSettings(dotted);
    EXPECT_EQ(Converted("1234567890|x"), "2009-02-14 07.31.30|x");
}

// The writer keeps the text of the last minute and changes only the seconds
// within it. Walks over minute edges both ways, negative times, and jumps
// from one minute to a far one must each give the calendar's text.
TEST_F(BatchTest, BeijingTextWriterFollowsTimesAcrossMinutes) {
    // The first walks start and end 61 seconds either side of a full minute, so they cross three
    // minute edges. The negative ones also cross zero, where a remainder rounded towards zero
    // would give wrong seconds. The earliest and latest values are the limits of what ten
    // characters can hold: -999999999 and 9999999999.
    const struct {
        const char* name;
        std::int64_t from;
        std::int64_t to;
        std::int64_t step;
    } walks[] = {
        {"forward over minute edges", 1266821939, 1266822061, 1},
        {"backward over minute edges", 1266822061, 1266821939, -1},
        {"negative times, forward", -181, 61, 1},
        {"negative times, backward", 61, -181, -1},
        {"earliest heads", -999999999, -999999879, 7},
        {"latest heads", 9999999879, 9999999999, 7},
        {"a minute and a second at a time", 1266822000, 1266832000, 61},
        {"a jump at every step", -999999999, 9999999999, 1111111111},
    };
    // One writer through all walks: each walk starts far from where the last ended.
    BeijingTextWriter writer(RegionalSettings().TimeSep);
    for (const auto& walk : walks) {
        // The sign of the step picks the end test, so that backward walks run down to their last
        // value.
        for (std::int64_t t = walk.from; walk.step > 0 ? t <= walk.to : t >= walk.to; t += walk.step) {
            char text[BeijingTextBytes];
            writer.Write(t, text);
            // The text is compared by explicit length because the buffer is not treated as
            // NUL-terminated. The writer takes plain Unix time, while the calendar route needs the
            // Beijing offset added first.
            ASSERT_EQ(std::string(text, BeijingTextBytes),
                      FormatDateTime(DateTimePattern, BeijingSecondsToSerial(t + BeijingOffsetSeconds)))
                << walk.name << ", Unix time " << t;
        }
    }
}

TEST_F(BatchTest, AVeryLongLineKeepsEveryByte) {
    std::string line = "1234567890";
    line.append(5 * 1024 * 1024, 'z');
    const std::string converted = Converted(line);
    // A ten-byte head becomes a 19-byte time text, hence nine bytes more. This is an ASSERT so
    // that the substr calls below run only on a string of the right size.
    ASSERT_EQ(converted.size(), line.size() + 9);
    EXPECT_EQ(converted.substr(0, 19), "2009-02-14 07:31:30");
    EXPECT_EQ(converted.substr(19), line.substr(10));
}

// The writer keeps a minute's text: in a named zone that text must end where
// the zone's offset changes, also inside a minute (the local mean times of
// old offsets have seconds), and times may come in any order.
TEST_F(BatchTest, TimeTextsFollowANamedZoneAcrossItsChanges) {
    // A fixed seed gives the same random numbers on every run, so a failing order can be repeated.
    std::mt19937_64 random(7);
    for (const char* name : {"America/New_York", "Europe/London", "Asia/Shanghai", "Asia/Kolkata", "Africa/Monrovia"}) {
        const auto zone = Zone::Named(name);
        ASSERT_TRUE(zone.has_value()) << name;
        // The times around each change from 1900 to 2030.
        std::vector<std::int64_t> times;
        for (std::int64_t t = -2208988800; t < 1893456000;) {
            const Zone::Span span = zone->SpanAt(t);
            if (span.end >= 1893456000) break;
            // Seventy seconds either side is more than a minute, so the writer has a kept minute
            // text both before and after the change. With d = 0 the time is the change itself.
            for (std::int64_t d = -70; d <= 70; ++d) times.push_back(span.end + d);
            // The end of one span is where the next lookup starts. Taking at least t + 1 makes the
            // loop advance even if a span ended at or before t.
            t = std::max(span.end, t + 1);
        }
        BeijingTextWriter texts(':', &*zone);
        // The same writer serves both passes, first with the times as collected and then shuffled,
        // so whatever it keeps from the first pass must not leak into the second.
        for (const bool shuffled : {false, true}) {
            if (shuffled) std::shuffle(times.begin(), times.end(), random);
            for (const std::int64_t t : times) {
                char written[BeijingTextBytes];
                char expected[BeijingTextBytes];
                texts.Write(t, written);
                // The expected text looks up the offset anew for each time and adds it before
                // writing, so it does not depend on the time written before.
                detail::WriteBeijingSecondsText(t + zone->OffsetAt(t), ':', expected);
                ASSERT_EQ(std::string(written, BeijingTextBytes), std::string(expected, BeijingTextBytes))
                    << name << " at " << t << (shuffled ? " shuffled" : "");
            }
        }
    }
}

}  // namespace
}  // namespace tavrolin
