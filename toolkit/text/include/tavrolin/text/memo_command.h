#pragma once
// The memo's commands, as keys stand for them (memo_keys.h), and what the
// moving and deleting ones do where the text alone decides it: so that the
// key table and the steps are tested without a widget.

#include <cstddef>
#include <optional>

#include "tavrolin/text/selection.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {

enum class TMemoCommand {
    None,  // not the memo's key
    // Moves; with `extend` they select.
    NextChar,
    PreviousChar,
    NextWord,
    PreviousWord,
    LineStart,
    LineEnd,
    DocumentStart,
    DocumentEnd,
    NextLine,
    PreviousLine,
    NextPage,
    PreviousPage,
    SelectAll,
    // Edits.
    Undo,
    Redo,
    Copy,
    Cut,
    Paste,
    DeleteNextChar,
    DeletePreviousChar,
    DeleteWordBefore,
    DeleteWordAfter,
    DeleteSelection,  // the context menu's Delete
    Break,            // Enter
    Tab,
    Type,  // the key's printable text
    // The find bar.
    Find,
    FindNext,
    FindPrevious,
    CloseFind,
    // Following the end of the loaded file, on or off.
    Follow,
    // The go-to bar, and the moves past a gap it offers.
    GoTo,
    NextGap,
    PreviousGap,
    // The filter bar, and saving only the lines a filter shows.
    Filter,
    SaveShown,
    // The timeline strip, shown or hidden.
    Timeline,
};

struct TKeyCommand {
    TMemoCommand command = TMemoCommand::None;
    bool extend = false;  // a move that selects (Shift)

    friend bool operator==(const TKeyCommand&, const TKeyCommand&) = default;
};

// Where a move by characters, words, line ends or to an end of the text puts
// the cursor. Nothing for the other commands, line and page moves among them
// (they need the layout and the view).
std::optional<std::size_t> TextMoveTarget(TMemoCommand command, const MemoText& text, const TSelection& selection,
                                          bool extend);

// The bytes a deleting command takes out, and how it joins the history.
struct TDeletion {
    std::size_t begin = 0;
    std::size_t end = 0;  // == begin: nothing to delete
    TEditKind kind = TEditKind::Separate;
};
// The selection when there is one, else the character or word beside the
// cursor. Nothing for a command that deletes nothing.
std::optional<TDeletion> DeletionOf(TMemoCommand command, const MemoText& text, const TSelection& selection);

}  // namespace tavrolin::toolkit
