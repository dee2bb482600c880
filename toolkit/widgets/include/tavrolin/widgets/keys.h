#pragma once
// The memo's key map, made from its command table (command_table.h): which
// command a key stands for, and which keys the memo takes before the window's
// shortcuts. It needs Qt's key bindings (a QGuiApplication), not a memo.

#include "tavrolin/text/memo_command.h"

class QKeyEvent;

namespace tavrolin::toolkit {

// The command `key` stands for in the memo; TMemoCommand::None when the key
// is not the memo's. Escape is the memo's only while its find bar is open.
TKeyCommand CommandOfKey(const QKeyEvent& key, bool findBarOpen);

// Whether `key` belongs to the memo before any shortcut of the window: the
// keys of the commands that claim theirs (the editing keys, typed text).
bool IsMemoShortcut(const QKeyEvent& key);

}  // namespace tavrolin::toolkit
