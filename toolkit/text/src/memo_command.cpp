// What the memo's moving and deleting commands do to the cursor and the text.

#include "tavrolin/text/memo_command.h"

namespace tavrolin::toolkit {

// Works out where a command takes the cursor or which range it deletes, and changes nothing
// itself: the text and the selection are only read. TextMoveTarget answers with an offset and
// DeletionOf with a range and its edit kind. Each returns nullopt for a command it does not
// handle, which lets a caller tell moves, deletions and other commands apart.
std::optional<std::size_t> TextMoveTarget(TMemoCommand command, const MemoText& text, const TSelection& selection,
                                          bool extend) {
    const std::size_t cursor = selection.cursor;
    const LineNumber piece = text.PieceOf(cursor);
    // A plain Left or Right over a selection lands on its own end.
    const bool collapse = !extend && !selection.Empty();
    switch (command) {
    case TMemoCommand::NextChar: return collapse ? selection.End() : text.NextBoundary(cursor);
    case TMemoCommand::PreviousChar: return collapse ? selection.Begin() : text.PreviousBoundary(cursor);
    // Word, line and document moves ignore the collapse and start from the cursor, even when text
    // is selected.
    case TMemoCommand::NextWord: return text.NextWordEnd(cursor);
    case TMemoCommand::PreviousWord: return text.PreviousWordStart(cursor);
    case TMemoCommand::LineStart: return text.PieceStart(piece);
    case TMemoCommand::LineEnd: return text.PieceEnd(piece);
    case TMemoCommand::DocumentStart: return 0;
    case TMemoCommand::DocumentEnd: return text.Size();
    default: return std::nullopt;
    }
}

// A selection is deleted exactly as it stands, whichever of the four commands is given; the
// command then decides only the edit kind.
std::optional<TDeletion> DeletionOf(TMemoCommand command, const MemoText& text, const TSelection& selection) {
    const std::size_t cursor = selection.cursor;
    const bool selected = !selection.Empty();
    switch (command) {
    case TMemoCommand::DeleteNextChar:
        if (selected) return TDeletion{selection.Begin(), selection.End(), TEditKind::Erasing};
        // At the end of the text the range is empty, not nullopt: a cursor at 5 in a text of size
        // 5 gives 5 to 5.
        return TDeletion{cursor, cursor < text.Size() ? text.NextBoundary(cursor) : cursor, TEditKind::Erasing};
    case TMemoCommand::DeletePreviousChar:
        if (selected) return TDeletion{selection.Begin(), selection.End(), TEditKind::Erasing};
        return TDeletion{cursor > 0 ? text.PreviousBoundary(cursor) : cursor, cursor, TEditKind::Erasing};
    case TMemoCommand::DeleteWordBefore:
        if (selected) return TDeletion{selection.Begin(), selection.End(), TEditKind::Separate};
        return TDeletion{text.PreviousWordStart(cursor), cursor, TEditKind::Separate};
    case TMemoCommand::DeleteWordAfter:
        if (selected) return TDeletion{selection.Begin(), selection.End(), TEditKind::Separate};
        return TDeletion{cursor, text.NextWordEnd(cursor), TEditKind::Separate};
    default: return std::nullopt;
    }
}

}  // namespace tavrolin::toolkit
