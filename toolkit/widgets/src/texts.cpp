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

QString Timeline() { return QCoreApplication::translate("TMemo", "Timeline"); }
QString TimelineTip() {
    return QCoreApplication::translate("TTimelineStrip", "%1 – %2\n%3 records: %4 ERROR/FATAL, %5 WARN");
}
QString TimelineShowOnly() { return QCoreApplication::translate("TTimelineStrip", "Show Only %1 – %2"); }
QString TimelineNoRecords() {
    return QCoreApplication::translate("TTimelineStrip", "No line of the list starts with a time stamp");
}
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
