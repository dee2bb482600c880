// The memo's clipboard: copy, cut and paste, and the text other programs
// offer.

#include "tavrolin/widgets/clipboard.h"

#include <QGuiApplication>

#include <cstring>
#include <functional>

#include "tavrolin/lines.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {

namespace {

// The bytes go to text in stretches of about this size.
constexpr std::size_t kStretch = std::size_t{1} << 20;

// Where `bytes`, which start on a character boundary, can be cut so that
// each side turns into text on its own as the whole would: after the last LF,
// else at the last character boundary a walk finds while it can still see
// every byte a character may take; never between CR and LF. 0: nowhere.
std::size_t SafeCut(std::string_view bytes, TextEncoding encoding) {
    if (const void* lf = memrchr(bytes.data(), '\n', bytes.size()); lf != nullptr)
        return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data()) + 1;
    constexpr std::size_t kLongestCharacter = 4;
    std::size_t cut = 0;
    for (std::size_t at = 0; at + kLongestCharacter <= bytes.size();) {
        char32_t codePoint = 0;
        at += std::max<std::size_t>(DecodeChar(encoding, bytes, at, codePoint), 1);
        if (bytes[at - 1] != '\r') cut = at;
    }
    return cut;
}

// Hands the slice to `take` as text with LF breaks, a stretch at a time.
void ForEachTextStretch(const TextSlice& slice, TextEncoding encoding,
                        const std::function<void(std::string_view bytes, const QString& text)>& take) {
    std::string pending;
    std::size_t want = kStretch;
    const auto hand = [&](std::size_t cut) {
        const std::string lf = ToLf(std::string_view(pending).substr(0, cut));
        take(lf, BytesToQString(lf, encoding));
        pending.erase(0, cut);
    };
    slice.ForEachRun([&](std::string_view run) {
        while (!run.empty()) {
            const std::size_t n = std::min(run.size(), want - pending.size());
            pending.append(run.substr(0, n));
            run.remove_prefix(n);
            if (pending.size() < want) continue;
            if (const std::size_t cut = SafeCut(pending, encoding); cut > 0) {
                hand(cut);
                want = pending.size() + kStretch;
            } else {
                want *= 2;  // nowhere to cut yet (a long run of CR): more bytes first
            }
        }
    });
    if (!pending.empty()) hand(pending.size());
}

}  // namespace

QStringList ClipboardBytes::formats() const {
    return {QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
}

QVariant ClipboardBytes::retrieveData(const QString& mimeType, QMetaType type) const {
    // A file changed since the copy: its bytes now are not what was copied.
    if (!hasFormat(mimeType) || !bytes_.Intact()) return {};
    if (type.id() == QMetaType::QByteArray) {
        QByteArray utf8;
        utf8.reserve(static_cast<qsizetype>(bytes_.Size()));
        ForEachTextStretch(bytes_, encoding_, [&](std::string_view bytes, const QString& text) {
            // Valid UTF-8 without NUL is its own text.
            if (encoding_ == TextEncoding::Utf8 && bytes.find('\0') == std::string_view::npos && IsValidUtf8(bytes)) {
                utf8.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
            } else {
                utf8.append(text.toUtf8());
            }
        });
        return utf8;
    }
    QString text;
    text.reserve(static_cast<qsizetype>(bytes_.Size()));
    ForEachTextStretch(bytes_, encoding_, [&](std::string_view, const QString& stretch) { text.append(stretch); });
    return text;
}

QString TextOfMime(const QMimeData* mime) {
    if (mime == nullptr) return {};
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
    return dynamic_cast<const ClipboardBytes*>(clipboard->mimeData()) != nullptr || !clipboard->text().isEmpty();
}

bool TMemo::SelectionFitsClipboard() const {
    const auto [begin, end] = Selection();
    if (end - begin <= copyLimit_) return true;
    const QString text = texts::CopyTooLarge().arg(QString::number(end - begin), QString::number(copyLimit_));
    Application->MessageBox(QStringToBytes(text), Application->Title(), MB_OK | MB_ICONERROR);
    return false;
}

void TMemo::Copy() const {
    if (selection_.Empty() || !SelectionFitsClipboard()) return;
    QGuiApplication::clipboard()->setMimeData(new ClipboardBytes(SelectedSlice(), text_.Encoding()));
}

void TMemo::Cut() {
    if (selection_.Empty() || !SelectionFitsClipboard()) return;
    Copy();
    DeleteSelection();
}

std::string TMemo::ClipboardBytesToPaste(QClipboard::Mode mode) const {
    // The list's own copy, for a list read as it was: its bytes as they are,
    // not made text and back.
    const auto* own = dynamic_cast<const ClipboardBytes*>(QGuiApplication::clipboard()->mimeData(mode));
    if (own != nullptr && own->Encoding() == text_.Encoding()) return own->Bytes();
    const QString pasted = ClipboardText(mode);
    return pasted.isEmpty() ? std::string() : BytesOf(pasted);
}

void TMemo::Paste() {
    const std::string pasted = ClipboardBytesToPaste(QClipboard::Clipboard);
    if (pasted.empty()) return;
    const auto [begin, end] = Selection();
    Edit(begin, end - begin, pasted, TEditKind::Separate);
}

}  // namespace tavrolin::toolkit
