// The memo's key map and context menu both come from its command table: every
// key a command is bound to reaches that command, the memo claims it before
// the window's shortcuts exactly when the command says so, and the menu holds
// the table's commands at their places with their texts, keys and states.

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/widgets/command_table.h"
#include "tavrolin/widgets/keys.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/texts.h"

namespace tavrolin::toolkit {
namespace {

// Gives a readable label for failure messages, such as "Ctrl+G".
std::string Name(const QKeySequence& keys) { return keys.toString().toStdString(); }

// Each key the platform binds a command to, as a press with no text.
TEST(MemoCommandTable, EveryBoundKeyReachesItsCommand) {
    // Counts the presses tried, so that a table with no bindings fails at the end instead of
    // passing with its loops never entered.
    int keys = 0;
    for (const TCommand& command : MemoCommands()) {
        for (const TCommandKey& bound : command.keys) {
            // The plain bindings must come back with extend false and the selecting ones with
            // extend true, both under the same command id.
            for (const bool selecting : {false, true}) {
                for (const QKeySequence& sequence : bound.Bindings(selecting)) {
                    const QKeyCombination combination = sequence[0];
                    const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
                    const TKeyCommand got = CommandOfKey(press, true);
                    EXPECT_EQ(static_cast<int>(got.command), static_cast<int>(command.id)) << Name(sequence);
                    EXPECT_EQ(got.extend, selecting) << Name(sequence);
                    // Qt sends ShortcutOverride before it matches shortcuts, and a widget that
                    // accepts it gets the key as an ordinary press. The answer must therefore
                    // agree with claimsKeys for the same combination.
                    const QKeyEvent override(QEvent::ShortcutOverride, combination.key(),
                                             combination.keyboardModifiers());
                    EXPECT_EQ(IsMemoShortcut(override), command.claimsKeys) << Name(sequence);
                    ++keys;
                }
            }
        }
    }
    EXPECT_GT(keys, 30);  // the platform's bindings were there to try
}

TEST(MemoCommandTable, EveryIdIsDefinedOnce) {
    std::map<int, int> seen;
    for (const TCommand& command : MemoCommands()) {
        // A new map entry starts at 0, so the first sight of an id gives 1 and a repeated id gives
        // 2 and fails.
        EXPECT_EQ(++seen[static_cast<int>(command.id)], 1) << static_cast<int>(command.id);
        EXPECT_NE(command.run, nullptr) << static_cast<int>(command.id);
    }
}

class MemoContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a parent the memo belongs to this pointer alone, so Qt does not delete it a
        // second time.
        memo = std::make_unique<TMemo>(nullptr);
        memo->InsertText("one two");
        memo->SetCursorPosition(0);
        memo->SetCursorPosition(3, true);
    }

    std::unique_ptr<TMemo> memo;
};

TEST_F(MemoContextMenuTest, HoldsTheTablesCommandsAtTheirPlaces) {
    // The caller owns the menu, and the actions read below live as long as it does.
    const std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
    const QList<QAction*> actions = menu->actions();
    const std::span<const TMenuPlace> places = MemoContextMenu();
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(places.size()));
    std::map<int, int> placed;
    for (std::size_t i = 0; i < places.size(); ++i) {
        const QAction* action = actions[static_cast<qsizetype>(i)];
        SCOPED_TRACE(action->text().toStdString());
        switch (places[i].kind) {
        case TMenuPlace::Separator: EXPECT_TRUE(action->isSeparator()); break;
        case TMenuPlace::Encodings:
            EXPECT_NE(action->menu(), nullptr);
            EXPECT_EQ(action->text(), texts::EncodingMenu());
            break;
        case TMenuPlace::Command: {
            const TCommand* command = FindMemoCommand(places[i].command);
            // These two stop the test, as the checks after them read through both pointers.
            ASSERT_NE(command, nullptr);
            ASSERT_NE(command->text, nullptr);
            ++placed[static_cast<int>(command->id)];
            EXPECT_EQ(action->text(), command->text());
            // The menu shows the first key of a command; a command bound to none must show an
            // empty shortcut.
            EXPECT_EQ(action->shortcut(), command->keys.empty() ? QKeySequence() : command->keys.front().Shown());
            // A command without an enabled function counts as enabled. The memo has not changed
            // since the menu was built, so asking again gives the state the menu saw.
            EXPECT_EQ(action->isEnabled(), command->enabled == nullptr || command->enabled(*memo));
            EXPECT_EQ(action->isCheckable(), command->checked != nullptr);
            break;
        }
        }
    }
    // A command with a menu text stands in the menu, once.
    for (const TCommand& command : MemoCommands()) {
        if (command.text != nullptr) {
            // A command that has a text but no place reads as 0 here, and one placed twice as 2;
            // both fail.
            EXPECT_EQ(placed[static_cast<int>(command.id)], 1) << command.text().toStdString();
        }
    }
}

// The menu users know, entry by entry, with the platform's keys it shows.
TEST_F(MemoContextMenuTest, KeepsItsOrderTextsAndKeys) {
    // The test above compares the menu with the table and would follow a change in the table. This
    // one holds literal texts and order, so such a change has to be made here too.
    const std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
    std::vector<std::string> got;
    for (const QAction* action : menu->actions()) {
        // An entry becomes its text, a bar and its key, as in "Go To|Ctrl+G"; one without a key
        // ends in the bar, as in "Delete|".
        got.push_back(action->isSeparator()
                          ? "-"
                          : (action->text() + QLatin1Char('|') + action->shortcut().toString()).toStdString());
    }
    // A standard key turns into the platform's first binding for it, so the expected list fits the
    // platform the test runs on.
    const auto entry = [](const char* text, const QKeySequence& keys) {
        return std::string(text) + "|" + keys.toString().toStdString();
    };
    using K = QKeySequence;
    const std::vector<std::string> expected{
        entry("&Undo", K::Undo),
        entry("&Redo", K::Redo),
        "-",
        entry("Cu&t", K::Cut),
        entry("&Copy", K::Copy),
        entry("&Paste", K::Paste),
        entry("Delete", {}),
        "-",
        entry("Select All", K::SelectAll),
        "-",
        entry("&Encoding", {}),
        "-",
        entry("Follow End of File", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)),
        entry("Go To", QKeySequence(Qt::CTRL | Qt::Key_G)),
        entry("Timeline", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)),
        "-",
        entry("Filter…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)),
        entry("保存显示的行", {}),
    };
    EXPECT_EQ(got, expected);
}

// A menu entry runs its command's handler, as the command's key does.
TEST_F(MemoContextMenuTest, AnEntryRunsWhatItsKeyRuns) {
    const std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
    for (QAction* action : menu->actions())
        if (action->text() == texts::SelectAll()) action->trigger();
    // "one two" is 7 bytes long, so the whole text is 0 to 7.
    EXPECT_EQ(memo->Selection(), (std::pair<std::size_t, std::size_t>{0, 7}));
    // Built anew so that its states come from the memo with everything selected; QAction::trigger
    // does nothing on a disabled action.
    const std::unique_ptr<QMenu> again(memo->CreateContextMenu());
    for (QAction* action : again->actions())
        if (action->text() == texts::Delete()) action->trigger();
    EXPECT_EQ(memo->Lines().Text(), "");
    // The key must undo what the menu entry did, in one step and without also taking back the
    // insertion from SetUp. sendEvent returns after the event is handled, so the text can be
    // checked at once.
    QKeyEvent undo(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::sendEvent(memo.get(), &undo);
    EXPECT_EQ(memo->Lines().Text(), "one two");
}

}  // namespace
}  // namespace tavrolin::toolkit
