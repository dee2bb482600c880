#pragma once
// Every text the toolkit shows of its own, in one place. Each goes through
// Qt's translation system; the Chinese is in
// toolkit/translations/tavrolin_toolkit_zh_CN.ts. To add one: a function here
// and in texts.cpp, then `cmake --build build --target update_translations`
// and its translation in the .ts file (the test suite fails until it has one).

#include <QString>

namespace tavrolin::toolkit::texts {

// The list's context menu.
QString Undo();
QString Redo();
QString Cut();
QString Copy();
QString Paste();
QString Delete();
QString SelectAll();
QString EncodingMenu();
// The tip of the encoding shown at the end of the horizontal scroll bar.
QString EncodingTip();

// The find bar.
QString FindLabel();
QString MatchCase();
QString WrappedRound();
QString NotFound();

// Below "Text exceeds memo capacity": for a file the list cannot hold, %1 its
// name, %2 its size in bytes, %3 the name as a shell takes it; for any other
// text.
QString FileTooLargeHint();
QString TextTooLargeHint();
// A file changed by another program while a command read it: %1 its name.
QString FileChangedWhileRead();
// The list's context menu: following the end of the loaded file.
QString FollowEndOfFile();

}  // namespace tavrolin::toolkit::texts
