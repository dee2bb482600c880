// GB18030 as the list reads and writes it: the converter is there, single
// characters decode as the standard says, every character written back is
// the same bytes, and a loaded text is taken for the right encoding.

#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <string_view>

#include "hex.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/encoding_teller.h"

namespace tavrolin::toolkit {
namespace {

using namespace std::string_literals;
using tavrolin::testing::Hex;

std::string Gb18030Of(const QString& text) {
    std::string out;
    AppendGb18030(out, text);
    return out;
}

// Not QString::fromUcs4, which drops U+FEFF as a byte-order mark.
std::string Gb18030Of(char32_t cp) {
    QString text;
    if (cp < 0x10000) {
        text += QChar(static_cast<char16_t>(cp));
    } else {
        text += QChar(QChar::highSurrogate(cp));
        text += QChar(QChar::lowSurrogate(cp));
    }
    return Gb18030Of(text);
}

TEST(Gb18030Test, TheConverterIsThere) {
    // Without it every Chinese log would show as U+FFFD.
    char32_t cp = 0;
    ASSERT_TRUE(HasGb18030Converter()) << "Qt offers no GB18030 converter (is it built with ICU?)";
    ASSERT_EQ(DecodeGb18030("\xD6\xD0", 0, cp), 2u);
    EXPECT_EQ(cp, U'中');
    EXPECT_EQ(Hex(Gb18030Of(QString::fromUtf8("中文😀"))), Hex("\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"));
}

struct DecodeCase {
    const char* what;
    std::string bytes;
    std::size_t length;  // 0: no character starts at the first byte
    char32_t codePoint;
};

TEST(Gb18030Test, DecodesOneCharacterOrNone) {
    const DecodeCase cases[] = {
        {"ASCII", "A", 1, U'A'},
        {"ASCII before a lead byte", "1\xD6\xD0", 1, U'1'},
        {"two bytes", "\xD6\xD0", 2, U'中'},
        {"two bytes, ASCII trail", "\x81\x40", 2, U'丂'},
        {"euro sign", "\xA2\xE3", 2, U'€'},
        {"four bytes, first", "\x81\x30\x81\x30", 4, 0x80},
        {"four bytes, last in the basic plane", "\x84\x31\xA4\x39", 4, 0xFFFF},
        {"four bytes, U+10000", "\x90\x30\x81\x30", 4, 0x10000},
        {"four bytes, emoji", "\x94\x39\xFC\x36", 4, 0x1F600},
        {"four bytes, U+10FFFF", "\xE3\x32\x9A\x35", 4, 0x10FFFF},
        {"NUL", "\0"s, 0, 0},
        {"0x80 alone", "\x80", 0, 0},
        {"0xFF", "\xFF\x40", 0, 0},
        {"7F is no trail", "\xA1\x7F", 0, 0},
        {"a lead at the end", "\xD6", 0, 0},
        {"a lead before a space", "\xD6 ", 0, 0},
        {"four bytes cut short", "\x81\x30\x81", 0, 0},
        {"four bytes with a bad last byte", "\x81\x30\x81\x40", 0, 0},
        {"four bytes between the planes", "\x85\x30\x81\x30", 0, 0},
        {"four bytes above U+10FFFF", "\xE3\x32\x9A\x36", 0, 0},
    };
    for (const DecodeCase& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(DecodeGb18030(c.bytes, 0, cp), c.length) << c.what;
        if (c.length != 0) {
            EXPECT_EQ(cp, c.codePoint) << c.what;
        }
    }
}

TEST(Gb18030Test, EveryCharacterIsWrittenBackAsItsOwnBytes) {
    // An edit in a GB18030 list writes characters through the converter: a
    // character copied out and pasted back must be the same bytes.
    int checked = 0;
    const auto roundTrip = [&](const std::string& bytes) {
        char32_t cp = 0;
        if (DecodeGb18030(bytes, 0, cp) != bytes.size()) return;
        ++checked;
        EXPECT_EQ(Hex(Gb18030Of(cp)), Hex(bytes)) << "U+" << std::hex << static_cast<unsigned>(cp);
    };
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) roundTrip({static_cast<char>(lead), static_cast<char>(trail)});
    }
    // Four-byte characters: all of the basic plane, and every 97th beyond it.
    for (int b1 = 0x81; b1 <= 0xFE; ++b1) {
        for (int b2 = 0x30; b2 <= 0x39; ++b2) {
            for (int b3 = 0x81; b3 <= 0xFE; ++b3) {
                for (int b4 = 0x30; b4 <= 0x39; ++b4) {
                    if (b1 >= 0x90 && (b2 * 131 + b3 * 7 + b4) % 97 != 0) continue;
                    roundTrip(
                        {static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3), static_cast<char>(b4)});
                }
            }
        }
    }
    EXPECT_GT(checked, 60000);
}

TEST(Gb18030Test, EveryUnicodeCharacterIsWrittenAndReadBack) {
    // A character typed into a GB18030 list must never be lost: all of the
    // basic plane, and every 13th beyond it.
    for (char32_t cp = 1; cp <= 0x10FFFF; cp += cp < 0x10000 ? 1 : 13) {
        if (cp >= 0xD800 && cp < 0xE000) continue;
        const std::string bytes = Gb18030Of(cp);
        char32_t back = 0;
        ASSERT_EQ(DecodeGb18030(bytes, 0, back), bytes.size()) << "U+" << std::hex << static_cast<unsigned>(cp);
        ASSERT_EQ(back, cp) << "U+" << std::hex << static_cast<unsigned>(cp);
    }
}

TEST(Gb18030Test, WritesAStandInForASurrogateOutsideAPair) {
    const char16_t units[] = {'a', 0xD800, 'b', 0xDC00};
    EXPECT_EQ(Hex(Gb18030Of(QString::fromUtf16(units, 4))), Hex("a\x84\x31\xA4\x37"
                                                                "b\x84\x31\xA4\x37"));
}

struct DetectCase {
    const char* what;
    std::string bytes;
    bool utf8;  // valid UTF-8
    TextEncoding encoding;
};

TEST(DetectEncodingTest, UnicodeFirstThenGb18030ElseUnicode) {
    const std::string longAscii(5000, 'x');
    const DetectCase cases[] = {
        {"empty", "", true, TextEncoding::Utf8},
        {"ASCII", "1266822000 ok\r\n", true, TextEncoding::Utf8},
        {"UTF-8 Chinese", "1266822000 中文\r\n", true, TextEncoding::Utf8},
        {"UTF-8 with NUL", "a\0中"s, true, TextEncoding::Utf8},
        {"UTF-8 after a long ASCII run", longAscii + "中", true, TextEncoding::Utf8},
        {"GB18030 Chinese", "1266822000 \xD6\xD0\xCE\xC4\r\n", false, TextEncoding::Gb18030},
        {"GB18030 after a long ASCII run", longAscii + "\xD6\xD0", false, TextEncoding::Gb18030},
        {"GB18030 with NUL and a four-byte character", "\0\xD6\xD0\x94\x39\xFC\x36"s, false, TextEncoding::Gb18030},
        {"valid in both: UTF-8 wins", "\xC3\xA9", true, TextEncoding::Utf8},
        {"GB18030 cut at the end", "\xD6\xD0\xCE", false, TextEncoding::Utf8},
        {"neither", "\xD6\xD0\xFF", false, TextEncoding::Utf8},
        {"UTF-16",
         "\xFF\xFE"
         "1\0"s,
         false, TextEncoding::Utf8},
    };
    for (const DetectCase& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes), c.utf8) << c.what;
        EXPECT_EQ(DetectEncoding(c.bytes), c.encoding) << c.what;
    }
}

}  // namespace
}  // namespace tavrolin::toolkit

namespace tavrolin::toolkit {
namespace {

// The whole-file check runs in parts: a byte that is not GB18030 in any of
// them, at a part's edge or inside, makes it UTF-8; a character cut by no
// part is read whole.
TEST(EncodingTellerTest, EveryPartOfALargeFileIsChecked) {
    const std::string line = "1266822000 \xD6\xD0\xCE\xC4 \x81\x30\x81\x30 log\n";  // 22 bytes
    std::string text;
    while (text.size() < (std::size_t{48} << 20)) text += line;
    const std::size_t places[] = {0, text.size() / 4 - 3, text.size() / 2 + 11, text.size() * 3 / 4, text.size() - 2};
    const std::atomic<bool> stop{false};
    {
        EncodingTeller teller;
        teller.Tell(text.data(), text.size(), stop);
        EXPECT_EQ(teller.Encoding(), TextEncoding::Gb18030);
    }
    for (const std::size_t at : places) {
        std::string broken = text;
        broken[at] = '\xFF';
        EncodingTeller teller;
        teller.Tell(broken.data(), broken.size(), stop);
        EXPECT_EQ(teller.Encoding(), TextEncoding::Utf8) << "a byte FF at " << at;
    }
}

// A line longer than a part: the cut of one part lands past where the next
// would start, and the parts after it are empty, not read from before their
// start.
TEST(EncodingTellerTest, ALineLongerThanAPartIsCheckedOnce) {
    const std::atomic<bool> stop{false};
    for (const char last : {'x', '\xFF'}) {
        std::string text = "1266822000 \xD6\xD0\n";
        text.append(std::size_t{48} << 20, 'x');
        text.back() = last;
        EncodingTeller teller;
        teller.Tell(text.data(), text.size(), stop);
        EXPECT_EQ(teller.Encoding(), last == 'x' ? TextEncoding::Gb18030 : TextEncoding::Utf8);
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
