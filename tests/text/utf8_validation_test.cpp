// The vector check of UTF-8 against the character-at-a-time one: every kind
// of error at every place within and across the vectors, and random text.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "hex.h"
#include "tavrolin/text/utf8_validation.h"

namespace tavrolin::toolkit {
namespace {

using namespace std::string_literals;
using tavrolin::testing::Hex;

struct Utf8Case {
    const char* what;
    std::string bytes;
    bool valid;
};

const Utf8Case kCases[] = {
    {"ASCII with NUL", "a\0b"s, true},
    {"two bytes", "\xC2\xA0", true},
    {"three bytes", "\xE4\xB8\xAD", true},
    {"four bytes", "\xF0\x9F\x98\x80", true},
    {"the last character", "\xF4\x8F\xBF\xBF", true},
    {"the first three-byte character", "\xE0\xA0\x80", true},
    {"the last before the surrogates", "\xED\x9F\xBF", true},
    {"the first four-byte character", "\xF0\x90\x80\x80", true},
    {"overlong two bytes C0", "\xC0\x80", false},
    {"overlong two bytes C1", "\xC1\xBF", false},
    {"overlong three bytes", "\xE0\x9F\xBF", false},
    {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
    {"a surrogate", "\xED\xA0\x80", false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false},
    {"F5", "\xF5\x80\x80\x80", false},
    {"FF", "\xFF", false},
    {"a lone continuation", "\x80", false},
    {"a continuation too many", "\xC2\xA0\x80", false},
    {"two bytes cut", "\xC2", false},
    {"three bytes cut after two", "\xE4\xB8", false},
    {"four bytes cut after three", "\xF0\x9F\x98", false},
    {"three bytes broken by ASCII",
     "\xE4\xB8"
     "A",
     false},
    {"four bytes broken in the fourth",
     "\xF0\x9F\x98"
     "A",
     false},
    {"a lead after a lead", "\xE4\xE4\xB8\xAD", false},
};

// Each case at every place of a text of ASCII and of Chinese, before more of
// it and at its very end: the places cross the vectors' halves and ends.
TEST(Utf8ValidationTest, EveryErrorIsFoundWhereverItFalls) {
    const std::string fillers[] = {std::string(200, 'x'), "中文日志 1266822000 信息" + std::string(150, '.')};
    for (const Utf8Case& c : kCases) {
        ASSERT_EQ(detail::IsUtf8Scalar(c.bytes), c.valid) << c.what;
        for (const std::string& filler : fillers) {
            for (std::size_t at = 0; at <= 100; ++at) {
                // Cut the filler between characters only.
                std::size_t cut = at;
                while (cut > 0 && (static_cast<unsigned char>(filler[cut]) & 0xC0) == 0x80) --cut;
                const std::string head = filler.substr(0, cut);
                const std::string inside = head + c.bytes + filler.substr(cut);
                EXPECT_EQ(IsUtf8(inside), c.valid) << c.what << " at " << cut;
                EXPECT_EQ(IsUtf8(head + c.bytes), c.valid) << c.what << " at the end after " << cut;
            }
        }
    }
}

// Random texts of characters and stray bytes give the same answer both ways.
TEST(Utf8ValidationTest, RandomTextsAgreeWithTheCharacterAtATimeCheck) {
    std::mt19937 random(20270103);
    const std::string pieces[] = {"a",
                                  "\n",
                                  "\xC3\xA9",
                                  "\xE4\xB8\xAD",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\x9F\xBF",
                                  "\xF4\x8F\xBF\xBF",
                                  std::string(40, 'z')};
    int invalid = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 120);
        for (int i = 0; i < count; ++i) {
            if (random() % 200 == 0) {
                text += static_cast<char>(random() % 256);
            } else {
                text += pieces[random() % std::size(pieces)];
            }
        }
        const bool scalar = detail::IsUtf8Scalar(text);
        invalid += scalar ? 0 : 1;
        ASSERT_EQ(IsUtf8(text), scalar) << Hex(text);
    }
    EXPECT_GT(invalid, 1000);  // both answers were asked for often
}

}  // namespace
}  // namespace tavrolin::toolkit
