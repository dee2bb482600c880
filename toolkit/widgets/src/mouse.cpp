// The memo's mouse: clicks and drags place the cursor and select, a double
// click selects a word, the middle button pastes the selection.

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/clipboard.h"

namespace tavrolin::toolkit {

// Turns mouse events on the memo into cursor moves, selections and pastes. A left press sets
// selecting_ and places the cursor, moves extend the selection while it is set, and the release
// clears it and offers the selected text to the selection clipboard where the platform has one.
// The cursor goes through MoveTo and pasted text through Edit.
void TMemo::mousePressEvent(QMouseEvent* event) {
    const std::size_t at = OffsetAtPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        selecting_ = true;
        MoveTo(at, event->modifiers() & Qt::ShiftModifier);
    } else if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        const std::string pasted = ClipboardBytesToPaste(QClipboard::Selection);
        MoveTo(at, false);
        if (!pasted.empty()) Edit(at, 0, pasted, TEditKind::Separate);
    }
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    MoveTo(OffsetAtPoint(event->position().toPoint()), true);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    // A plain click leaves the selection empty, so what the selection clipboard held before stays
    // there.
    if (!selection_.Empty() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setMimeData(new ClipboardBytes(SelectedSlice(), text_.Encoding()),
                                                  QClipboard::Selection);
}

void TMemo::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto [begin, end] = text_.WordAround(OffsetAtPoint(event->position().toPoint()));
    // MoveTo keeps this anchor, so the word is selected with the cursor at its end.
    selection_.anchor = begin;
    MoveTo(end, true);
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    // The menu is also a child of the memo: without this owner each one would stay until the memo
    // goes.
    const std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(event->globalPos());
}
}  // namespace tavrolin::toolkit
