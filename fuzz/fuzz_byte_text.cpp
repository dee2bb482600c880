// The byte <-> QString codec on any bytes. Properties:
// - every byte string comes back exactly from BytesToQString and QStringToBytes;
// - BytesToQString escapes only NUL and bytes 0x80..0xFF (as U+DC00 + byte) and
//   otherwise gives whole characters (no other lone surrogate);
// - the same bytes read as UTF-16 code units give a QString (typed or pasted
//   text) whose bytes are stable: they round-trip again unchanged.

#include <string>

#include <QString>

#include "fuzz_settings.h"
#include "tavrolin/toolkit/bytetext.h"

namespace {

using tavrolin::fuzz::Fail;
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString text = BytesToQString(bytes);
    if (QStringToBytes(text) != bytes) Fail("bytes do not round-trip", bytes);
    if (!OnlyKnownEscapes(text)) Fail("BytesToQString made a surrogate it does not undo", bytes);

    const QString typed(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
    const std::string typedBytes = QStringToBytes(typed);
    if (QStringToBytes(BytesToQString(typedBytes)) != typedBytes) Fail("typed text bytes are not stable", bytes);
    return 0;
}
