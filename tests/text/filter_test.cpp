// The filters against a plain model of records: text, regular expression and
// time filters, shown or hidden, combined, over lists with continuation
// lines, read back through the view of the kept lines.

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tavrolin/text/filter_run.h"
#include "tavrolin/text/filter_worker.h"
#include "tavrolin/text/filtered_source.h"
#include "tavrolin/text/line_time.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {
namespace {

using Kind = LineFilter::Kind;

std::vector<std::string> SplitLines(const std::string& crlf) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < crlf.size()) {
        const std::size_t end = crlf.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(crlf.substr(at));
            break;
        }
        lines.push_back(crlf.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

bool ModelLineMatches(const LineFilter& filter, const std::string& line) {
    if (filter.kind == Kind::Regex) {
        QRegularExpression::PatternOptions options{};
        if (!filter.matchCase) options |= QRegularExpression::CaseInsensitiveOption;
        return QRegularExpression(filter.text, options).match(QString::fromUtf8(line)).hasMatch();
    }
    std::string hay = line, needle = filter.text.toStdString();
    if (!filter.matchCase) {
        const auto lower = [](std::string& s) {
            for (char& c : s) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
        };
        lower(hay);
        lower(needle);
    }
    return hay.find(needle) != std::string::npos;
}

// What a list shows with the filters on: each record (a stamped line and the
// lines after it without a stamp) kept whole when every filter keeps it.
std::string ModelShown(const std::string& crlf, const std::vector<LineFilter>& filters) {
    const std::vector<std::string> lines = SplitLines(crlf);
    std::string shown;
    for (std::size_t first = 0; first < lines.size();) {
        std::size_t end = first + 1;
        while (end < lines.size() && !LineTime(lines[end])) ++end;
        const std::optional<StampTime> time = LineTime(lines[first]);
        bool keep = true;
        for (const LineFilter& filter : filters) {
            bool matches = false;
            if (filter.kind == Kind::Time) {
                const bool noTime = !time;
                matches = (!filter.from || (!noTime && *time >= *filter.from)) &&
                          (!filter.to || noTime || *time < *filter.to);
            } else {
                for (std::size_t l = first; l < end; ++l) matches = matches || ModelLineMatches(filter, lines[l]);
            }
            keep = keep && matches != filter.hide;
        }
        if (keep)
            for (std::size_t l = first; l < end; ++l) {
                shown += lines[l];
                // Only the list's last line may lack its break.
                if (l + 1 < lines.size() || crlf.ends_with("\r\n")) shown += "\r\n";
            }
        first = end;
    }
    return shown;
}

std::shared_ptr<const FilteredSource> Filter(const MemoText& text, const std::vector<LineFilter>& filters,
                                             std::size_t step = 0) {
    auto list = std::make_shared<const RangeLines>(text.Slice(0, text.Size()).Ranges());
    FilterRules rules(filters, TextEncoding::Utf8);
    std::shared_ptr<const KeptLines> kept;
    if (step == 0) {
        FilterWorker worker(list, rules);
        worker.Finish();
        kept = worker.Result();
    } else {
        FilterRun run(list, rules);
        while (!run.Step(step)) {
        }
        kept = run.Result();
    }
    return std::make_shared<const FilteredSource>(list, kept);
}

// The shown text read every way the view reads it: whole, and line by line.
void ExpectShows(const std::shared_ptr<const FilteredSource>& source, const std::string& expected,
                 const std::string& what) {
    MemoText shown;
    shown.AssignSource(source, false);
    ASSERT_EQ(shown.Copy(), expected) << what;
    const std::vector<std::string> lines = SplitLines(expected);
    ASSERT_EQ(shown.LineCount(), lines.size()) << what;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        ASSERT_EQ(shown.Piece(LineNumber(k)), lines[k]) << what << " line " << k;
        ASSERT_EQ(shown.PieceOf(shown.PieceStart(LineNumber(k))).value(), k) << what << " line " << k;
    }
}

LineFilter Text(const char* text, bool hide = false, bool matchCase = false) {
    return {Kind::Text, QString::fromUtf8(text), matchCase, hide, {}, {}};
}
LineFilter Regex(const char* text, bool hide = false) {
    return {Kind::Regex, QString::fromUtf8(text), true, hide, {}, {}};
}
LineFilter Time(std::optional<std::int64_t> from, std::optional<std::int64_t> to, bool hide = false) {
    LineFilter filter{Kind::Time, {}, false, hide, {}, {}};
    if (from) filter.from = StampTime{*from, 0};
    if (to) filter.to = StampTime{*to, 0};
    return filter;
}

const std::string kLog =
    "header without a stamp\r\n"
    "1266822000 INFO start\r\n"
    "1266822001 ERROR failed\r\n"
    "  at frame one\r\n"
    "  at frame two ERROR\r\n"
    "1266822002 info Error again\r\n"
    "1266822003123 WARN slow\r\n"
    "1266822004 INFO done";

struct FilterCase {
    const char* what;
    std::vector<LineFilter> filters;
};

class FilterModelTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(FilterModelTest, ShowsWhatTheModelKeeps) {
    const FilterCase& c = GetParam();
    const std::string expected = ModelShown(kLog, c.filters);
    for (const std::string& text : {kLog, kLog + "\r\n"}) {
        MemoText list;
        list.Assign(text, false);
        for (const std::size_t step : {std::size_t{0}, std::size_t{1}, std::size_t{3}})
            ExpectShows(Filter(list, c.filters, step), ModelShown(text, c.filters), c.what);
    }
    EXPECT_FALSE(expected.empty() && std::string(c.what) != "nothing kept") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Filters, FilterModelTest,
                         ::testing::Values(FilterCase{"text, any case, in a continuation line", {Text("error")}},
                                           FilterCase{"text, its case", {Text("ERROR", false, true)}},
                                           FilterCase{"text hidden", {Text("info", true)}},
                                           FilterCase{"regular expression", {Regex("^\\d{13} ")}},
                                           FilterCase{"regular expression hidden", {Regex("frame (one|two)", true)}},
                                           FilterCase{"time from", {Time(1266822002, {})}},
                                           FilterCase{"time to keeps the header", {Time({}, 1266822002)}},
                                           FilterCase{"time range hidden", {Time(1266822001, 1266822003, true)}},
                                           FilterCase{"fraction of a second", {Time(1266822003, 1266822004)}},
                                           FilterCase{"combined",
                                                      {Text("error"), Time(1266822001, {}), Text("again", true)}},
                                           FilterCase{"nothing kept", {Text("no such text")}}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(),
                                 [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
                             return name;
                         });

TEST(FilterTest, ABadExpressionOrAnEmptyTextIsRefused) {
    EXPECT_THROW(FilterRules({Regex("(unclosed")}, TextEncoding::Utf8), std::invalid_argument);
    EXPECT_THROW(FilterRules({Text("")}, TextEncoding::Utf8), std::invalid_argument);
}

// A list of many pieces (edited) and long enough for the pass on threads of
// their own, in parts, its records of one to four lines, against the model.
TEST(FilterTest, ManyLinesOnAThreadAndAnEditedListMatchTheModel) {
    std::mt19937 random(35);
    std::string text;
    for (int i = 0; i < 150000; ++i) {
        text += std::to_string(1266822000 + i / 7) + (random() % 5 == 0 ? " ERROR " : " info ") +
                std::to_string(random() % 1000) + "\r\n";
        for (unsigned extra = random() % 4; extra > 0 && random() % 3 == 0; --extra) text += "  continued\r\n";
    }
    MemoText list;
    list.Assign(text, false);
    // Edits make the list pieces of two sources.
    list.Replace(1000, 0, "1266822000 inserted ERROR\r\n", TEditKind::Separate);
    list.Replace(list.Size() / 2, 0, "x", TEditKind::Separate);
    const std::string whole = list.Copy();
    const std::vector<LineFilter> filters = {Text("error"), Time(1266822100, 1266840000), Text("99", true)};
    const std::string expected = ModelShown(whole, filters);
    auto lines = std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges());
    // One thread; parts of 512 lines (records cross every part's ends), and of 4096.
    for (const std::size_t part : {lines->Lines(), std::size_t{512}, std::size_t{4096}}) {
        FilterWorker worker(lines, FilterRules(filters, TextEncoding::Utf8), part);
        EXPECT_TRUE(worker.OnThread());
        worker.Finish();
        ASSERT_NE(worker.Result(), nullptr);
        const auto source = std::make_shared<const FilteredSource>(lines, worker.Result());
        std::string shown;
        source->ForEachRun(0, source->Size(), [&](std::string_view run) { shown.append(run); });
        EXPECT_EQ(shown, expected) << "parts of " << part;
        ExpectShows(source, expected, "parts of " + std::to_string(part));
        // One bit a line and a little more.
        EXPECT_LE(source->MemoryBytes(), list.LineCount() / 8 * 3 / 2 + 1024);
    }
}

// Typed or pasted text is read by several threads too: a long one is
// filtered in parts of the default size; a worker dropped while it runs
// stops (its threads joined), leaving no result behind.
TEST(FilterTest, ALongTypedListIsFilteredInPartsAndCanBeDropped) {
    std::string text;
    for (int i = 0; i < 600000; ++i) text += i % 3 == 0 ? "1266822000 kept\r\n" : "  continued\r\n";
    MemoText list;
    list.Assign(text, false);
    auto lines = std::make_shared<const RangeLines>(list.Slice(0, list.Size()).Ranges());
    ASSERT_GE(lines->Lines(), 2 * FilterWorker::kPartLines);
    FilterWorker worker(lines, FilterRules({Text("kept")}, TextEncoding::Utf8));
    ASSERT_TRUE(worker.OnThread());
    worker.Finish();
    ASSERT_NE(worker.Result(), nullptr);
    EXPECT_EQ(worker.Result()->Count(), 600000U) << "every record kept with its continuation lines";
    auto dropped = std::make_unique<FilterWorker>(lines, FilterRules({Text("kept")}, TextEncoding::Utf8));
    dropped.reset();
}

// The list's lines read through a view made of `text`'s first `size` bytes.
std::shared_ptr<const RangeLines> Prefix(const std::string& text, std::size_t size, MemoText& holder) {
    holder.Assign(text.substr(0, size), false);
    return std::make_shared<const RangeLines>(holder.Slice(0, holder.Size()).Ranges());
}

// What the view shows of a list still growing: the records as far as its
// last whole line, the last one as read so far.
std::string ModelShownSoFar(const std::string& text, std::size_t size, const std::vector<LineFilter>& filters) {
    const std::size_t end = text.rfind("\r\n", size < 2 ? 0 : size - 2);
    if (end == std::string::npos || end + 2 > size) return ModelShown("", filters);
    return ModelShown(text.substr(0, end + 2), filters);
}

// Records of one to four lines, some crossing blocks of kept lines, stamps
// of every length, a record's hidden word often in a continuation line.
std::string GrowingLog(std::size_t records) {
    std::mt19937 random(32);
    std::string text = "a header\r\n";
    for (std::size_t i = 0; i < records; ++i) {
        text += std::to_string(1266822000 + i / 3) + (random() % 4 == 0 ? " ERROR " : " info ") +
                std::to_string(random() % 100) + "\r\n";
        for (unsigned extra = random() % 4; extra > 0 && random() % 2 == 0; --extra)
            text += random() % 3 == 0 ? "  at frame\r\n" : "  continued\r\n";
        if (i % 700 == 0)
            for (int long_record = 0; long_record < 600; ++long_record) text += "  deep\r\n";
    }
    return text;
}

// A run over a list that grows (cut anywhere, a line's middle too) shows at
// each step what the model keeps of the whole lines in, and at the end what a
// run over the whole list shows; a record hidden by a line that came later
// goes again.
TEST(FilterTest, ARunOverAGrowingListShowsAtEachStepWhatTheModelKeeps) {
    const std::string text = GrowingLog(1500);
    const std::vector<std::vector<LineFilter>> cases = {{Text("error")},
                                                        {Text("frame", true)},
                                                        {Time(1266822100, 1266822300), Regex("\\d ERROR|deep")}};
    for (const std::vector<LineFilter>& filters : cases) {
        std::mt19937 random(35);
        MemoText holder;
        FilterRun run(Prefix(text, 0, holder), FilterRules(filters, TextEncoding::Utf8), true);
        for (std::size_t size = 0; size < text.size();) {
            size = std::min(text.size(), size + 1 + random() % 9000);
            const bool open = size < text.size();
            run.Extend(Prefix(text, size, holder), open);
            while (!run.Step(1 + random() % 700)) {
            }
            const std::string expected = open ? ModelShownSoFar(text, size, filters) : ModelShown(text, filters);
            ExpectShows(std::make_shared<const FilteredSource>(run.List(), run.Result()), expected,
                        "grown to " + std::to_string(size));
        }
        MemoText whole;
        whole.Assign(text, false);
        ExpectShows(Filter(whole, filters), ModelShown(text, filters), "whole");
    }
}

// A pass made in parts on threads goes on as one over the lines the list gained.
TEST(FilterTest, APassInPartsGoesOnOverTheLinesAdded) {
    std::string text;
    for (int i = 0; i < 90000; ++i) text += i % 3 == 0 ? "1266822000 kept\r\n" : "  continued\r\n";
    const std::string more = "  continued hidden\r\n1266822001 kept\r\n1266822002 other\r\n";
    const std::vector<LineFilter> filters = {Text("kept"), Text("hidden", true)};
    MemoText holder;
    FilterWorker worker(Prefix(text, text.size(), holder), FilterRules(filters, TextEncoding::Utf8), 4096);
    ASSERT_TRUE(worker.OnThread());
    worker.Finish();
    ASSERT_NE(worker.Result(), nullptr);
    FilterRun run = worker.TakeRun();
    MemoText grown;
    run.Extend(Prefix(text + more, text.size() + more.size(), grown), false);
    while (!run.Step(1000)) {
    }
    ExpectShows(std::make_shared<const FilteredSource>(run.List(), run.Result()), ModelShown(text + more, filters),
                "grown");
}

TEST(FilterTest, ShownAndListLinesMapBothWays) {
    MemoText list;
    list.Assign(kLog, false);
    const auto source = Filter(list, {Text("error")});
    // Shown: the ERROR record (lines 2-4) and the "Error again" record (5).
    ASSERT_EQ(source->Kept().Count(), 4U);
    const std::size_t expected[] = {2, 3, 4, 5};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(source->ListLine(k), expected[k]);
    EXPECT_EQ(source->ShownLine(0), 0U);
    EXPECT_EQ(source->ShownLine(4), 2U);
    EXPECT_EQ(source->ShownLine(6), 4U) << "a line not kept: the next kept one";
}

}  // namespace
}  // namespace tavrolin::toolkit
