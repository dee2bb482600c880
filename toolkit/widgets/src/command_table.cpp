// The memo's command table: every command with its text, keys and handler,
// and the context menu's places by id.

#include "tavrolin/widgets/command_table.h"

#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

#include "tavrolin/widgets/clipboard.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/go_to_bar.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

using K = QKeySequence;
using C = TMemoCommand;
using Key = TCommandKey;

// Defines what the memo can be told to do, as a static table with one row per command: its keys,
// its handler and, where it has them, a menu text and tests for enabled and checked. MemoCommands
// hands out the table, FindMemoCommand finds a row by id, and MemoContextMenu lays out the menu as
// ids that lead back to rows. A handler gets the memo and a call that names the command, so one
// lambda can serve several rows. Row order matters where two rows could match the same key.
bool IsEscape(const QKeyEvent& key) { return key.key() == Qt::Key_Escape; }

// Backspace alone or with Shift; with Ctrl it deletes a word (DeleteStartOfWord).
bool IsBackspace(const QKeyEvent& key) {
    // Shift and the keypad flag are masked out before the test, so Shift+Backspace passes, while
    // Ctrl, Alt or Meta leaves a bit set and fails.
    return key.key() == Qt::Key_Backspace && !(key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
}

// Qt tells the main Return key from the keypad's Enter, so both are named. Modifiers are not
// looked at: Shift+Enter is a match too.
bool IsEnter(const QKeyEvent& key) { return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter; }

// Qt reports Shift+Tab as Key_Backtab, which does not match here.
bool IsTab(const QKeyEvent& key) { return key.key() == Qt::Key_Tab; }

// Printable text without Ctrl or Meta: what the key types.
bool IsTyped(const QKeyEvent& key) {
    const QString typed = key.text();
    // Leaves out the control characters and DEL, which some keys carry as their text: Escape gives
    // 0x1B and Backspace 0x08, and neither is to be typed.
    const auto printable = [](QChar c) { return c.unicode() >= 0x20 && c.unicode() != 0x7F; };
    // The test for empty text is needed because all_of is true of an empty range: without it an
    // arrow key or Shift alone would count as typing. Alt is not barred, so a character made with
    // it is still typed.
    return !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), printable) &&
           !(key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

bool HasSelection(const TMemo& memo) {
    const auto [begin, end] = memo.Selection();
    return begin != end;
}

}  // namespace

// A friend of TMemo: the handlers reach the memo's cursor, text and lines.
std::span<const TCommand> MemoCommands() {
    // Moves by characters, words, line ends or to an end of the text, and the
    // deletes: where the text alone decides (memo_commands.h).
    constexpr auto moveInText = [](TMemo& m, const TCommandCall& c) {
        // No target means the cursor stays where it is. The command in the call picks the kind of
        // move, so all the rows for characters, words, line ends and document ends share this
        // handler.
        if (const std::optional<std::size_t> target = TextMoveTarget(c.command, m.text_, m.selection_, c.extend))
            m.MoveTo(*target, c.extend);
    };
    constexpr auto deleteInText = [](TMemo& m, const TCommandCall& c) {
        if (const std::optional<TDeletion> deletion = DeletionOf(c.command, m.text_, m.selection_)) {
            // A deletion with begin equal to end would change nothing, so no edit is made for it.
            // The kind found with the range is passed on, since Edit is told by it what sort of
            // step this is.
            if (deletion->end > deletion->begin)
                m.Edit(deletion->begin, deletion->end - deletion->begin, {}, deletion->kind);
        }
    };
    // Line and page moves need the view.
    constexpr auto nextLine = [](TMemo& m, const TCommandCall& c) {
        const std::size_t piece = m.text_.PieceOf(m.selection_.cursor).value();
        // On the last piece there is no line below, so the cursor goes to the end of the text. The
        // count is unsigned and must be at least 1, or the subtraction would wrap round.
        piece < m.text_.PieceCount() - 1 ? m.MoveToPiece(piece + 1, c.extend) : m.MoveTo(m.text_.Size(), c.extend);
    };
    constexpr auto previousLine = [](TMemo& m, const TCommandCall& c) {
        const std::size_t piece = m.text_.PieceOf(m.selection_.cursor).value();
        // Tested before subtracting, because piece is unsigned. On the first piece the cursor goes
        // to the start of the text instead.
        piece > 0 ? m.MoveToPiece(piece - 1, c.extend) : m.MoveTo(0, c.extend);
    };
    constexpr auto nextPage = [](TMemo& m, const TCommandCall& c) {
        const std::size_t piece = m.text_.PieceOf(m.selection_.cursor).value();
        const std::size_t rows = static_cast<std::size_t>(m.VisibleRows());
        // The view is scrolled by a page as well as the cursor moved. The scroll bar limits the
        // value to its own range, so near the end it moves by less than a page.
        m.verticalScrollBar()->setValue(m.verticalScrollBar()->value() + static_cast<int>(rows));
        // Stops at the last piece: with 100 pieces, the cursor in piece 90 and 20 rows, min(99,
        // 110) gives 99.
        m.MoveToPiece(std::min(m.text_.PieceCount() - 1, piece + rows), c.extend);
    };
    constexpr auto previousPage = [](TMemo& m, const TCommandCall& c) {
        const std::size_t piece = m.text_.PieceOf(m.selection_.cursor).value();
        const std::size_t rows = static_cast<std::size_t>(m.VisibleRows());
        m.verticalScrollBar()->setValue(m.verticalScrollBar()->value() - static_cast<int>(rows));
        // Compared before subtracting, to keep the unsigned result from wrapping: with 20 rows,
        // piece 50 goes to 30, while piece 5 goes to 0.
        m.MoveToPiece(piece > rows ? piece - rows : 0, c.extend);
    };
    constexpr auto findAgain = [](TMemo& m, const TCommandCall& c) {
        // One handler serves both directions: FindPrevious passes true, and the other row that
        // uses it, FindNext, passes false.
        m.FindBar()->FindAgain(c.command == TMemoCommand::FindPrevious);
    };
    // The menu's entry says which way; the key turns it round.
    constexpr auto follow = [](TMemo& m, const TCommandCall& c) {
        m.lines_.SetFollowing(c.checked.value_or(!m.lines_.Following()));
    };

    // The gap moves show their outcome in the go-to bar, opened for it.
    constexpr auto pastGap = [](TMemo& m, const TCommandCall& c) {
        // A bar already open is left as it is. The gap moves work from the duration the bar holds,
        // so they go through the bar even when it was closed.
        if (m.GoToBar()->isHidden()) m.OpenGoToBar();
        m.GoToBar()->GoPastGap(c.command == TMemoCommand::PreviousGap);
    };

    // Built once, at the first call, and kept until the program ends, so spans and pointers into
    // it stay valid. The designated initializers must follow the order of TCommand's members, so a
    // new row has to list its fields in the same order as these. A field left out takes its
    // default. The lambdas capture nothing and reach the memo through their argument.
    static const TCommand kCommands[] = {
        // The find bar's keys come first: Ctrl+F and F3 are nothing else.
        {.id = C::Find,
         .keys = {Key::Standard(K::Find)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.OpenFindBar(); }},
        {.id = C::FindPrevious, .keys = {Key::Standard(K::FindPrevious)}, .claimsKeys = true, .run = findAgain},
        // F3 alone: the platform's other key for it, Ctrl+G, opens the go-to bar.
        {.id = C::FindNext, .keys = {Key::Fixed(Qt::Key_F3)}, .claimsKeys = true, .run = findAgain},
        {.id = C::CloseFind,
         .keys = {Key::Rule(IsEscape)},
         .whileFinding = true,
         .run = [](TMemo& m, const TCommandCall&) { m.CloseFindBar(); }},
        {.id = C::Follow,
         .text = texts::FollowEndOfFile,
         .keys = {Key::Fixed(kFollowKey)},
         .claimsKeys = true,
         .run = follow,
         .enabled = [](const TMemo& m) { return m.lines_.CanFollow(); },
         .checked = [](const TMemo& m) { return m.lines_.Following(); },
         .objectName = "follow"},
        // The go-to bar: Ctrl+G opens it, F4 and Shift+F4 move past a gap of
        // the duration it holds.
        {.id = C::GoTo,
         .text = texts::GoTo,
         .keys = {Key::Fixed(kGoToKey)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.OpenGoToBar(); },
         .objectName = "goTo"},
        {.id = C::NextGap, .keys = {Key::Fixed(Qt::Key_F4)}, .claimsKeys = true, .run = pastGap},
        {.id = C::PreviousGap, .keys = {Key::Fixed(Qt::SHIFT | Qt::Key_F4)}, .claimsKeys = true, .run = pastGap},
        {.id = C::Filter,
         .text = texts::FilterCommand,
         .keys = {Key::Fixed(kFilterKey)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.OpenFilterBar(); },
         .objectName = "filter"},
        {.id = C::SaveShown,
         .text = texts::SaveShownLines,
         .run =
             [](TMemo& m, const TCommandCall&) {
                 // Tested here as well as in enabled, so that running the command without asking
                 // enabled first does nothing when no handler is set.
                 if (m.OnSaveShown) m.OnSaveShown();
             },
         .enabled = [](const TMemo& m) { return m.Filtered() && m.OnSaveShown != nullptr; },
         .objectName = "saveShown"},
        {.id = C::Timeline,
         .text = texts::Timeline,
         .keys = {Key::Fixed(kTimelineKey)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall& c) { m.ShowTimeline(c.checked.value_or(!m.TimelineShown())); },
         .checked = [](const TMemo& m) { return m.TimelineShown(); },
         .objectName = "timeline"},
        // Moves; with Shift they select.
        {.id = C::NextChar, .keys = {Key::Move(K::MoveToNextChar, K::SelectNextChar)}, .run = moveInText},
        {.id = C::PreviousChar, .keys = {Key::Move(K::MoveToPreviousChar, K::SelectPreviousChar)}, .run = moveInText},
        {.id = C::NextWord, .keys = {Key::Move(K::MoveToNextWord, K::SelectNextWord)}, .run = moveInText},
        {.id = C::PreviousWord, .keys = {Key::Move(K::MoveToPreviousWord, K::SelectPreviousWord)}, .run = moveInText},
        {.id = C::LineStart,
         .keys = {Key::Move(K::MoveToStartOfLine, K::SelectStartOfLine),
                  Key::Move(K::MoveToStartOfBlock, K::SelectStartOfBlock)},
         .run = moveInText},
        {.id = C::LineEnd,
         .keys = {Key::Move(K::MoveToEndOfLine, K::SelectEndOfLine),
                  Key::Move(K::MoveToEndOfBlock, K::SelectEndOfBlock)},
         .run = moveInText},
        {.id = C::DocumentStart,
         .keys = {Key::Move(K::MoveToStartOfDocument, K::SelectStartOfDocument)},
         .run = moveInText},
        {.id = C::DocumentEnd, .keys = {Key::Move(K::MoveToEndOfDocument, K::SelectEndOfDocument)}, .run = moveInText},
        {.id = C::NextLine, .keys = {Key::Move(K::MoveToNextLine, K::SelectNextLine)}, .run = nextLine},
        {.id = C::PreviousLine, .keys = {Key::Move(K::MoveToPreviousLine, K::SelectPreviousLine)}, .run = previousLine},
        {.id = C::NextPage, .keys = {Key::Move(K::MoveToNextPage, K::SelectNextPage)}, .run = nextPage},
        {.id = C::PreviousPage, .keys = {Key::Move(K::MoveToPreviousPage, K::SelectPreviousPage)}, .run = previousPage},
        // Edits. Redo: the platform's key (Ctrl+Shift+Z here), and Ctrl+Y,
        // which users of other editors press.
        {.id = C::Redo,
         .text = texts::Redo,
         .keys = {Key::Standard(K::Redo), Key::Fixed(Qt::CTRL | Qt::Key_Y)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.Redo(); },
         .enabled = [](const TMemo& m) { return m.IsRedoAvailable(); }},
        {.id = C::SelectAll,
         .text = texts::SelectAll,
         .keys = {Key::Standard(K::SelectAll)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.SelectAll(); },
         .enabled = [](const TMemo& m) { return m.text_.Size() > 0; }},
        {.id = C::Undo,
         .text = texts::Undo,
         .keys = {Key::Standard(K::Undo)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.Undo(); },
         .enabled = [](const TMemo& m) { return m.IsUndoAvailable(); }},
        {.id = C::Copy,
         .text = texts::Copy,
         .keys = {Key::Standard(K::Copy)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.Copy(); },
         .enabled = HasSelection},
        {.id = C::Cut,
         .text = texts::Cut,
         .keys = {Key::Standard(K::Cut)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.Cut(); },
         .enabled = HasSelection},
        {.id = C::Paste,
         .text = texts::Paste,
         .keys = {Key::Standard(K::Paste)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall&) { m.Paste(); },
         .enabled = [](const TMemo&) { return ClipboardHasText(); }},
        // The word deletes before Delete and Backspace.
        {.id = C::DeleteWordBefore, .keys = {Key::Standard(K::DeleteStartOfWord)}, .run = deleteInText},
        {.id = C::DeleteWordAfter, .keys = {Key::Standard(K::DeleteEndOfWord)}, .run = deleteInText},
        {.id = C::DeleteNextChar, .keys = {Key::Standard(K::Delete)}, .claimsKeys = true, .run = deleteInText},
        {.id = C::DeletePreviousChar, .keys = {Key::Rule(IsBackspace)}, .run = deleteInText},
        {.id = C::Break,
         .keys = {Key::Rule(IsEnter)},
         .run = [](TMemo& m, const TCommandCall&) { m.InsertText("\r\n"); }},
        {.id = C::Tab, .keys = {Key::Rule(IsTab)}, .run = [](TMemo& m, const TCommandCall&) { m.InsertText("\t"); }},
        {.id = C::Type,
         .keys = {Key::Rule(IsTyped)},
         .claimsKeys = true,
         .run = [](TMemo& m, const TCommandCall& c) { m.TypeText(c.typed); }},
        // The menu's Delete takes the selection out as a step of its own; the
        // Delete key's steps join (DeleteNextChar).
        {.id = C::DeleteSelection,
         .text = texts::Delete,
         .run = [](TMemo& m, const TCommandCall&) { m.DeleteSelection(); },
         .enabled = HasSelection},
    };
    // The span refers to the static array and copies no row.
    return kCommands;
}

// Walks the table from the top and gives the first row with this id, or null when there is none,
// which a caller has to allow for. The pointer leads into the static table: it is not owned and
// stays valid until the program ends.
const TCommand* FindMemoCommand(TMemoCommand id) {
    const std::span<const TCommand> commands = MemoCommands();
    const auto found = std::find_if(commands.begin(), commands.end(), [id](const TCommand& c) { return c.id == id; });
    // Turns the iterator into a plain pointer, after the check that it may be dereferenced.
    return found != commands.end() ? &*found : nullptr;
}

// Gives the menu from top to bottom. A place holds an id rather than a text or handler, so a
// change to a command's row needs no change here. Separators and the encodings' place name no
// command.
std::span<const TMenuPlace> MemoContextMenu() {
    using P = TMenuPlace;
    // Every command listed here has a text in its table row, and one added needs a text as well.
    // That is why Delete is DeleteSelection: the row of the Delete key, DeleteNextChar, has none.
    static constexpr TMenuPlace kMenu[] = {
        {P::Command, C::Undo},
        {P::Command, C::Redo},
        {P::Separator},
        {P::Command, C::Cut},
        {P::Command, C::Copy},
        {P::Command, C::Paste},
        {P::Command, C::DeleteSelection},
        {P::Separator},
        {P::Command, C::SelectAll},
        {P::Separator},
        {P::Encodings},
        {P::Separator},
        {P::Command, C::Follow},
        {P::Command, C::GoTo},
        {P::Command, C::Timeline},
        {P::Separator},
        {P::Command, C::Filter},
        {P::Command, C::SaveShown},
    };
    return kMenu;
}

}  // namespace tavrolin::toolkit
