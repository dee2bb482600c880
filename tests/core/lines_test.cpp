/*
 * Runs tables of texts through three line-break functions: one that makes the breaks CR LF, one
 * that tells whether they are so already, and one that turns CR LF into LF. The rows do not depend
 * on each other, and a failing row prints its text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tavrolin/lines.h"

namespace tavrolin {
namespace {

using namespace std::string_literals;

TEST(LineList, NormalizingMakesEveryBreakCrLfAndKeepsAllOtherBytes) {
    struct Case {
        std::string text;
        // A CR with an LF right after it is one break; in "\n\r" the order is wrong for a pair, so
        // it gives two.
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
        {"\xEF\xBB\xBF" "abc\xFF\xFE\n", "\xEF\xBB\xBF" "abc\xFF\xFE\r\n"},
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
        {"", true},          {"abc", true},        {"a\r\nb\r\n", true}, {"\r\n\r\n", true},
        {"a\nb", false},     {"a\rb", false},      {"\n", false},        {"\r", false},
        {"a\r\n\r", false},  {"\r\r\n", false},    {"a\r\n\n", false},   {"\0\r\n"s, true},
    };
    // Escapes CR, LF and NUL in the failure text.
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
        {"\r\r\n\n", "\r\n\n"},        // only the pair is a break
        {"a\rb\r", "a\rb\r"},             // a lone CR stays
        {std::string("\0\r\n\xFF", 4), std::string("\0\n\xFF", 3)},
    };
    for (const LfCase& c : cases) EXPECT_EQ(ToLf(c.text), c.lf) << ::testing::PrintToString(c.text);
}

}  // namespace
}  // namespace tavrolin
