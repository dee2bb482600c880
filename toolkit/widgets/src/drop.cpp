// Drops on the memo: a local file goes to the memo's owner to load; text goes
// in where it is dropped.

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/clipboard.h"

namespace tavrolin::toolkit {

QString TMemo::DroppedFile(const QMimeData* mime) {
    // Of several files, the first; only files on this machine load.
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return {};
}

bool TMemo::CanTake(const QMimeData* mime) const {
    return (OnDropFile && !DroppedFile(mime).isEmpty()) || (mime->hasText() && !mime->text().isEmpty());
}

void TMemo::dragEnterEvent(QDragEnterEvent* event) {
    if (CanTake(event->mimeData())) event->acceptProposedAction();
}

void TMemo::dragMoveEvent(QDragMoveEvent* event) {
    if (CanTake(event->mimeData())) event->acceptProposedAction();
}

void TMemo::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    const QString file = DroppedFile(mime);
    if (OnDropFile && !file.isEmpty()) {
        event->acceptProposedAction();
        const std::string name = QFile::encodeName(file).toStdString();
        CallHandler([this, &name](TObject*) { OnDropFile(name); }, this);
        return;
    }
    if (!CanTake(mime)) return;
    event->acceptProposedAction();
    // As a paste at the drop point: one undo step.
    const std::size_t at = OffsetAtPoint(event->position().toPoint());
    MoveTo(at, false);
    Edit(at, 0, BytesOf(TextOfMime(mime)), TEditKind::Separate);
    setFocus(Qt::MouseFocusReason);
}

}  // namespace tavrolin::toolkit
