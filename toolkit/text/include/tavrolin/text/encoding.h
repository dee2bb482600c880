#pragma once
// The encodings the list may read its bytes in: UTF-8, and GB18030 (the
// superset of GBK, code page 936) for logs written on Chinese systems. One
// character read, a whole text checked, the encoding of a loaded text told,
// and Unicode text written in GB18030. The GB18030 mapping is the system's
// ICU, through Qt's converters; this file knows only the byte structure.

#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrolin::toolkit {

enum class TextEncoding { Utf8, Gb18030 };

// "UTF-8", "GB18030".
std::string_view EncodingName(TextEncoding encoding);

// Whether Qt offers a GB18030 converter here (through ICU). Without it no
// GB18030 byte is a character, and the tests fail.
bool HasGb18030Converter();

// Length of the character at bytes[at] in GB18030 and its code point, or 0
// when none starts there. As with DecodeUtf8, NUL counts as invalid. One byte
// below 0x80 is ASCII; two bytes are 81..FE then 40..7E or 80..FE; four are
// 81..FE 30..39 81..FE 30..39. Of these, a character is what the converter
// reads as one code point and writes back as the same bytes, so that an
// edit never changes the bytes of a character it leaves alone.
std::size_t DecodeGb18030(std::string_view bytes, std::size_t at, char32_t& codePoint);

// DecodeUtf8 or DecodeGb18030.
std::size_t DecodeChar(TextEncoding encoding, std::string_view bytes, std::size_t at, char32_t& codePoint);

// Whether a byte can only stand alone in GB18030: it is never part of a two
// or four byte character, so a character boundary lies on either side of it.
constexpr bool IsGb18030SingleOnly(unsigned char byte) {
    return byte < 0x30 || (byte > 0x39 && byte < 0x40) || byte == 0x7F || byte == 0xFF;
}

// Whether every byte of `bytes` belongs to a character of the encoding (NUL
// counts as a character here: a text with NUL bytes is still text).
bool IsValidUtf8(std::string_view bytes);
bool IsValidGb18030(std::string_view bytes);

// How a loaded text is read: UTF-8 when it is valid UTF-8 (so every ASCII
// text), else GB18030 when it is valid GB18030, else UTF-8 with its broken
// bytes shown as such.
TextEncoding DetectEncoding(std::string_view bytes);

// `text` in GB18030, appended to `out`; a surrogate outside a pair is written
// as U+FFFD. GB18030 holds every other character, so nothing else is lost.
void AppendGb18030(std::string& out, QStringView text);

}  // namespace tavrolin::toolkit
