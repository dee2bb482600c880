// The conversions between bytes and Qt's strings, in both encodings.

#include "tavrolin/text/byte_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hex.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Hex;
using namespace std::string_literals;

// The UTF-16 units of a QString, for comparing with expectations.
std::vector<char16_t> Units(const QString& text) {
    std::vector<char16_t> units;
    // A character outside the basic plane stays two units, and an escaped byte shows up as its own
    // unit, so the expectations can name both exactly.
    for (const QChar ch : text) units.push_back(ch.unicode());
    return units;
}

struct DecodeCase {
    const char* what;
    // A std::string, because the bytes may include NUL: those rows use the s suffix, without which
    // the literal would end at its first NUL.
    std::string bytes;
    std::vector<char16_t> units;
};

// A byte that is not part of valid UTF-8 becomes the unit 0xDC00 plus its value, so 0x80 gives
// 0xDC80. NUL is escaped too. The bytes ED B2 80, which would spell the unit 0xDC80 itself, are
// escaped one by one, so they cannot be confused with a lone 0x80.
TEST(BytesToQString, DecodesValidUtf8AndEscapesEveryOtherByte) {
    // Literals are split where a letter that is also a hex digit follows an escape, since \xBF and
    // a following `a` would otherwise be read as one number.
    const DecodeCase cases[] = {
        {"empty", "", {}},
        {"ASCII", "Az09", {'A', 'z', '0', '9'}},
        {"NUL", "a\0b"s, {'a', 0xDC00, 'b'}},
        {"two-byte", "\xC3\xA9", {0xE9}},
        {"three-byte CJK", "\xE4\xB8\xAD", {0x4E2D}},
        {"four-byte", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"highest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"lone continuation", "\x80", {0xDC80}},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", {0xDCC0, 0xDCC1, 0xDCF5, 0xDCFF}},
        {"overlong slash", "\xC0\xAF", {0xDCC0, 0xDCAF}},
        {"overlong three-byte", "\xE0\x80\xAF", {0xDCE0, 0xDC80, 0xDCAF}},
        {"overlong four-byte", "\xF0\x80\x80\xAF", {0xDCF0, 0xDC80, 0xDC80, 0xDCAF}},
        {"encoded surrogate", "\xED\xA0\x80", {0xDCED, 0xDCA0, 0xDC80}},
        {"encoded escape unit", "\xED\xB2\x80", {0xDCED, 0xDCB2, 0xDC80}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xDCF4, 0xDC90, 0xDC80, 0xDC80}},
        {"truncated at end", "a\xE4\xB8", {'a', 0xDCE4, 0xDCB8}},
        {"truncated before ASCII", "\xE4\xB8z", {0xDCE4, 0xDCB8, 'z'}},
        {"GBK bytes", "\xD6\xD0\xCE\xC4", {0xDCD6, 0xDCD0, 0xDCCE, 0xDCC4}},
        {"valid after invalid", "\xFF\xE4\xB8\xAD", {0xDCFF, 0x4E2D}},
        // U+FEFF is a character like any other here, not a byte-order mark to drop.
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "a",
         {0xFEFF, 'a'}},
        {"U+FEFF inside",
         "a\xEF\xBB\xBF"
         "b",
         {'a', 0xFEFF, 'b'}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Units(BytesToQString(c.bytes)), c.units) << c.what << ": " << Hex(c.bytes);
        EXPECT_EQ(QStringToBytes(BytesToQString(c.bytes)), c.bytes) << c.what << ": " << Hex(c.bytes);
    }
}

// Runs through all 65536 pairs, so a valid start meets every possible next byte: C3 A9 becomes one
// character, C3 41 an escape and a letter, and both must return unchanged.
TEST(BytesToQString, EveryByteAndEveryPairOfBytesComesBack) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(QStringToBytes(BytesToQString(bytes)), bytes) << Hex(bytes);
        }
    }
}

// The other direction has its own table because these units need not come from decoding: a typed
// U+0000 is written as NUL, yet decoding NUL gives 0xDC00.
struct EncodeCase {
    const char* what;
    std::vector<char16_t> units;
    std::string bytes;
};

// Only 0xDC80 to 0xDCFF turn back into single high bytes. Other lone surrogates here, such as
// 0xDC41, become EF BF BD, so an escape cannot stand for an ASCII letter.
TEST(QStringToBytes, EncodesTextAndGivesStrayCodeUnitsTheReplacementCharacter) {
    const EncodeCase cases[] = {
        {"U+0000 typed", {0}, "\0"s},
        {"surrogate pair", {0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"unpaired high surrogate",
         {0xD83D, 'a'},
         "\xEF\xBF\xBD"
         "a"},
        {"high surrogate at end", {'a', 0xD800}, "a\xEF\xBF\xBD"},
        {"reversed pair", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"escape of an ASCII byte", {0xDC41}, "\xEF\xBF\xBD"},
        {"low surrogate above the escapes", {0xDD00}, "\xEF\xBF\xBD"},
        {"escapes of high bytes", {0xDC80, 0xDCFF}, "\x80\xFF"},
        {"U+FFFD itself", {0xFFFD}, "\xEF\xBF\xBD"},
    };
    for (const EncodeCase& c : cases) {
        // The length is passed because fromUtf16 would otherwise stop at the first zero unit and
        // lose the U+0000 case.
        const QString text = QString::fromUtf16(c.units.data(), static_cast<qsizetype>(c.units.size()));
        EXPECT_EQ(QStringToBytes(text), c.bytes) << c.what;
    }
}

// Only the bytes that fail are escaped, and ASCII among them stays readable: D6 before a space
// gives 0xDCD6 and the space, and E3 32 9A 36 keeps its 2 and 6.
TEST(BytesToQString, ReadsGb18030AndEscapesWhatIsNoCharacter) {
    const DecodeCase cases[] = {
        {"ASCII", "Az09", {'A', 'z', '0', '9'}},
        {"two bytes", "\xD6\xD0\xCE\xC4", {0x4E2D, 0x6587}},
        {"ASCII trail byte", "\x81\x40", {0x4E02}},
        {"four bytes", "\x94\x39\xFC\x36", {0xD83D, 0xDE00}},
        {"NUL", "a\0b"s, {'a', 0xDC00, 'b'}},
        {"lead byte at the end", "a\xD6", {'a', 0xDCD6}},
        {"lead byte before a space", "\xD6 ", {0xDCD6, ' '}},
        {"0x80 and 0xFF", "\x80\xFF", {0xDC80, 0xDCFF}},
        {"four bytes beyond U+10FFFF", "\xE3\x32\x9A\x36", {0xDCE3, '2', 0xDC9A, '6'}},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(Units(BytesToQString(c.bytes, TextEncoding::Gb18030)), c.units) << c.what << ": " << Hex(c.bytes);
        EXPECT_EQ(Hex(QStringToBytes(BytesToQString(c.bytes, TextEncoding::Gb18030), TextEncoding::Gb18030)),
                  Hex(c.bytes))
            << c.what;
    }
}

// Here the second byte of a character may be ASCII, as in 81 40, so a pair with a low second byte
// can be one character or an escape and a letter.
TEST(BytesToQString, EveryByteAndEveryPairOfBytesComesBackThroughGb18030) {
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{static_cast<char>(a), static_cast<char>(b)};
            ASSERT_EQ(Hex(QStringToBytes(BytesToQString(bytes, TextEncoding::Gb18030), TextEncoding::Gb18030)),
                      Hex(bytes));
        }
    }
}

// Keeping bytes comes before keeping units: the escapes 0xDCD6 0xDCD0 are written as D6 D0, which
// would decode as the single character U+4E2D. Pairs are joined before escapes are looked for, so
// 0xD840 0xDC87 is U+20087 in four bytes and not a stray unit and the byte 87.
TEST(QStringToBytes, WritesGb18030KeepingEscapedBytes) {
    const EncodeCase cases[] = {
        {"CJK and emoji", {0x4E2D, 0x6587, 0xD83D, 0xDE00}, "\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"},
        {"ASCII around an escape",
         {'a', 0xDCD6, 'b'},
         "a\xD6"
         "b"},
        {"an escape before a character it could start", {0xDCD6, 0xDCD0, 0x4E2D}, "\xD6\xD0\xD6\xD0"},
        {"a pair whose second half looks like an escape", {0xD840, 0xDC87}, "\x95\x32\x90\x31"},
        {"unpaired surrogate",
         {0xD83D, 'a'},
         "\x84\x31\xA4\x37"
         "a"},
        {"U+0000 typed", {0}, "\0"s},
    };
    for (const EncodeCase& c : cases) {
        const QString text = QString::fromUtf16(c.units.data(), static_cast<qsizetype>(c.units.size()));
        // Compared as hex so that a failure prints readable bytes even where they are not valid
        // text.
        EXPECT_EQ(Hex(QStringToBytes(text, TextEncoding::Gb18030)), Hex(c.bytes)) << c.what;
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
