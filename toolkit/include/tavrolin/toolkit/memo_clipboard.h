#pragma once
// What the memo gives to and takes from the clipboard, the selection and
// drops: its bytes offered as text only when a program reads them, and other
// programs' text read as a loaded file would be.

#include <QClipboard>
#include <QMimeData>
#include <QString>

#include <optional>
#include <string>

#include "tavrolin/toolkit/encoding.h"

namespace tavrolin::toolkit {

// The list's bytes for the clipboard, made text (LF breaks, UTF-16) only when
// a program reads them: a copy of a million lines then costs one copy of the
// bytes, and the conversion is paid by whoever pastes, if anyone does.
class ClipboardBytes final : public QMimeData {
public:
    ClipboardBytes(std::string bytes, TextEncoding encoding) : bytes_(std::move(bytes)), encoding_(encoding) {}
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override { return formats().contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::string bytes_;
    TextEncoding encoding_;
    mutable std::optional<QString> text_;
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
