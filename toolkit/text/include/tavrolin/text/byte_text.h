#pragma once
// Control text is bytes (UTF-8 here); Qt holds UTF-16. The pair below converts
// without loss: valid UTF-8 decodes as usual, and every byte that is not part of
// a valid sequence, and NUL, becomes the lone surrogate U+DC00 + byte and turns
// back into that byte. So any byte string survives a trip through a control.

#include <QString>
#include <QStringView>

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrolin/text/encoding.h"
#include "tavrolin/utf8.h"

namespace tavrolin::toolkit {

using tavrolin::DecodeUtf8;

// Valid UTF-8 only: no overlong forms, no encoded surrogates (ED A0..BF xx),
// nothing above U+10FFFF, no truncated sequences. Each byte of an invalid or
// cut sequence is escaped on its own, and decoding resumes at the next byte.
QString BytesToQString(std::string_view bytes);

// The inverse of BytesToQString on every string it produces. Lone surrogates it
// never produces (an unpaired U+D800..U+DBFF, U+DC01..U+DC7F, U+DD00..U+DFFF,
// which can only come from typed or pasted text) become U+FFFD (EF BF BD): they
// stand for no byte, and writing them as bytes of their own would give text
// that is not UTF-8 and does not come back as the same characters.
std::string QStringToBytes(const QString& text);
// QStringToBytes of `text`, appended to `bytes`.
void AppendQStringBytes(std::string& bytes, QStringView text);

// The same pair for bytes in `encoding`: GB18030 characters decode to their
// Unicode and are written back as the same bytes; other bytes, and NUL, are
// escaped as above. Writing GB18030 never loses a character: it holds them all.
QString BytesToQString(std::string_view bytes, TextEncoding encoding);
std::string QStringToBytes(const QString& text, TextEncoding encoding);

}  // namespace tavrolin::toolkit
