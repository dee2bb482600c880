// The memo's clipboard: copy, cut and paste, and the text other programs
// offer.

#include "tavrolin/toolkit/memo_clipboard.h"

#include <QGuiApplication>

#include "tavrolin/lines.h"
#include "tavrolin/toolkit/bytetext.h"
#include "tavrolin/toolkit/memo.h"

namespace tavrolin::toolkit {

// The second name matters to TextOfMime: where it is offered, the bytes are not tested for
// GB18030.
QStringList ClipboardBytes::formats() const {
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
}

QVariant ClipboardBytes::retrieveData(const QString& mimeType, QMetaType type) const {
    if (!hasFormat(mimeType)) return {};
    // Converted at the first request and kept in text_, so later requests in either form reuse it.
    if (!text_) text_ = BytesToQString(ToLf(bytes_), encoding_);
    if (type.id() == QMetaType::QByteArray) return text_->toUtf8();
    return *text_;
}

QString TextOfMime(const QMimeData* mime) {
    if (mime == nullptr) return {};
    // Bytes offered without a UTF-8 form may be GB18030, so they are tested before text() decodes
    // them.
    if (!mime->hasFormat(QStringLiteral("text/plain;charset=utf-8")) && mime->hasFormat(QStringLiteral("text/plain"))) {
        const QByteArray raw = mime->data(QStringLiteral("text/plain"));
        const std::string_view bytes(raw.constData(), static_cast<std::size_t>(raw.size()));
        if (DetectEncoding(bytes) == TextEncoding::Gb18030) return BytesToQString(bytes, TextEncoding::Gb18030);
    }
    return mime->text();
}

QString ClipboardText(QClipboard::Mode mode) { return TextOfMime(QGuiApplication::clipboard()->mimeData(mode)); }

bool ClipboardHasText() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Data of our own is known by its type, which spares converting a large copy just to answer.
    return dynamic_cast<const ClipboardBytes*>(clipboard->mimeData()) != nullptr || !clipboard->text().isEmpty();
}

void TMemo::Copy() const {
    if (selection_.Empty()) return;
    // The clipboard takes ownership of the new object. The bytes go with their encoding, and
    // conversion waits until a program asks.
    QGuiApplication::clipboard()->setMimeData(new ClipboardBytes(SelectedText(), text_.Encoding()));
}

void TMemo::Cut() {
    Copy();
    DeleteSelection();
}

void TMemo::Paste() {
    const QString pasted = ClipboardText(QClipboard::Clipboard);
    if (pasted.isEmpty()) return;
    const auto [begin, end] = Selection();
    // With an empty selection the length is 0, so this inserts without removing anything.
    Edit(begin, end - begin, BytesOf(pasted), TEditKind::Separate);
}

}  // namespace tavrolin::toolkit
