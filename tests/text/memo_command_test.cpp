// The moving and deleting commands over texts with multi-byte characters,
// CR LF and selections, without a widget.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tavrolin/text/memo_command.h"

namespace tavrolin::toolkit {
namespace {

// Assigns with `false`, so loading the text leaves no undo step. The cases write their line breaks
// as CR LF already.
MemoText TextOf(const std::string& bytes) {
    MemoText text;
    text.Assign(bytes, false);
    return text;
}

// One move and the offset it should lead to.
struct MoveCase {
    const char* what;
    std::string text;
    // The fixed end first, then the cursor: {4, 1} is a selection made backward, with the cursor
    // at 1.
    TSelection selection;
    TMemoCommand command;
    bool extend;
    // Empty when the text alone cannot give a target, either because the move depends on the
    // layout or because the command is no move.
    std::optional<std::size_t> target;
};

// A plain Right or Left with a selection goes to that side of it without a further step: {1, 4}
// gives 4. When extending, the step starts from the cursor, so the same selection gives 5.
TEST(TextMoveTarget, StepsOverWholeCharactersWordsAndLines) {
    // The literal is split because 'b' is a hex digit and would otherwise be read as part of the
    // \xAD escape. The offsets are 0 for a, 1 to 3 for the character, 4 for b and 5 for the end.
    const std::string zh =
        "a\xE4\xB8\xAD"
        "b";  // a, one three-byte character, b
    const MoveCase cases[] = {
        {"Right over a whole character", zh, {1, 1}, TMemoCommand::NextChar, false, 4},
        {"Left over a whole character", zh, {4, 4}, TMemoCommand::PreviousChar, false, 1},
        {"Right over CR LF at once", "ab\r\ncd", {2, 2}, TMemoCommand::NextChar, false, 4},
        {"Right ends a selection at its end", "abcdef", {1, 4}, TMemoCommand::NextChar, false, 4},
        {"Left ends a backward selection at its start", "abcdef", {4, 1}, TMemoCommand::PreviousChar, false, 1},
        {"Shift+Right extends from the cursor", "abcdef", {1, 4}, TMemoCommand::NextChar, true, 5},
        {"Home goes to the line's start", "abc\r\ndef", {7, 7}, TMemoCommand::LineStart, false, 5},
        {"End stops before the break", "abc\r\ndef", {1, 1}, TMemoCommand::LineEnd, false, 3},
        {"Ctrl+End goes to the end", "abc\r\ndef", {1, 1}, TMemoCommand::DocumentEnd, false, 8},
        {"Ctrl+Right goes to the word's end", "one two", {0, 0}, TMemoCommand::NextWord, false, 3},
        {"Ctrl+Left goes to the word's start", "one two", {7, 7}, TMemoCommand::PreviousWord, false, 4},
        {"Down needs the layout", "a\r\nb", {0, 0}, TMemoCommand::NextLine, false, std::nullopt},
        {"an edit is no move", "ab", {0, 0}, TMemoCommand::DeleteNextChar, false, std::nullopt},
    };
    for (const MoveCase& c : cases) {
        const MemoText text = TextOf(c.text);
        // Compares optionals, so "no target" does not pass for offset 0.
        EXPECT_EQ(TextMoveTarget(c.command, text, c.selection, c.extend), c.target) << c.what;
    }
}

// One deletion command and the half-open byte range it should take. Equal ends mean that there is
// nothing to delete, which is still an answer, unlike the empty result for a command that deletes
// nothing by nature.
struct DeleteCase {
    const char* what;
    std::string text;
    TSelection selection;
    TMemoCommand command;
    std::size_t begin, end;
    // Character deletions are Erasing even when they take a selection; the word commands are
    // Separate, also with a selection.
    TEditKind kind;
};

// The range comes out in rising order whichever way the selection was made: {4, 1} gives 1 to 4.
// Without a selection, Ctrl+Delete at 3 in "one two" takes the blank along with the word, up to 7.
TEST(DeletionOf, TakesTheSelectionOrTheCharacterOrWordBeside) {
    const std::string zh =
        "a\xE4\xB8\xAD"
        "b";
    const DeleteCase cases[] = {
        {"Backspace takes a whole character", zh, {4, 4}, TMemoCommand::DeletePreviousChar, 1, 4, TEditKind::Erasing},
        {"Delete takes a CR LF whole", "ab\r\ncd", {2, 2}, TMemoCommand::DeleteNextChar, 2, 4, TEditKind::Erasing},
        {"Backspace at the start takes nothing",
         "ab",
         {0, 0},
         TMemoCommand::DeletePreviousChar,
         0,
         0,
         TEditKind::Erasing},
        {"Delete at the end takes nothing", "ab", {2, 2}, TMemoCommand::DeleteNextChar, 2, 2, TEditKind::Erasing},
        {"Backspace takes the selection", "abcdef", {4, 1}, TMemoCommand::DeletePreviousChar, 1, 4, TEditKind::Erasing},
        {"Ctrl+Backspace takes the word before",
         "one two",
         {7, 7},
         TMemoCommand::DeleteWordBefore,
         4,
         7,
         TEditKind::Separate},
        {"Ctrl+Delete takes the word after",
         "one two",
         {3, 3},
         TMemoCommand::DeleteWordAfter,
         3,
         7,
         TEditKind::Separate},
        {"Ctrl+Delete takes a selection instead",
         "one two",
         {1, 2},
         TMemoCommand::DeleteWordAfter,
         1,
         2,
         TEditKind::Separate},
    };
    for (const DeleteCase& c : cases) {
        const MemoText text = TextOf(c.text);
        const std::optional<TDeletion> deletion = DeletionOf(c.command, text, c.selection);
        // Stops the test before an empty optional would be dereferenced below.
        ASSERT_TRUE(deletion.has_value()) << c.what;
        EXPECT_EQ(deletion->begin, c.begin) << c.what;
        EXPECT_EQ(deletion->end, c.end) << c.what;
        EXPECT_EQ(deletion->kind, c.kind) << c.what;
    }
    // Paste is not a deletion, so the result is empty rather than an empty range.
    EXPECT_FALSE(DeletionOf(TMemoCommand::Paste, TextOf("ab"), {0, 0}).has_value());
}

}  // namespace
}  // namespace tavrolin::toolkit
