// The memo's key map: which command each key stands for, without a memo.

#include <QKeyEvent>
#include <gtest/gtest.h>

#include "tavrolin/widgets/keys.h"

namespace tavrolin::toolkit {
namespace {

// Builds key events by hand and checks what the key map makes of them, with no widget created. One
// test runs a table of key presses through CommandOfKey and compares both the command and its
// extend flag. The other passes ShortcutOverride events to IsMemoShortcut, which tells whether the
// memo claims a key ahead of the window's shortcuts.
struct KeyCase {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    // With Ctrl held, a letter's text is its code less 0x40: Z is 0x5A, so its rows carry \x1A.
    // Ctrl+Z and Ctrl+Shift+Z share that text, and only the modifiers part Undo from Redo.
    const char* text;
    // Matters to Escape here: CloseFind with the bar open, None with it closed.
    bool findBarOpen;
    // Rows that name only a command leave extend at its default, so Shift+Backspace must delete
    // without extending a selection.
    TKeyCommand command;
};

TEST(MemoKeyTable, KeysStandForTheirCommands) {
    using C = TMemoCommand;
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    const KeyCase cases[] = {
        {Qt::Key_Right, none, "", false, {C::NextChar, false}},
        {Qt::Key_Right, shift, "", false, {C::NextChar, true}},
        {Qt::Key_Left, ctrl, "", false, {C::PreviousWord, false}},
        {Qt::Key_Home, none, "", false, {C::LineStart, false}},
        {Qt::Key_End, ctrl | shift, "", false, {C::DocumentEnd, true}},
        {Qt::Key_Down, none, "", false, {C::NextLine, false}},
        {Qt::Key_PageUp, shift, "", false, {C::PreviousPage, true}},
        {Qt::Key_A, ctrl, "\x01", false, {C::SelectAll}},
        {Qt::Key_Z, ctrl, "\x1A", false, {C::Undo}},
        {Qt::Key_Z, ctrl | shift, "\x1A", false, {C::Redo}},
        {Qt::Key_Y, ctrl, "\x19", false, {C::Redo}},
        {Qt::Key_C, ctrl, "\x03", false, {C::Copy}},
        {Qt::Key_X, ctrl, "\x18", false, {C::Cut}},
        {Qt::Key_V, ctrl, "\x16", false, {C::Paste}},
        {Qt::Key_Delete, none, "\x7F", false, {C::DeleteNextChar}},
        {Qt::Key_Backspace, none, "\b", false, {C::DeletePreviousChar}},
        {Qt::Key_Backspace, shift, "\b", false, {C::DeletePreviousChar}},
        {Qt::Key_Backspace, ctrl, "", false, {C::DeleteWordBefore}},
        {Qt::Key_Delete, ctrl, "", false, {C::DeleteWordAfter}},
        {Qt::Key_Return, none, "\r", false, {C::Break}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", false, {C::Break}},
        {Qt::Key_Tab, none, "\t", false, {C::Tab}},
        {Qt::Key_A, none, "a", false, {C::Type}},
        {Qt::Key_A, shift, "A", false, {C::Type}},
        {Qt::Key_F, ctrl, "\x06", false, {C::Find}},
        {Qt::Key_F3, none, "", false, {C::FindNext}},
        {Qt::Key_F3, shift, "", false, {C::FindPrevious}},
        {Qt::Key_Escape, none, "\x1B", true, {C::CloseFind}},
        {Qt::Key_Escape, none, "\x1B", false, {C::None}},
        {Qt::Key_B, ctrl, "\x02", false, {C::None}},
        {Qt::Key_F5, none, "", false, {C::None}},
    };
    for (const KeyCase& c : cases) {
        const QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers, QString::fromLatin1(c.text));
        const TKeyCommand got = CommandOfKey(key, c.findBarOpen);
        // Compared as ints so that a failure prints numbers; the streamed key sequence names the
        // row, and the loop goes on to the remaining rows.
        EXPECT_EQ(static_cast<int>(got.command), static_cast<int>(c.command.command))
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
        EXPECT_EQ(got.extend, c.command.extend) << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

// Qt sends ShortcutOverride before it tries shortcuts; accepting it makes the key arrive as an
// ordinary press.
TEST(MemoKeyTable, EditingKeysAndTypedTextComeBeforeTheWindowsShortcuts) {
    EXPECT_TRUE(IsMemoShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Z, Qt::ControlModifier, "\x1A")));
    EXPECT_TRUE(IsMemoShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Y, Qt::ControlModifier, "\x19")));
    EXPECT_TRUE(IsMemoShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Q, Qt::NoModifier, "q")));
    // Ctrl+Q does carry text, but \x11 is a control character, so having text is not enough to
    // claim a key.
    EXPECT_FALSE(IsMemoShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_Q, Qt::ControlModifier, "\x11")));
    EXPECT_FALSE(IsMemoShortcut(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_F5, Qt::NoModifier)));
}

}  // namespace
}  // namespace tavrolin::toolkit
