// The messages of the list's text (what TMemoLines tells the user), translated in the user's language (see texts.h).

#include "tavrolin/text/texts.h"

#include <QCoreApplication>

namespace tavrolin::toolkit::texts {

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

}  // namespace tavrolin::toolkit::texts
