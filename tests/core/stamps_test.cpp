// The stamp rules head10, head and any over tables of lines, GB18030 text around stamps included.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "clock_fixture.h"
#include "batch_model.h"
#include "tavrolin/stamps.h"

namespace tavrolin {
namespace {

using StampsTest = testing::CoreTest;

// The expected times below follow from this offset: 1266822000 is 07:00:00 UTC on 2010-02-22, and
// 28800 seconds more make it 15:00:00.
constexpr int kBeijing = BeijingOffsetSeconds;
constexpr int kEast = MaxZoneOffsetSeconds;
// The range is symmetric, so the western end is the negated eastern one, and a case that passes at
// +14:00 has its mirror at -14:00.
constexpr int kWest = -MaxZoneOffsetSeconds;

// The fields are filled by position. A reordering of the int fields in StampOptions would still
// compile here and quietly swap a zone with a year. The default window of 2000 to 2099 decides
// which runs the any rule converts.
StampOptions Options(StampRule rule, bool annotate = false, int zone = kBeijing, int from = 2000, int to = 2099) {
    return StampOptions{rule, annotate, zone, from, to, nullptr};
}

// Builds a converter for a single line, for tables where each case carries its own options.
std::string Convert(const StampOptions& options, std::string_view line) {
    StampConverter converter(options, ':');
    return converter.ConvertLine(line);
}

struct LineCase {
    std::string line;
    std::string converted;
};

// One converter serves the whole table, so anything it wrongly carried over from one line to the
// next would show as a failure in a later case.
void ExpectLines(const StampOptions& options, const std::vector<LineCase>& cases) {
    StampConverter converter(options, ':');
    for (const auto& c : cases)
        EXPECT_EQ(converter.ConvertLine(c.line), c.converted)
            << "rule " << StampRuleName(options.rule) << ", line [" << c.line << "]";
}

TEST_F(StampsTest, Head10IsTheBatchRule) {
    // AppendConvertedLine is given no separator, so the converter gets the regional one; with a
    // fixed ':' the two could differ for a reason that has nothing to do with the rule.
    StampConverter converter(Options(StampRule::Head10), RegionalSettings().TimeSep);
    // No expected text is written down: the batch function is the reference. The lines cover a
    // head longer and shorter than ten bytes, a leading space, a sign, a hexadecimal form, all
    // zeros and a fraction.
    for (const std::string line : {"1234567890|abc", "1234567890123", " 123456789", "-2147483648", "x1f", "0000000000",
                                   "123456789|abc", "1", "1266822000.5"}) {
        // A new string for each line, because the batch function appends to what is already there.
        std::string batch;
        AppendConvertedLine(batch, line);
        EXPECT_EQ(converter.ConvertLine(line), batch) << line;
    }
}

TEST_F(StampsTest, HeadTakesRunsOfStampLengthsAtTheLineStart) {
    // The length of the run picks the unit: 10 digits are seconds, 13 milliseconds, 16
    // microseconds and 19 nanoseconds. Leading zeros count towards the length, so 0000000001000 is
    // 1000 milliseconds, one second after the epoch. Nineteen nines exceed a signed 64-bit integer
    // but fit an unsigned one. The year window has no effect on this rule: 1970 and 2286 are
    // converted although the options say 2000 to 2099.
    ExpectLines(Options(StampRule::Head), {
                                              {"1266822000|x", "2010-02-22 15:00:00|x"},
                                              {"1266822000123|x", "2010-02-22 15:00:00.123|x"},
                                              {"1266822000123456 x", "2010-02-22 15:00:00.123456 x"},
                                              {"1266822000123456789 x", "2010-02-22 15:00:00.123456789 x"},
                                              {"1266822000", "2010-02-22 15:00:00"},
                                              {"1266822000123\r", "2010-02-22 15:00:00.123\r"},
                                              {"0000000001000", "1970-01-01 08:00:01.000"},
                                              {"0000000000001", "1970-01-01 08:00:00.001"},
                                              {"9999999999999999999", "2286-11-21 01:46:39.999999999"},
                                              // Ended by any other byte, as the batch rule's head.
                                              {"1266822000abc", "2010-02-22 15:00:00abc"},
                                              {"1266822000.5 s", "2010-02-22 15:00:00.5 s"},
                                              {"1266822000\xD6\xD0", "2010-02-22 15:00:00\xD6\xD0"},
                                              // Runs of other lengths, zeros, spaces and signs stay.
                                              {"126682200|x", "126682200|x"},
                                              {"12668220001|x", "12668220001|x"},
                                              {"126682200012|x", "126682200012|x"},
                                              {"12668220001234|x", "12668220001234|x"},
                                              {"12668220001234567890", "12668220001234567890"},
                                              {"0000000000", "0000000000"},
                                              {"0000000000000", "0000000000000"},
                                              {" 1266822000", " 1266822000"},
                                              {"-1266822000", "-1266822000"},
                                              {"+1266822000", "+1266822000"},
                                              {"x 1266822000", "x 1266822000"},
                                              // Hexadecimal heads are not decimal runs: left, never an error.
                                              {"0x4B824F70", "0x4B824F70"},
                                              {"$4B824F70", "$4B824F70"},
                                              {"Xface", "Xface"},
                                              {"", ""},
                                          });
}

TEST_F(StampsTest, AnyTakesRunsStandingAloneAnywhere) {
    // Up to two bytes on each side decide. A '-' after a letter or digit is a hyphen, so
    // job-1266822000123 converts, while after '=', a space or the line start it is a sign and the
    // run stays. A '.' blocks only with a digit beyond it: file.1266822000 and a closing full stop
    // convert, v1.1266822000 and 1266822000.123 do not. The window is tested on both sides of each
    // edge: 946656000 is the first second of 2000 in Beijing, 4102416000 the first of 2100.
    ExpectLines(Options(StampRule::Any),
                {
                    {"ts=1266822000 ok", "ts=2010-02-22 15:00:00 ok"},
                    {"{\"time\":1266822000123}", "{\"time\":2010-02-22 15:00:00.123}"},
                    {"1266822000", "2010-02-22 15:00:00"},
                    {"a 1266822000123456 b 1266822000123456789",
                     "a 2010-02-22 15:00:00.123456 b 2010-02-22 15:00:00.123456789"},
                    {"at 1266822000.", "at 2010-02-22 15:00:00."},
                    {"1266822000\r", "2010-02-22 15:00:00\r"},
                    {"(1266822000,1266822001)", "(2010-02-22 15:00:00,2010-02-22 15:00:01)"},
                    {"job-1266822000123", "job-2010-02-22 15:00:00.123"},
                    {"2010-1266822000", "2010-2010-02-22 15:00:00"},
                    {"file.1266822000", "file.2010-02-22 15:00:00"},
                    {"\"1266822000\"", "\"2010-02-22 15:00:00\""},
                    // Other lengths, and runs in longer numbers, words, ids and versions.
                    {"n=126682200 m=12668220001 k=12668220001234567890",
                     "n=126682200 m=12668220001 k=12668220001234567890"},
                    {"id=a1266822000 id=1266822000f id=_1266822000 id=1266822000_",
                     "id=a1266822000 id=1266822000f id=_1266822000 id=1266822000_"},
                    {"deadbeef1266822000cafe 0x1266822000", "deadbeef1266822000cafe 0x1266822000"},
                    {"v1.1266822000 v1266822000.2 1.2.1266822000.3", "v1.1266822000 v1266822000.2 1.2.1266822000.3"},
                    {"t=1266822000.123", "t=1266822000.123"},
                    {"d=-1266822000 d=+1266822000 -1266822000", "d=-1266822000 d=+1266822000 -1266822000"},
                    {"0000000000 0000000000000", "0000000000 0000000000000"},
                    // Years outside 2000-2099, in Beijing time.
                    {"946655999 0946655999 0946656000", "946655999 0946655999 2000-01-01 00:00:00"},
                    {"4102415999 4102416000", "2099-12-31 23:59:59 4102416000"},
                    {"9999999999", "9999999999"},
                    {"", ""},
                });
}

// GB18030 text around a stamp: two-byte characters are bytes from 0x81 up
// (or a letter as the second byte); a four-byte character has digits as its
// second and fourth bytes, which must never be taken into a run.
TEST_F(StampsTest, GB18030BytesAroundAStamp) {
    // Both bytes are above 0x81, so neither can be mistaken for a digit, a letter or a sign next
    // to the run.
    const std::string kShi = "\xCA\xB1";    // 时
    const std::string kColon = "\xA3\xBA";  // ：
    // A single character whose second and fourth bytes are both '0'. Put directly before a stamp,
    // its last byte looks like an eleventh digit.
    const std::string kFourByte = "\x81\x30\x81\x30";
    // The literals are split after the hexadecimal escapes because an escape takes every
    // hexadecimal digit that follows, so the stamp's digits would be swallowed into it. In the
    // case with \x31, that byte and the nine digits after it spell 1266822000; only the bytes
    // before it show that the first '1' belongs to a character.
    ExpectLines(Options(StampRule::Any),
                {
                    {kShi + kColon + "1266822000" + kShi, kShi + kColon + "2010-02-22 15:00:00" + kShi},
                    {kShi + "1266822000123" + kColon, kShi + "2010-02-22 15:00:00.123" + kColon},
                    // 丂 is 0x81 0x40 '@'; 亐 is 0x81 0x41, 'A' as its second byte.
                    {"\x81\x40"
                     "1266822000",
                     "\x81\x40"
                     "2010-02-22 15:00:00"},
                    {"\x81\x41"
                     "1266822000",
                     "\x81\x41"
                     "1266822000"},
                    // The fourth byte of the character and nine digits: no run of ten.
                    {"\x81\x30\x81\x31"
                     "266822000 x",
                     "\x81\x30\x81\x31"
                     "266822000 x"},
                    {kFourByte + "1266822000", kFourByte + "1266822000"},
                    {kFourByte + " 1266822000" + kFourByte, kFourByte + " 2010-02-22 15:00:00" + kFourByte},
                });
    // At the head a lead byte ends a run like any other byte, while a character in front means
    // that the line no longer starts with a digit.
    ExpectLines(Options(StampRule::Head), {
                                              {"1266822000" + kShi, "2010-02-22 15:00:00" + kShi},
                                              {kShi + "1266822000", kShi + "1266822000"},
                                          });
}

TEST_F(StampsTest, AnnotationKeepsTheRunAndAddsTheTime) {
    // The time goes directly behind the run, after one space and in brackets, and the byte that
    // ended the run follows the bracket. A run that is not a stamp gets no brackets either.
    ExpectLines(Options(StampRule::Head, true),
                {
                    {"1266822000 x", "1266822000 [2010-02-22 15:00:00] x"},
                    {"1266822000123|x", "1266822000123 [2010-02-22 15:00:00.123]|x"},
                    {"1266822000123456789", "1266822000123456789 [2010-02-22 15:00:00.123456789]"},
                    {"126682200 x", "126682200 x"},
                });
    // Two stamps parted by a comma are each annotated, so the text added for the first must not
    // disturb the search for the second.
    ExpectLines(Options(StampRule::Any, true),
                {
                    {"ts=1266822000 ok", "ts=1266822000 [2010-02-22 15:00:00] ok"},
                    {"1266822000123456,1266822001",
                     "1266822000123456 [2010-02-22 15:00:00.123456],1266822001 [2010-02-22 15:00:01]"},
                    {"v1.1266822000", "v1.1266822000"},
                });
}

// The zone of the written time, at both ends of its range and for the years
// of the window, which are years of the written time.
TEST_F(StampsTest, OutputZoneAtBothEndsOfItsRange) {
    // 9999999999 is 17:46:39 UTC on 2286-11-20, so +14:00 moves it into the next day and -14:00
    // keeps it on the same one. The ten bytes of -999999999 include the sign and give a time
    // before 1970. For 0000000000001 at -14:00 the local seconds are negative while the fraction
    // stays .001, so the date has to be rounded down, not towards zero. 1262253600 opens 2010 at
    // +14:00 but is still 2009 at -14:00.
    const struct {
        StampOptions options;
        std::string line;
        std::string converted;
    } cases[] = {
        {Options(StampRule::Head10, false, kEast), "9999999999", "2286-11-21 07:46:39"},
        {Options(StampRule::Head10, false, kWest), "9999999999", "2286-11-20 03:46:39"},
        {Options(StampRule::Head10, false, kEast), "-999999999", "1938-04-25 12:13:21"},
        {Options(StampRule::Head10, false, kWest), "-999999999", "1938-04-24 08:13:21"},
        {Options(StampRule::Head10, false, 0), "1266822000", "2010-02-22 07:00:00"},
        {Options(StampRule::Head, false, 5 * 3600 + 1800), "1266822000123", "2010-02-22 12:30:00.123"},
        {Options(StampRule::Head, false, kEast), "9999999999999999999", "2286-11-21 07:46:39.999999999"},
        {Options(StampRule::Head, true, kWest), "0000000000001", "0000000000001 [1969-12-31 10:00:00.001]"},
        // 2010 in +14:00 starts at 1262253600; in -14:00 it ends at 1293890399.
        {Options(StampRule::Any, false, kEast, 2010, 2010), "1262253599 1262253600", "1262253599 2010-01-01 00:00:00"},
        {Options(StampRule::Any, false, kWest, 2010, 2010), "1293890399 1293890400", "2010-12-31 23:59:59 1293890400"},
        {Options(StampRule::Any, false, kWest, 2010, 2010), "1262253600", "1262253600"},
        {Options(StampRule::Any, false, kBeijing, 1, 9999), "0000000001 9999999999",
         "1970-01-01 08:00:01 2286-11-21 01:46:39"},
    };
    // Convert is used here instead of ExpectLines because the options change from case to case.
    for (const auto& c : cases)
        EXPECT_EQ(Convert(c.options, c.line), c.converted)
            << StampRuleName(c.options.rule) << " zone " << c.options.zoneOffsetSeconds << ": " << c.line;
}

TEST_F(StampsTest, TimeSeparatorIsTheConvertersOwn) {
    // The separator replaces the colons only; the dashes of the date and the point before the
    // fraction stay, so with '.' the time and its fraction read 15.00.00.123.
    StampConverter converter(Options(StampRule::Any), '.');
    EXPECT_EQ(converter.ConvertLine("a 1266822000123"), "a 2010-02-22 15.00.00.123");
}

TEST_F(StampsTest, OptionsOutOfRangeAreRefused) {
    // Each refused case breaks one rule. A step of 60 seconds past either end is still a whole
    // minute, so only the range can refuse it, while 3600 + 30 lies within the range and fails as
    // a part of a minute. Years run from 1 to 9999 with the first not after the last, and head10
    // takes no annotation.
    const struct {
        StampOptions options;
        bool valid;
    } cases[] = {
        {Options(StampRule::Any, true, kEast, 1, 9999), true},
        {Options(StampRule::Any, false, kEast + 60), false},
        {Options(StampRule::Any, false, kWest - 60), false},
        {Options(StampRule::Any, false, 3600 + 30), false},
        {Options(StampRule::Head10, true), false},
        {Options(StampRule::Any, false, kBeijing, 2010, 2009), false},
        {Options(StampRule::Any, false, kBeijing, 0, 2000), false},
        {Options(StampRule::Any, false, kBeijing, 2000, 10000), false},
    };
    for (const auto& c : cases) {
        // An empty result means that the options are accepted.
        EXPECT_EQ(CheckStampOptions(c.options).empty(), c.valid) << c.options.zoneOffsetSeconds;
        if (!c.valid) {
            // The constructor has to refuse the same options as the check, so that a caller who
            // skips the check still gets no converter with a bad zone or window.
            EXPECT_THROW(StampConverter(c.options, ':'), std::invalid_argument);
        }
    }
}

// The buffer form of the any rule, as a stream uses it: cut anywhere, with
// the settled bytes written and the rest handed on with three bytes before
// it, it finds what the whole line gives.
TEST_F(StampsTest, AnyScannedInPiecesFindsTheSameStamps) {
    // Each part needs bytes on the far side of a possible cut: the "v1." before a run, the hyphen
    // after a letter, the ".5" or the line feed after a point, and the character bytes before a
    // '1'. The run of 29 digits is longer than any stamp, so it has to be let go before its end is
    // seen, and its last digits must not pass for a new run. The last stamp ends with the text.
    const std::string text =
        "ts=1266822000 v1.1266822000 x-1266822000 1266822000.5 1266822000.\n"
        "{\"t\":1266822000123456789}\xCA\xB1"
        "1266822001\r\n\x81\x30\x81\x31"
        "266822000 "
        "12345678901234567890123456789 1266822002";
    StampConverter whole(Options(StampRule::Any), ':');
    // The whole text goes in as one line, line feeds included; they are ordinary bytes that end a
    // run.
    const std::string expected = whole.ConvertLine(text);
    // Joins the output from two sources: the stamps that ScanAny reports and the plain bytes
    // between them. pending_ marks the first source byte not yet dealt with, and both methods move
    // it forward only, so no byte is written twice.
    class Collect final : public StampConverter::Sink {
    public:
        Collect(StampConverter& rule, std::string& out, const char* start) : rule_(rule), out_(out), pending_(start) {}
        void Stamp(const char* begin, const char* end) override {
            // From gives the place up to which the source bytes are kept. Whatever lies between it
            // and end is dropped, because pending_ then moves on to end.
            const char* at = rule_.Any().From(begin, end);
            out_.append(pending_, at);
            char buffer[MaxStampTextBytes];
            const auto digits = static_cast<std::size_t>(end - begin);
            // The any rule has its text written by the head rule, which works from the number of
            // digits. WriteRun fills the buffer while the arguments are evaluated, before append
            // reads it.
            out_.append(buffer, rule_.Head().WriteRun(rule_.Texts(), begin, digits, buffer));
            pending_ = end;
        }
        // Writes the plain bytes since the last stamp. The given end must not lie before pending_,
        // so a scan may not settle less than it has already reported as stamps.
        void WriteTo(const char* end) {
            out_.append(pending_, end);
            pending_ = end;
        }

    private:
        StampConverter& rule_;
        std::string& out_;
        // Points into the scanned text, which has to stay in place and unchanged while the sink is
        // in use.
        const char* pending_;
    };
    // Pieces of one byte put a cut between every two bytes; pieces of 40 hold the longest run
    // whole.
    for (std::size_t piece = 1; piece <= 40; ++piece) {
        // A new converter for each piece size, so that no result depends on the size tried before.
        StampConverter rule(Options(StampRule::Any), ':');
        std::string out;
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        Collect sink(rule, out, begin);
        const char* from = begin;  // first byte not settled
        // stop moves on by one piece each time, while from stays behind at the first unsettled
        // byte. An undecided tail is therefore scanned again together with the next piece.
        for (const char* stop = begin; stop < end;) {
            stop = std::min(stop + piece, end);
            // Fewer than three bytes at the start of the text, and none at all for the first scan.
            // Three are needed for a four-byte character: 0x81 0x30 0x81 in front of 0x31 shows
            // that this '1' is no digit of a run.
            const char* context = from - std::min<std::ptrdiff_t>(from - begin, 3);
            // Only the last piece says that the text ends here. Before that, ten digits at stop
            // may still turn out to be the start of thirteen, so they are left unsettled and must
            // not be reported yet.
            const char* settled = rule.ScanAny(context, from, stop, stop == end, sink);
            // What is held back is bounded by one run of the greatest length and two bytes after
            // it, such as a point and the byte that tells a full stop from a fraction. A stream
            // can rely on this for the size of its carry-over.
            ASSERT_LE(stop - settled, static_cast<std::ptrdiff_t>(MaxStampDigits + 2));
            // A short piece may settle nothing; from then stays and the next scan sees a longer
            // stretch.
            if (settled > from) {
                sink.WriteTo(settled);
                from = settled;
            }
        }
        sink.WriteTo(end);
        ASSERT_EQ(out, expected) << "pieces of " << piece;
    }
}

// Every rule checked byte for byte against a second implementation in
// Python over generated logs full of near misses.
std::string MakeStampLog(std::uint32_t seed, int lines) {
    // The standard fixes the sequence of mt19937 for a seed, and the plain remainder avoids the
    // library's distributions, whose results may differ between implementations. A seed thus names
    // the same log everywhere.
    std::mt19937 rng(seed);
    auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    // Repeated entries raise their odds: a space and the empty string each stand here three times.
    // An empty glue joins two runs into one longer run, and the bytes 0x81 0x30 0x81 turn the
    // first digit of the next run into part of a character.
    static constexpr std::string_view kGlue[] = {" ",        "=",  "\":", ",",  ".", "-", "+",        "_",
                                                 "x",        "a",  "\r",  "\t", "[", "]", "\xCA\xB1", "\x81\x30\x81",
                                                 "\x81\x41", "0x", "v1.", ":",  "",  "",  "",         " ",
                                                 " "};
    // The stamp lengths 10, 13, 16 and 19 are repeated to come up more often; the others are near
    // misses such as 9, 11 and 20.
    static constexpr std::size_t kLengths[] = {1, 3, 9, 10, 10, 10, 11, 12, 13, 13, 14, 16, 16, 19, 19, 20, 22};
    std::string text;
    for (int i = 0; i < lines; ++i) {
        // Zero to seven runs, so some lines have none and may be empty.
        const std::size_t pieces = pick(8);
        for (std::size_t p = 0; p < pieces; ++p) {
            text += kGlue[pick(std::size(kGlue))];
            const std::size_t length = kLengths[pick(std::size(kLengths))];
            // Seconds around 2000, 2010 and 2100 and anywhere, or all zeros.
            static constexpr std::string_view kStarts[] = {"09466", "12668", "41024", "0000000000", "", "9"};
            // With ten digits, 09466 gives times around the start of 2000 and 41024 times around
            // the start of 2100, so both edges of the window are met often.
            std::string run(kStarts[pick(std::size(kStarts))]);
            while (run.size() < length) run += static_cast<char>('0' + pick(10));
            // A start longer than the wanted length is cut: 12668 with a length of 3 becomes 126.
            text += run.substr(0, length);
        }
        // One line in three gets a byte or more after its last run; in the others the line end
        // itself ends the run.
        if (pick(3) == 0) text += kGlue[pick(std::size(kGlue))];
        text += '\n';
    }
    return text;
}

// Passes the log to the Python script through files and returns what it wrote, or an empty string
// if the output cannot be opened. The caller has to check for the empty result.
std::string RunOracle(const std::string& input, const StampOptions& options, char timeSep) {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/tavrolin-oracle-XXXXXX";
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // string.
    EXPECT_NE(mkdtemp(dir), nullptr);
    const std::string in = std::string(dir) + "/in";
    const std::string out = std::string(dir) + "/out";
    std::FILE* file = std::fopen(in.c_str(), "wb");
    std::fwrite(input.data(), 1, input.size(), file);
    // Closing flushes the buffered bytes; otherwise the script could read a shortened log.
    std::fclose(file);
    // The script takes its arguments by position: rule, annotation, zone, first year, last year
    // and separator. The quotes keep the shell from interpreting the separator.
    const std::string command = std::string(TAVROLIN_PYTHON " " TAVROLIN_SOURCE_DIR "/tests/core/stamp_oracle.py ") +
                                std::string(StampRuleName(options.rule)) + (options.annotate ? " 1 " : " 0 ") +
                                std::to_string(options.zoneOffsetSeconds) + " " + std::to_string(options.fromYear) +
                                " " + std::to_string(options.toYear) + " '" + timeSep + "' <" + in + " >" + out;
    // system returns only after the script has ended, so the output file is complete when it is
    // read below.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string result;
    file = std::fopen(out.c_str(), "rb");
    char chunk[4096];
    for (std::size_t got; file != nullptr && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
        result.append(chunk, got);
    if (file != nullptr) std::fclose(file);
    std::remove(in.c_str());
    std::remove(out.c_str());
    // rmdir removes only an empty directory, so both files have to go first.
    rmdir(dir);
    return result;
}

TEST_F(StampsTest, EveryRuleMatchesAnIndependentOracleByteForByte) {
    const StampOptions rules[] = {
        Options(StampRule::Head10),
        Options(StampRule::Head10, false, kWest),
        Options(StampRule::Head),
        Options(StampRule::Head, true, kEast),
        Options(StampRule::Any),
        Options(StampRule::Any, true, 0, 2010, 2010),
        Options(StampRule::Any, false, kWest, 1, 9999),
    };
    const std::string log = MakeStampLog(23, 3000);
    for (const auto& options : rules) {
        // The head rule runs with another separator, so that the one passed to both sides is
        // tested as well.
        const char timeSep = options.rule == StampRule::Head ? '.' : ':';
        StampConverter converter(options, timeSep);
        std::string ours;
        std::string_view rest = log;
        // The prefix is removed after the body has used the line, and the line feed is put back by
        // hand, since the converter is given lines without it.
        for (std::size_t lf; (lf = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(lf + 1)) {
            converter.AppendLine(ours, rest.substr(0, lf));
            ours += '\n';
        }
        // The log ends with a line feed, so this last rest is empty and must add nothing; a line
        // feed here would make the outputs differ.
        converter.AppendLine(ours, rest);
        const std::string oracle = RunOracle(log, options, timeSep);
        ASSERT_FALSE(oracle.empty());
        EXPECT_NE(ours, log) << "nothing converted: the log tests nothing";
        // The logs are compared by hand because EXPECT_EQ would print both of them in full.
        if (ours == oracle) continue;
        // The first line that differs, for the message.
        std::size_t at = 0;
        while (at < ours.size() && at < oracle.size() && ours[at] == oracle[at]) ++at;
        const std::size_t start = ours.rfind('\n', at) == std::string::npos ? 0 : ours.rfind('\n', at) + 1;
        ADD_FAILURE() << StampRuleName(options.rule) << " annotate " << options.annotate << " zone "
                      << options.zoneOffsetSeconds << ": ours [" << ours.substr(start, ours.find('\n', at) - start)
                      << "] oracle [" << oracle.substr(start, oracle.find('\n', at) - start) << "]";
    }
}

// A batch measures its lines without converting them, then makes them again
// when they are read: the two must agree on every line, and a line measured
// at its own length must be one the rule leaves alone.
TEST_F(StampsTest, ConvertedLengthIsTheLengthOfTheConvertedLine) {
    // The any rule is absent because it cannot be measured this way; the last check of the test
    // covers it.
    const StampOptions rules[] = {
        Options(StampRule::Head10),
        Options(StampRule::Head),
        Options(StampRule::Head, true, kEast),
    };
    std::vector<std::string> lines = {"",
                                      "1",
                                      "123456789",
                                      "1234567890",
                                      " 123456789",
                                      "+123456789",
                                      "-2147483648",
                                      "0000000000",
                                      "1266822000123",
                                      "1266822000123456",
                                      "1266822000123456789",
                                      "12668220001234567890",
                                      "126682200012",
                                      "0000000000000",
                                      "x1f",
                                      "\xE4\xB8\xAD"
                                      "1266822000"};
    const std::string log = MakeStampLog(7, 2000);
    // Every generated line ends with a line feed, so the loop misses no rest at the end.
    for (std::size_t at = 0, lf; (lf = log.find('\n', at)) != std::string::npos; at = lf + 1)
        lines.push_back(log.substr(at, lf - at));
    for (const auto& options : rules) {
        StampConverter converter(options, ':');
        for (const std::string& line : lines) {
            const std::string converted = converter.ConvertLine(line);
            const std::size_t measured = converter.ConvertedLength(line);
            // For example, 1266822000123 has 13 bytes, its time has 23, and the annotated form has
            // 13 + 2 + 23 + 1 = 39.
            EXPECT_EQ(measured, converted.size())
                << StampRuleName(options.rule) << " annotate " << options.annotate << ", line [" << line << "]";
            // Length alone tells a caller whether a line changes, so a conversion that kept the
            // length would be taken for an untouched line.
            EXPECT_EQ(measured == line.size(), converted == line)
                << StampRuleName(options.rule) << ", line [" << line << "]";
        }
    }
    // npos stands for "not known without converting", so it must not be added to a total as a
    // length.
    EXPECT_EQ(StampConverter(Options(StampRule::Any), ':').ConvertedLength("ts=1266822000"), std::string_view::npos);
}

class VectorSource : public LineSource {
public:
    explicit VectorSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    std::size_t Count() const override { return lines_.size(); }
    // The view points into lines_, which does not change after construction, so it holds as long
    // as the source lives. An index past the end throws.
    std::string_view Line(std::size_t index) const override { return lines_.at(index); }

private:
    std::vector<std::string> lines_;
};

TEST_F(StampsTest, ConvertLinesWithARuleEndsEveryLineWithCrLf) {
    VectorSource source({"ts=1266822000", "", "1266822000123 x"});
    StampConverter any(Options(StampRule::Any), ':');
    std::vector<std::size_t> progress;
    // The empty line gets its CR LF too, and the callback is given each index once and in order,
    // also for a line without a stamp.
    EXPECT_EQ(ConvertLines(source, any, [&](std::size_t i) { progress.push_back(i); }),
              "ts=2010-02-22 15:00:00\r\n\r\n2010-02-22 15:00:00.123 x\r\n");
    EXPECT_EQ(progress, (std::vector<std::size_t>{0, 1, 2}));
    StampConverter head10(Options(StampRule::Head10), RegionalSettings().TimeSep);
    // Without a rule, ConvertLines has to give the same bytes as head10 with the regional
    // separator.
    EXPECT_EQ(ConvertLines(source, head10), ConvertLines(source));
}

}  // namespace
}  // namespace tavrolin
