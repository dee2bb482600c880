// The memo's keys: the table from keys to commands, the running of a command,
// and the input method's text.

#include "tavrolin/widgets/keys.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <iterator>

#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/find_bar.h"

namespace tavrolin::toolkit {
namespace {

using K = QKeySequence;

// A move and its selecting form, as the platform binds them.
struct MoveKey {
    K::StandardKey move;
    K::StandardKey select;
    TMemoCommand command;
};

constexpr MoveKey kMoveKeys[] = {
    {K::MoveToNextChar, K::SelectNextChar, TMemoCommand::NextChar},
    {K::MoveToPreviousChar, K::SelectPreviousChar, TMemoCommand::PreviousChar},
    {K::MoveToNextWord, K::SelectNextWord, TMemoCommand::NextWord},
    {K::MoveToPreviousWord, K::SelectPreviousWord, TMemoCommand::PreviousWord},
    {K::MoveToStartOfLine, K::SelectStartOfLine, TMemoCommand::LineStart},
    {K::MoveToEndOfLine, K::SelectEndOfLine, TMemoCommand::LineEnd},
    {K::MoveToStartOfBlock, K::SelectStartOfBlock, TMemoCommand::LineStart},
    {K::MoveToEndOfBlock, K::SelectEndOfBlock, TMemoCommand::LineEnd},
    {K::MoveToStartOfDocument, K::SelectStartOfDocument, TMemoCommand::DocumentStart},
    {K::MoveToEndOfDocument, K::SelectEndOfDocument, TMemoCommand::DocumentEnd},
    {K::MoveToNextLine, K::SelectNextLine, TMemoCommand::NextLine},
    {K::MoveToPreviousLine, K::SelectPreviousLine, TMemoCommand::PreviousLine},
    {K::MoveToNextPage, K::SelectNextPage, TMemoCommand::NextPage},
    {K::MoveToPreviousPage, K::SelectPreviousPage, TMemoCommand::PreviousPage},
};

// Editing keys, in the order they are tried: Delete before Backspace, the
// word deletes before both.
struct EditKey {
    K::StandardKey key;
    TMemoCommand command;
};

constexpr EditKey kEditKeys[] = {
    {K::SelectAll, TMemoCommand::SelectAll},
    {K::Undo, TMemoCommand::Undo},
    {K::Copy, TMemoCommand::Copy},
    {K::Cut, TMemoCommand::Cut},
    {K::Paste, TMemoCommand::Paste},
    {K::DeleteStartOfWord, TMemoCommand::DeleteWordBefore},
    {K::DeleteEndOfWord, TMemoCommand::DeleteWordAfter},
    {K::Delete, TMemoCommand::DeleteNextChar},
};

// The platform's redo (Ctrl+Shift+Z here), and Ctrl+Y, which users of other
// editors press.
bool IsRedoKey(const QKeyEvent& key) {
    return key.matches(K::Redo) ||
           (key.key() == Qt::Key_Y && (key.modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier);
}

bool IsFollowKey(const QKeyEvent& key) {
    return QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())) == kFollowKey;
}

bool IsPrintable(const QString& typed) {
    return !typed.isEmpty() &&
           std::all_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; });
}

}  // namespace

TKeyCommand CommandOfKey(const QKeyEvent& key, bool findBarOpen) {
    if (key.matches(K::Find)) return {TMemoCommand::Find};
    if (key.matches(K::FindPrevious)) return {TMemoCommand::FindPrevious};
    if (key.matches(K::FindNext)) return {TMemoCommand::FindNext};
    if (key.key() == Qt::Key_Escape && findBarOpen) return {TMemoCommand::CloseFind};
    if (IsFollowKey(key)) return {TMemoCommand::Follow};
    for (const MoveKey& m : kMoveKeys) {
        if (key.matches(m.move)) return {m.command, false};
        if (key.matches(m.select)) return {m.command, true};
    }
    if (IsRedoKey(key)) return {TMemoCommand::Redo};
    for (const EditKey& e : kEditKeys) {
        if (key.matches(e.key)) return {e.command};
    }
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    if (key.key() == Qt::Key_Backspace && !(modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return {TMemoCommand::DeletePreviousChar};
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return {TMemoCommand::Break};
    if (key.key() == Qt::Key_Tab) return {TMemoCommand::Tab};
    if (IsPrintable(key.text()) && !(modifiers & (Qt::ControlModifier | Qt::MetaModifier)))
        return {TMemoCommand::Type};
    return {};
}

bool IsMemoShortcut(const QKeyEvent& key) {
    const bool typed = !key.text().isEmpty() && key.text().at(0).isPrint() &&
                       !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    static constexpr K::StandardKey kEditing[] = {K::Undo,   K::Redo,   K::Copy,     K::Cut,
                                                  K::Paste,  K::SelectAll, K::Delete, K::Find,
                                                  K::FindNext, K::FindPrevious};
    return typed || IsRedoKey(key) || IsFollowKey(key) ||
           std::any_of(std::begin(kEditing), std::end(kEditing), [&](K::StandardKey k) { return key.matches(k); });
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
    const TKeyCommand key = CommandOfKey(*event, findBar_ != nullptr && findBar_->isVisible());
    if (key.command == TMemoCommand::None) {
        event->ignore();
        return;
    }
    Run(key, event->text());
    event->accept();
}

void TMemo::Run(const TKeyCommand& key, const QString& typed) {
    if (const std::optional<std::size_t> target = TextMoveTarget(key.command, text_, selection_, key.extend)) {
        MoveTo(*target, key.extend);
        return;
    }
    if (const std::optional<TDeletion> deletion = DeletionOf(key.command, text_, selection_)) {
        if (deletion->end > deletion->begin)
            Edit(deletion->begin, deletion->end - deletion->begin, {}, deletion->kind);
        return;
    }
    const std::size_t piece = text_.PieceOf(selection_.cursor);
    const std::size_t last = text_.PieceCount() - 1;
    const std::size_t rows = static_cast<std::size_t>(VisibleRows());
    switch (key.command) {
    case TMemoCommand::NextLine:
        piece < last ? MoveToPiece(piece + 1, key.extend) : MoveTo(text_.Size(), key.extend);
        break;
    case TMemoCommand::PreviousLine: piece > 0 ? MoveToPiece(piece - 1, key.extend) : MoveTo(0, key.extend); break;
    case TMemoCommand::NextPage:
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(rows));
        MoveToPiece(std::min(last, piece + rows), key.extend);
        break;
    case TMemoCommand::PreviousPage:
        verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(rows));
        MoveToPiece(piece > rows ? piece - rows : 0, key.extend);
        break;
    case TMemoCommand::SelectAll: SelectAll(); break;
    case TMemoCommand::Undo: Undo(); break;
    case TMemoCommand::Redo: Redo(); break;
    case TMemoCommand::Copy: Copy(); break;
    case TMemoCommand::Cut: Cut(); break;
    case TMemoCommand::Paste: Paste(); break;
    case TMemoCommand::Break: InsertText("\r\n"); break;
    case TMemoCommand::Tab: InsertText("\t"); break;
    case TMemoCommand::Type: TypeText(typed); break;
    case TMemoCommand::Find: OpenFindBar(); break;
    case TMemoCommand::FindNext:
    case TMemoCommand::FindPrevious: FindBar()->FindAgain(key.command == TMemoCommand::FindPrevious); break;
    case TMemoCommand::CloseFind: CloseFindBar(); break;
    case TMemoCommand::Follow: lines_.SetFollowing(!lines_.Following()); break;
    default: break;
    }
}

void TMemo::MoveToPiece(std::size_t piece, bool keepAnchor) {
    // Up and Down keep the x the first of them started from.
    if (column_ < 0) column_ = XOf(selection_.cursor);
    MoveTo(layout_.OffsetAtX(piece, column_), keepAnchor, true);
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
