#pragma once
// The memo's commands, each defined once: its id, its text in the context
// menu, its keys and its handler. The key map (keys.cpp) and the context menu
// (menus.cpp) are both made from this table; the menu places commands by id.
// A new command: its id (TMemoCommand), its row and handler in
// command_table.cpp, and for the menu its place there and its text
// (texts.h, the .ts file).

#include <QKeyCombination>
#include <QString>

#include <optional>
#include <span>
#include <vector>

#include "tavrolin/text/memo_command.h"
#include "tavrolin/widgets/command_key.h"

namespace tavrolin::toolkit {

class TMemo;

// Turns following the loaded file's end on or off (as F follows in a pager;
// Ctrl+F alone finds).
inline constexpr QKeyCombination kFollowKey = Qt::CTRL | Qt::SHIFT | Qt::Key_F;
// Opens the filter bar (L for the list's lines).
inline constexpr QKeyCombination kFilterKey = Qt::CTRL | Qt::SHIFT | Qt::Key_L;

// Opens the go-to bar, as Ctrl+G does in editors.
inline constexpr QKeyCombination kGoToKey = Qt::CTRL | Qt::Key_G;

// Shows or hides the timeline strip below the list.
inline constexpr QKeyCombination kTimelineKey = Qt::CTRL | Qt::SHIFT | Qt::Key_T;

// How a command was asked for.
struct TCommandCall {
    TMemoCommand command = TMemoCommand::None;
    bool extend = false;          // a move that selects (Shift)
    QString typed;                // the key's text
    std::optional<bool> checked;  // from the menu: a checkable entry's new state; from a key, nothing (it toggles)
};

struct TCommand {
    TMemoCommand id = TMemoCommand::None;
    // Its text in the context menu; unset for a command the menu does not hold.
    QString (*text)() = nullptr;
    // Its keys; the menu shows the first. A key goes to the first command of
    // the table, and the first key of it, that matches.
    std::vector<TCommandKey> keys{};
    // Its keys go to the memo before any shortcut of the window.
    bool claimsKeys = false;
    // Its keys are the memo's only while the find bar is open (Escape).
    bool whileFinding = false;
    void (*run)(TMemo& memo, const TCommandCall& call) = nullptr;
    // In the menu: whether it can run now (unset: always), and for a
    // checkable entry whether it is on.
    bool (*enabled)(const TMemo& memo) = nullptr;
    bool (*checked)(const TMemo& memo) = nullptr;
    // The menu entry's object name, by which the window's code finds it.
    const char* objectName = nullptr;
};

// What stands at one place of the context menu.
struct TMenuPlace {
    enum Kind { Command, Separator, Encodings };
    Kind kind = Separator;
    TMemoCommand command = TMemoCommand::None;  // for a Command
};

// Every command of the memo, in the order keys are tried.
std::span<const TCommand> MemoCommands();
// The command of `id`; nullptr when the table has none.
const TCommand* FindMemoCommand(TMemoCommand id);
// The context menu from its top; the owner's entries follow.
std::span<const TMenuPlace> MemoContextMenu();

}  // namespace tavrolin::toolkit
