// The widgets' own texts, translated in the user's language (see texts.h).

#include "tavrolin/widgets/texts.h"

#include <QCoreApplication>

namespace tavrolin::toolkit::texts {

QString Undo() { return QCoreApplication::translate("TMemo", "&Undo"); }
QString Redo() { return QCoreApplication::translate("TMemo", "&Redo"); }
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

QString CopyTooLarge() {
    return QCoreApplication::translate("TMemo",
                                       "The selection of %1 bytes is larger than the clipboard takes (%2 bytes), so "
                                       "it was not copied. Save the list with 文件另存为 instead.");
}

}  // namespace tavrolin::toolkit::texts
