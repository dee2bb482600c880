#pragma once
// What the memo gives to and takes from the clipboard, the selection and
// drops: its bytes offered as text only when a program reads them, and other
// programs' text read as a loaded file would be.

#include <QClipboard>
#include <QMimeData>
#include <QString>

#include <string>

#include "tavrolin/text/encoding.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {

// The list's bytes for the clipboard, kept as the pieces they are made of
// and made text (LF breaks, UTF-16 or UTF-8) only when a program reads them,
// a stretch at a time: a copy of a million lines then costs no copy at all,
// and a paste elsewhere only the text the program asked for.
class ClipboardBytes final : public QMimeData {
public:
    ClipboardBytes(TextSlice bytes, TextEncoding encoding) : bytes_(std::move(bytes)), encoding_(encoding) {}
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }
    // The bytes as copied, for a paste into a list read in `Encoding()`:
    // empty when a file they are read from has changed since.
    std::string Bytes() const { return bytes_.Intact() ? bytes_.Bytes() : std::string(); }
    TextEncoding Encoding() const { return encoding_; }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    TextSlice bytes_;
    TextEncoding encoding_;
};

// The text of a paste or a drop. Raw text that is not UTF-8 but is GB18030,
// as a program on a Chinese system may offer it, is read as GB18030, as the
// same bytes loaded from a file would be.
QString TextOfMime(const QMimeData* mime);
QString ClipboardText(QClipboard::Mode mode);

// Whether a paste has anything to paste. The memo's own copy has (it is never
// empty), and is not made text just to ask.
bool ClipboardHasText();

}  // namespace tavrolin::toolkit
