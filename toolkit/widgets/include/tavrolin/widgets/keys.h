#pragma once
// The memo's key table: which command a key stands for. It needs Qt's key
// bindings (a QGuiApplication), not a memo.

#include <Qt>

#include "tavrolin/toolkit/memo_commands.h"

class QKeyEvent;

namespace tavrolin::toolkit {

// Turns following the loaded file's end on or off (as F follows in a pager;
// Ctrl+F alone finds); the context menu shows it by its entry.
inline constexpr QKeyCombination kFollowKey = Qt::CTRL | Qt::SHIFT | Qt::Key_F;

// The command `key` stands for in the memo; TMemoCommand::None when the key
// is not the memo's. Escape is the memo's only while its find bar is open.
TKeyCommand CommandOfKey(const QKeyEvent& key, bool findBarOpen);

// Whether `key` belongs to the memo before any shortcut of the window: the
// editing keys, and typed text.
bool IsMemoShortcut(const QKeyEvent& key);

}  // namespace tavrolin::toolkit
