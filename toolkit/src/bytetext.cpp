/*
 * Converts between raw bytes and UTF-16 text so that the bytes come back unchanged even where they
 * are not UTF-8. DecodeUtf8 accepts strict UTF-8 only; BytesToQString turns a NUL, or a byte that
 * starts no accepted character, into one lone low surrogate, 0xDC00 plus the byte.
 * AppendQStringBytes reads real surrogate pairs first and takes a low surrogate left alone as such
 * an escape. The two directions must agree on which bytes are escaped, so a change to one needs
 * its match in the other.
 */
#include "tavrolin/toolkit/bytetext.h"

#include <cstddef>

namespace tavrolin::toolkit {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

// Returns the length of the character at `at`, or 0 with codePoint left as it was. `at` must be
// below bytes.size(), since the lead byte is read without a check. A NUL also gives 0, so that
// callers escape it like a broken byte.
std::size_t DecodeUtf8(std::string_view bytes, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    if (lead == 0) return 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong below U+0800
        if (lead == 0xED) high = 0x9F;  // U+D800..U+DFFF are not characters
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong below U+10000
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;  // continuation byte, C0, C1, F5..FF
    }
    // A character cut off by the end of the bytes is refused here, before byte(1) and the later
    // ones are read.
    if (bytes.size() - at < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!IsContinuation(byte(i))) return 0;
    // The mask keeps the lead's payload bits, and each further byte adds six. E4 BD A0 has length
    // 3: E4 & 0F is 4, then 4 << 6 | 3D is 13D, then 13D << 6 | 20 is U+4F60.
    char32_t value = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
    codePoint = value;
    return length;
}

namespace {

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The byte an escape unit stands for, or -1 when the unit is no escape.
int EscapedByte(char16_t unit) {
    if (unit == kEscapeBase) return 0;
    if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) return unit - kEscapeBase;
    return -1;
}

}  // namespace

QString BytesToQString(std::string_view bytes) {
    // Never more UTF-16 units than bytes: the result is written in place and cut.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    char16_t* const begin = out;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead != 0 && lead < 0x80) {  // the common case, one unit per byte
            *out++ = lead;
            ++at;
            continue;
        }
        char32_t cp = 0;
        if (const std::size_t length = DecodeUtf8(bytes, at, cp)) {
            if (cp < 0x10000) {
                *out++ = static_cast<char16_t>(cp);
            } else {
                *out++ = QChar::highSurrogate(cp);
                *out++ = QChar::lowSurrogate(cp);
            }
            at += length;
        } else {
            *out++ = static_cast<char16_t>(kEscapeBase + lead);
            ++at;
        }
    }
    text.truncate(out - begin);
    return text;
}

void AppendQStringBytes(std::string& bytes, QStringView text) {
    const qsizetype size = text.size();
    const char16_t* units = text.utf16();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            AppendUtf8(bytes, QChar::surrogateToUcs4(unit, units[i + 1]));
            // Skips the low half just written. Read again on its own, the DC80 that ends U+1F480
            // would pass for the escape of byte 80.
            ++i;
        } else if (const int byte = EscapedByte(unit); byte >= 0) {
            bytes += static_cast<char>(byte);
        } else if (QChar::isSurrogate(unit)) {
            // A surrogate that is neither half of a pair nor an escape stands for no byte, so
            // U+FFFD takes its place.
            AppendUtf8(bytes, kReplacement);
        } else {
            AppendUtf8(bytes, unit);
        }
    }
}

std::string QStringToBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    AppendQStringBytes(bytes, text);
    return bytes;
}

}  // namespace tavrolin::toolkit
