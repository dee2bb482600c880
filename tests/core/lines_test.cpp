// The line list and the one line splitter: breaks, CR LF text, and lines cut anywhere.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrolin/line_breaks.h"
#include "tavrolin/lines.h"

namespace tavrolin {
namespace {

using namespace std::string_literals;

TEST(LineList, NormalizingMakesEveryBreakCrLfAndKeepsAllOtherBytes) {
    struct Case {
        std::string text;
        std::string normalized;
    } cases[] = {
        {"", ""},
        {"a\r\nb", "a\r\nb"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb\r", "a\r\nb\r\n"},
        {"\n", "\r\n"},
        {"\r", "\r\n"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"a\r\n\n\r\r\nb", "a\r\n\r\n\r\n\r\nb"},
        {std::string("x\0y\nz", 5), std::string("x\0y\r\nz", 6)},
        {"\xEF\xBB\xBF"
         "abc\xFF\xFE\n",
         "\xEF\xBB\xBF"
         "abc\xFF\xFE\r\n"},
        {"现在\n北京", "现在\r\n北京"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalizeLineBreaks(c.text), c.normalized) << "text: [" << c.text << "]";
    }
}

struct CrLfCase {
    std::string text;
    // True unless a lone CR or LF occurs, so a text without breaks passes.
    bool crlf;
};

TEST(Lines, CrLfTextIsRecognised) {
    const CrLfCase cases[] = {
        {"", true},    {"abc", true}, {"a\r\nb\r\n", true}, {"\r\n\r\n", true}, {"a\nb", false},    {"a\rb", false},
        {"\n", false}, {"\r", false}, {"a\r\n\r", false},   {"\r\r\n", false},  {"a\r\n\n", false}, {"\0\r\n"s, true},
    };
    for (const CrLfCase& c : cases) EXPECT_EQ(IsCrLfText(c.text), c.crlf) << ::testing::PrintToString(c.text);
}

struct LfCase {
    std::string text;
    std::string lf;
};

TEST(Lines, CrLfBecomesLfAndNothingElseChanges) {
    const LfCase cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\nb\n"},
        {"\r\r\n\n", "\r\n\n"},  // only the pair is a break
        {"a\rb\r", "a\rb\r"},    // a lone CR stays
        {std::string("\0\r\n\xFF", 4), std::string("\0\n\xFF", 3)},
    };
    for (const LfCase& c : cases) EXPECT_EQ(ToLf(c.text), c.lf) << ::testing::PrintToString(c.text);
}

// The lines LineSplitter finds, with their breaks, when `text` comes in the
// pieces cut at `cuts`; a last line without a break is given with none.
std::vector<std::string> SplitInPieces(const std::string& text, const std::vector<std::size_t>& cuts) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::string open;  // a line over several pieces
    std::size_t from = 0;
    bool crAtEnd = false;  // the piece before ended with a CR that ended a line
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        const std::size_t to = k < cuts.size() ? cuts[k] : text.size();
        const char* const begin = text.data() + from;
        const char* const end = text.data() + to;
        // An LF that completes that CR is part of its break, not a line.
        if (crAtEnd && begin < end && *begin == '\n') lines.back() += "\n";
        if (begin < end) crAtEnd = false;
        const char* rest = splitter.Split(begin, end, [&](const char* line, const char* contentEnd, const char* next) {
            lines.push_back(open + std::string(line, contentEnd) + "|" + std::string(contentEnd, next));
            open.clear();
            crAtEnd = next == end && *contentEnd == '\r' && next - contentEnd == 1;
        });
        open.append(rest, end);
        from = to;
    }
    if (!open.empty()) lines.push_back(open + "|");
    return lines;
}

TEST(Lines, TheSplitterFindsTheSameLinesWhereverThePiecesAreCut) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;  // each line, "|", its break
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a|"}},
        {"a\r\nb\nc\rd", {"a|\r\n", "b|\n", "c|\r", "d|"}},
        {"\r\r\n\n\r", {"|\r", "|\r\n", "|\n", "|\r"}},
        {"x\n\ry", {"x|\n", "|\r", "y|"}},
        // Past the 64 bytes the splitter tests at once.
        {std::string(70, 'z') + "\r\n" + std::string(70, 'w'),
         {std::string(70, 'z') + "|\r\n", std::string(70, 'w') + "|"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SplitInPieces(c.text, {}), c.lines) << ::testing::PrintToString(c.text) << " whole";
        for (std::size_t cut = 0; cut <= c.text.size(); ++cut)
            EXPECT_EQ(SplitInPieces(c.text, {cut}), c.lines) << ::testing::PrintToString(c.text) << " cut at " << cut;
    }
}

}  // namespace
}  // namespace tavrolin
