// Bytes to Qt's strings and back without loss, in UTF-8 (a byte of no valid
// sequence kept as a lone surrogate) or in GB18030.

#include "tavrolin/text/byte_text.h"

#include <cstddef>

namespace tavrolin::toolkit {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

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

// Bytes to UTF-16 by `decode` (DecodeUtf8 or DecodeGb18030), escaping every
// byte that starts no character.
template <class Decode>
QString Decoded(std::string_view bytes, Decode decode) {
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
        if (const std::size_t length = decode(bytes, at, cp)) {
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

}  // namespace

QString BytesToQString(std::string_view bytes) { return Decoded(bytes, DecodeUtf8); }

QString BytesToQString(std::string_view bytes, TextEncoding encoding) {
    return encoding == TextEncoding::Gb18030 ? Decoded(bytes, DecodeGb18030) : Decoded(bytes, DecodeUtf8);
}

std::string QStringToBytes(const QString& text, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return QStringToBytes(text);
    // Runs between escapes go to GB18030 whole, ASCII and all, so that a long
    // paste is one conversion; an escape is its byte.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 2);
    const QStringView view(text);
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) AppendGb18030(bytes, view.sliced(runStart, end - runStart));
    };
    for (qsizetype i = 0; i < view.size(); ++i) {
        if (view[i].isHighSurrogate() && i + 1 < view.size() && view[i + 1].isLowSurrogate()) {
            ++i;  // a character beyond U+FFFF, whose second half is no escape
        } else if (const int byte = EscapedByte(view[i].unicode()); byte >= 0) {
            flush(i);
            bytes += static_cast<char>(byte);
            runStart = i + 1;
        }
    }
    flush(view.size());
    return bytes;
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
            ++i;
        } else if (const int byte = EscapedByte(unit); byte >= 0) {
            bytes += static_cast<char>(byte);
        } else if (QChar::isSurrogate(unit)) {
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
