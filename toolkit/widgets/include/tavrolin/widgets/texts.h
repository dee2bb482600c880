#pragma once
// Every text the widgets show of their own, in one place: the list's context
// menu, the encoding's tip and the find bar. Each goes through Qt's
// translation system; the Chinese is in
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
// The list's context menu: following the end of the loaded file.
QString FollowEndOfFile();
// Beside the horizontal scroll bar while the list follows its file's end.
QString Following();

// The find bar.
QString FindLabel();
QString MatchCase();
QString WrappedRound();
QString NotFound();

// The timeline strip: its entry in the context menu; pointing at an
// interval (%1, %2 its ends, %3 its records, %4 of them ERROR or FATAL, %5
// WARN); the offer after a drag (%1, %2 the range's ends); a list with no
// stamped record; a list too large to count that is no loaded file (%1 MiB).
QString Timeline();
QString TimelineTip();
QString TimelineShowOnly();
QString TimelineNoRecords();
QString TimelineNotCounted();

// A selection too large to copy: %1 its size, %2 the limit, in bytes.
QString CopyTooLarge();

}  // namespace tavrolin::toolkit::texts
