// The byte <-> QString codec on any bytes. Properties:
// - every byte string comes back exactly from BytesToQString and QStringToBytes;
// - BytesToQString escapes only NUL and bytes 0x80..0xFF (as U+DC00 + byte) and
//   otherwise gives whole characters (no other lone surrogate);
// - the same bytes read as UTF-16 code units give a QString (typed or pasted
//   text) whose bytes are stable: they round-trip again unchanged;
// - all of this holds for bytes read as GB18030 too, and valid UTF-16 text
//   without NUL written in GB18030 reads back as the same text: the encoding
//   holds every character.

#include <string>

#include <QString>

#include "fuzz_settings.h"
#include "tavrolin/text/byte_text.h"

namespace {

using tavrolin::fuzz::Fail;
using tavrolin::toolkit::TextEncoding;
using namespace tavrolin::toolkit;

bool OnlyKnownEscapes(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())) return false;
            ++i;
        } else if (QChar::isLowSurrogate(unit)) {
            const unsigned byte = unit - 0xDC00u;
            if (byte > 0xFF || (byte != 0 && byte < 0x80)) return false;
        }
    }
    return true;
}

// Characters only: no NUL, no surrogate outside a pair (no escape either).
bool IsWholeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit == 0 || QChar::isLowSurrogate(unit)) return false;
        if (QChar::isHighSurrogate(unit)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode())) return false;
            ++i;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = BytesToQString(bytes);
    if (QStringToBytes(text) != bytes) Fail("bytes do not round-trip", bytes);
    if (!OnlyKnownEscapes(text)) Fail("BytesToQString made a surrogate it does not undo", bytes);

    const QString typed(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const std::string typedBytes = QStringToBytes(typed);
    if (QStringToBytes(BytesToQString(typedBytes)) != typedBytes) Fail("typed text bytes are not stable", bytes);

    const QString gb = BytesToQString(bytes, TextEncoding::Gb18030);
    if (QStringToBytes(gb, TextEncoding::Gb18030) != bytes) Fail("GB18030 bytes do not round-trip", bytes);
    if (!OnlyKnownEscapes(gb)) Fail("BytesToQString made a surrogate it does not undo (GB18030)", bytes);
    if (IsWholeText(typed)) {
        const std::string typedGb = QStringToBytes(typed, TextEncoding::Gb18030);
        if (BytesToQString(typedGb, TextEncoding::Gb18030) != typed)
            Fail("typed text does not come back from GB18030", bytes);
    }
    return 0;
}
