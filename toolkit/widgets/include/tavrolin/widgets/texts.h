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

// The go-to bar and its command in the list's context menu. %1 of the
// outcomes: a line number (from 1); %2 a Beijing time; %3 a distance.
QString GoTo();
QString GoToLabel();
QString GoToPlaceholder();
QString GapLabel();
QString GapTip();
QString GoToUnreadable();
QString GoToFound();
QString GoToFoundExact();
QString GoToNone();           // %1 the time asked
QString GoToNoneYet();        // %1 the time asked; the list is still being indexed
QString GoToReadFromStart();  // %1 the disorder window
QString GoToLine();
QString GoToPastEnd();  // %1 the list's lines
QString GoToReading();
QString GapFound();
QString GapNoneAfter();  // %1 the gap
QString GapNoneBefore();
QString GapUnreadable();
QString CursorTime();  // %1 the time, %2 the distance
QString CursorTimeBefore();
QString CursorTimeAlone();  // %1 the time: no stamp before it
QString CursorNoTime();
// The filter bar and the filters' commands.
QString FilterCommand();
QString SaveShownLines();  // 保存显示的行, as given, in every language
QString FilterLabel();
QString FilterRegex();
QString FilterShowMatching();
QString FilterHideMatching();
QString FilterFrom();
QString FilterTo();
QString FilterAdd();
QString FilterRemoveAll();
QString FilterTimeHint();
// A filter as the bar lists it: %1 its text, or %1 and %2 its times.
QString FilterShowsText();
QString FilterHidesText();
QString FilterShowsRegex();
QString FilterHidesRegex();
QString FilterShowsTime();
QString FilterHidesTime();
QString FilterUnreadTime();  // %1 what was typed
QString FilterNothingToAdd();
QString FilterRefused();  // %1 why
QString FilterRemoveTip();
QString FilterRunningStatus();
QString FilterStatus();      // %1 shown, %2 in the list, %3 the cursor's line
QString FilterNoneStatus();  // %1 the cursor's line
// Beside the scroll bar while filtered: %1 the cursor's line in the file.
QString FilterLineIndicator();
// The list's tip while a filter is on.
QString FilteredNoEdits();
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
