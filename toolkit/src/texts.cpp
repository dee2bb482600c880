// The toolkit's own texts, translated in the user's language (see texts.h).

#include "tavrolin/toolkit/texts.h"

#include <QCoreApplication>

namespace tavrolin::toolkit::texts {

// The first argument is the context Qt looks the text up under, and the English text is the rest
// of the key: change either and the old translation is no longer found, so English shows. The
// lookup runs at each call, so a text follows the translator installed at that moment. An & marks
// the mnemonic letter.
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

// Comes back with its places unfilled: the caller puts the file's name in %1 and its size in %2. A
// translation must keep both, in whichever order its grammar needs.
QString FileTooLarge() {
    return QCoreApplication::translate("TMemoLines",
                                       "The file %1 (%2 bytes) has more lines than the list can index, "
                                       "so it cannot be loaded. Convert it with tavrolin-cli.");
}

// Only %1, the file's name, is left for the caller to fill.
QString FileChangedWhileRead() {
    return QCoreApplication::translate("TMemoLines",
                                       "The file %1 was changed by another program while it was being read. "
                                       "Nothing was done.");
}

QString FollowEndOfFile() { return QCoreApplication::translate("TMemo", "Follow End of File"); }

}  // namespace tavrolin::toolkit::texts
