// The toolkit's own texts, translated in the user's language (see texts.h).

#include "tavrolin/text/texts.h"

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

QString FindLabel() { return QCoreApplication::translate("TMemoFindBar", "Find:"); }
QString MatchCase() { return QCoreApplication::translate("TMemoFindBar", "Match case"); }
QString WrappedRound() { return QCoreApplication::translate("TMemoFindBar", "Wrapped round"); }
QString NotFound() { return QCoreApplication::translate("TMemoFindBar", "Not found"); }

QString FileTooLargeHint() {
    return QCoreApplication::translate("TMemoLines",
                                       "The list cannot hold the file %1 (%2 bytes). tavrolin-cli converts files "
                                       "of any size: tavrolin-cli -o OUTPUT %3");
}
QString TextTooLargeHint() {
    return QCoreApplication::translate("TMemoLines",
                                       "tavrolin-cli converts text of any size, from a file or a pipe: "
                                       "tavrolin-cli -o OUTPUT FILE");
}

QString FileChangedWhileRead() {
    return QCoreApplication::translate("TMemoLines",
                                       "The file %1 was changed by another program while it was being read. "
                                       "Nothing was done.");
}

QString FollowEndOfFile() { return QCoreApplication::translate("TMemo", "Follow End of File"); }

}  // namespace tavrolin::toolkit::texts
