// The widgets' own texts, translated in the user's language (see texts.h).

#include "tavrolin/widgets/texts.h"

#include <QCoreApplication>

namespace tavrolin::toolkit::texts {

// Gives the memo, its bars and the timeline their wording, one function for each text. A
// translated text is looked up at the call by its context and its English source, and the English
// comes back when no installed translator has it. So the pair is the key: changing a letter, a
// colon or the context loses the translation until the catalogue is changed too. Markers such as
// %1 are returned unfilled, for the caller to replace with values. Their numbers fix which value
// goes where, so a translation may put them in another order.
QString Undo() { return QCoreApplication::translate("TMemo", "&Undo"); }
QString Redo() { return QCoreApplication::translate("TMemo", "&Redo"); }
// The mnemonic is on the t because Copy, in the same context, has the C.
QString Cut() { return QCoreApplication::translate("TMemo", "Cu&t"); }
QString Copy() { return QCoreApplication::translate("TMemo", "&Copy"); }
QString Paste() { return QCoreApplication::translate("TMemo", "&Paste"); }
QString Delete() { return QCoreApplication::translate("TMemo", "Delete"); }
QString SelectAll() { return QCoreApplication::translate("TMemo", "Select All"); }
QString EncodingMenu() { return QCoreApplication::translate("TMemo", "&Encoding"); }
QString EncodingTip() { return QCoreApplication::translate("TMemo", "The encoding the list is read in"); }
QString FollowEndOfFile() { return QCoreApplication::translate("TMemo", "Follow End of File"); }

QString FindLabel() { return QCoreApplication::translate("TMemoFindBar", "Find:"); }
QString MatchCase() { return QCoreApplication::translate("TMemoFindBar", "Match case"); }
QString WrappedRound() { return QCoreApplication::translate("TMemoFindBar", "Wrapped round"); }
QString NotFound() { return QCoreApplication::translate("TMemoFindBar", "Not found"); }

QString GoTo() { return QCoreApplication::translate("TMemo", "Go To"); }
QString GoToLabel() { return QCoreApplication::translate("TMemoGoToBar", "Go to:"); }
// Four forms are offered here; the hint of the filter's time fields, FilterTimeHint, names the
// same ones without the line number.
QString GoToPlaceholder() {
    return QCoreApplication::translate("TMemoGoToBar", "a time (Beijing), @N, -15m or a line number");
}
QString GapLabel() { return QCoreApplication::translate("TMemoGoToBar", "Gap:"); }
// The keys are only named here: a change of binding has to be made in this text as well.
QString GapTip() {
    return QCoreApplication::translate("TMemoGoToBar",
                                       "F4 / Shift+F4: the next / previous record after a gap at least this long");
}
QString GoToUnreadable() { return QCoreApplication::translate("TMemoGoToBar", "Not a time or a line number"); }
// %1 is the line, %2 its time and %3 how far that lies after the time asked. GoToFoundExact has no
// %3, and a third value given to it would find no marker and only make Qt warn.
QString GoToFound() { return QCoreApplication::translate("TMemoGoToBar", "Line %1: %2, %3 after the time asked"); }
QString GoToFoundExact() { return QCoreApplication::translate("TMemoGoToBar", "Line %1: %2, the time asked"); }
QString GoToNone() { return QCoreApplication::translate("TMemoGoToBar", "No record at or after %1: at the end"); }
// Unlike GoToNone, this speaks only for the lines indexed so far, so a later search may still find
// a record.
QString GoToNoneYet() {
    return QCoreApplication::translate("TMemoGoToBar",
                                       "No record at or after %1 among the lines indexed so far: at their end");
}
// The brackets and the small first letter let this follow another message instead of standing
// alone.
QString GoToReadFromStart() {
    return QCoreApplication::translate("TMemoGoToBar", "(out of order by more than %1: read from the start)");
}
QString GoToLine() { return QCoreApplication::translate("TMemoGoToBar", "Line %1"); }
QString GoToPastEnd() { return QCoreApplication::translate("TMemoGoToBar", "The list has %1 lines: at the last"); }
// The ellipsis is one character and part of the key; three full stops would be another text with
// no translation.
QString GoToReading() { return QCoreApplication::translate("TMemoGoToBar", "Reading…"); }
QString GapFound() { return QCoreApplication::translate("TMemoGoToBar", "Line %1: %2, %3 after the stamp before it"); }
QString GapNoneAfter() { return QCoreApplication::translate("TMemoGoToBar", "No gap of %1 or more after the cursor"); }
QString GapNoneBefore() {
    return QCoreApplication::translate("TMemoGoToBar", "No gap of %1 or more before the cursor");
}
QString GapUnreadable() {
    return QCoreApplication::translate("TMemoGoToBar", "The gap takes a duration such as 90s, 5m, 1h or 2d");
}
QString CursorTime() { return QCoreApplication::translate("TMemoGoToBar", "Cursor: %1, %2 after the stamp before"); }
// For stamps that run backwards: a line stamped three seconds earlier than the stamp before it
// takes this text, with the difference given without a sign.
QString CursorTimeBefore() {
    return QCoreApplication::translate("TMemoGoToBar", "Cursor: %1, %2 before the stamp before");
}
QString CursorTimeAlone() { return QCoreApplication::translate("TMemoGoToBar", "Cursor: %1"); }
QString CursorNoTime() { return QCoreApplication::translate("TMemoGoToBar", "Cursor: no time"); }

QString Following() { return QCoreApplication::translate("TMemo", "Following the end"); }

QString FilterCommand() { return QCoreApplication::translate("TMemo", "Filter…"); }
QString SaveShownLines() { return QString::fromUtf8("保存显示的行"); }
QString FilterLineIndicator() { return QCoreApplication::translate("TMemo", "Filtered · line %1 of the file"); }
QString FilteredNoEdits() {
    return QCoreApplication::translate("TMemo",
                                       "A filter is on: the list takes no edits until the filters are removed");
}

QString FilterLabel() { return QCoreApplication::translate("TMemoFilterBar", "Filter:"); }
QString FilterRegex() { return QCoreApplication::translate("TMemoFilterBar", "Regular expression"); }
QString FilterShowMatching() { return QCoreApplication::translate("TMemoFilterBar", "Show matching"); }
QString FilterHideMatching() { return QCoreApplication::translate("TMemoFilterBar", "Hide matching"); }
QString FilterFrom() { return QCoreApplication::translate("TMemoFilterBar", "From:"); }
QString FilterTo() { return QCoreApplication::translate("TMemoFilterBar", "To:"); }
QString FilterAdd() { return QCoreApplication::translate("TMemoFilterBar", "Add"); }
QString FilterRemoveAll() { return QCoreApplication::translate("TMemoFilterBar", "Remove all"); }
QString FilterTimeHint() { return QCoreApplication::translate("TMemoFilterBar", "Beijing time, @N, -15m"); }
// The quotation marks belong to the text, so the caller passes the bare words; the slashes of the
// regex pair work the same way.
QString FilterShowsText() { return QCoreApplication::translate("TMemoFilterBar", "Containing “%1”"); }
QString FilterHidesText() { return QCoreApplication::translate("TMemoFilterBar", "Not containing “%1”"); }
QString FilterShowsRegex() { return QCoreApplication::translate("TMemoFilterBar", "Matching /%1/"); }
QString FilterHidesRegex() { return QCoreApplication::translate("TMemoFilterBar", "Not matching /%1/"); }
QString FilterShowsTime() { return QCoreApplication::translate("TMemoFilterBar", "From %1 to %2"); }
QString FilterHidesTime() { return QCoreApplication::translate("TMemoFilterBar", "Outside %1 to %2"); }
QString FilterUnreadTime() { return QCoreApplication::translate("TMemoFilterBar", "Not a time: %1"); }
QString FilterNothingToAdd() { return QCoreApplication::translate("TMemoFilterBar", "Type a text or a time first"); }
QString FilterRefused() { return QCoreApplication::translate("TMemoFilterBar", "Not a filter: %1"); }
QString FilterRemoveTip() { return QCoreApplication::translate("TMemoFilterBar", "Remove this filter"); }
QString FilterRunningStatus() { return QCoreApplication::translate("TMemoFilterBar", "Filtering… (Esc cancels)"); }
QString FilterStatus() {
    return QCoreApplication::translate("TMemoFilterBar", "%1 of %2 lines shown · cursor on line %3 of the file");
}
QString FilterNoneStatus() { return QCoreApplication::translate("TMemoFilterBar", "Cursor on line %1 of the file"); }

QString Timeline() { return QCoreApplication::translate("TMemo", "Timeline"); }
// Five values in order: start, end, all records, then the two counts by level. The line break is
// part of the key and puts the times above the counts.
QString TimelineTip() {
    return QCoreApplication::translate("TTimelineStrip", "%1 – %2\n%3 records: %4 ERROR/FATAL, %5 WARN");
}
QString TimelineShowOnly() { return QCoreApplication::translate("TTimelineStrip", "Show Only %1 – %2"); }
QString TimelineNoRecords() {
    return QCoreApplication::translate("TTimelineStrip", "No line of the list starts with a time stamp");
}
// The unit is in the text, so %1 is a number of MiB; CopyTooLarge takes both of its sizes in
// bytes.
QString TimelineNotCounted() {
    return QCoreApplication::translate("TTimelineStrip",
                                       "Not counted: a list not loaded from a file is counted up to %1 MiB");
}

QString CopyTooLarge() {
    return QCoreApplication::translate("TMemo",
                                       "The selection of %1 bytes is larger than the clipboard takes (%2 bytes), so "
                                       "it was not copied. Save the list with 文件另存为 instead.");
}

}  // namespace tavrolin::toolkit::texts
