// The memo's keys: the key map made from the command table, the running of
// the command a key stands for, and the input method's text.

#include "tavrolin/widgets/keys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "tavrolin/widgets/command_table.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {

TKeyCommand CommandOfKey(const QKeyEvent& key, bool findBarOpen) {
    for (const TCommand& command : MemoCommands()) {
        if (command.whileFinding && !findBarOpen) continue;
        for (const TCommandKey& bound : command.keys) {
            if (const std::optional<bool> extend = bound.Match(key)) return {command.id, *extend};
        }
    }
    return {};
}

bool IsMemoShortcut(const QKeyEvent& key) {
    for (const TCommand& command : MemoCommands()) {
        if (!command.claimsKeys) continue;
        for (const TCommandKey& bound : command.keys) {
            if (bound.Match(key)) return true;
        }
    }
    return false;
}

bool TMemo::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Tab types a tab here; Ctrl+Tab and Shift+Tab still leave the memo.
        if (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ControlModifier)) {
            focusNextPrevChild(true);
            return true;
        }
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::AltModifier)) {
            keyPressEvent(key);
            return true;
        }
    }
    // The editing keys belong to the memo while it has the focus.
    if (event->type() == QEvent::ShortcutOverride && IsMemoShortcut(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    // Escape ends the long command running, whichever bar started it, as
    // Escape in that bar does; only then does it close the find bar.
    if (event->key() == Qt::Key_Escape && (FilterRunning() || Walking() || Finding())) {
        CancelLongCommands();
        event->accept();
        return;
    }
    const TKeyCommand key = CommandOfKey(*event, findBar_ != nullptr && findBar_->isVisible());
    const TCommand* command = FindMemoCommand(key.command);
    if (command == nullptr) {
        event->ignore();
        return;
    }
    command->run(*this, {key.command, key.extend, event->text(), std::nullopt});
    event->accept();
}

void TMemo::CancelLongCommands() {
    CancelFilter();
    CancelWalk();
    CancelFind();
}

void TMemo::MoveToPiece(std::size_t piece, bool keepAnchor) {
    // Up and Down keep the x the first of them started from.
    if (column_ < 0) column_ = XOf(selection_.cursor);
    MoveTo(layout_.OffsetAtX(LineNumber(piece), column_), keepAnchor, true);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event) {
    preedit_ = event->preeditString();
    if (!event->commitString().isEmpty()) TypeText(event->commitString());
    viewport()->update();
    event->accept();
}

QVariant TMemo::inputMethodQuery(Qt::InputMethodQuery query) const {
    switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImFont: return font();
    case Qt::ImHints: return QVariant(static_cast<int>(Qt::ImhMultiLine));
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: return CursorBox().toRect().translated(viewport()->pos());
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

}  // namespace tavrolin::toolkit
