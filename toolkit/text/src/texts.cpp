// The messages of the list's text (what TMemoLines tells the user), translated in the user's language (see texts.h).

#include "tavrolin/text/texts.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <cerrno>
#include <cstring>

namespace tavrolin::toolkit::texts {

// The text comes back with its markers still in it, and the caller fills them: %1 the file, %2 its
// size in bytes, %3 what follows the output in the sample command. Chained arg() calls also
// replace markers found in a value already put in, so a file name holding "%2" needs the arg()
// overload that takes all the values at once.
QString FileTooLargeHint() {
    return QCoreApplication::translate("TMemoLines",
                                       "The list cannot hold the file %1 (%2 bytes). tavrolin-cli converts files "
                                       "of any size: tavrolin-cli -o OUTPUT %3");
}
// Nothing to fill in here: OUTPUT and FILE are words shown to the user, not markers.
QString TextTooLargeHint() {
    return QCoreApplication::translate("TMemoLines",
                                       "tavrolin-cli converts text of any size, from a file or a pipe: "
                                       "tavrolin-cli -o OUTPUT FILE");
}

// Looks an errno value up in a table of own wordings and falls back on the system's text for the
// rest. EACCES and EPERM share one wording, as do EMFILE and ENFILE.
QString CannotOpenReason(int systemError) {
    // The table is built once, so it holds the untranslated texts: QT_TRANSLATE_NOOP only marks
    // them for the translation tools. The lookup below translates at each call, so a change of
    // language takes effect. Its context must stay the one given here, or no translation is found.
    static const struct {
        int error;
        const char* reason;
    } kReasons[] = {
        {ENOENT, QT_TRANSLATE_NOOP("TMemoLines", "No such file or directory.")},
        {EACCES, QT_TRANSLATE_NOOP("TMemoLines", "Permission denied.")},
        {EPERM, QT_TRANSLATE_NOOP("TMemoLines", "Permission denied.")},
        {EISDIR, QT_TRANSLATE_NOOP("TMemoLines", "It is a folder.")},
        {ENOTDIR, QT_TRANSLATE_NOOP("TMemoLines", "A part of the path is not a folder.")},
        {EBUSY, QT_TRANSLATE_NOOP("TMemoLines",
                                  "Another program has it open for writing; it loads once that program closes it.")},
        {ELOOP, QT_TRANSLATE_NOOP("TMemoLines", "Too many levels of symbolic links.")},
        {ENAMETOOLONG, QT_TRANSLATE_NOOP("TMemoLines", "The name is too long.")},
        {ENXIO, QT_TRANSLATE_NOOP("TMemoLines", "No such device or address.")},
        {ENODEV, QT_TRANSLATE_NOOP("TMemoLines", "No such device.")},
        {EIO, QT_TRANSLATE_NOOP("TMemoLines", "Input/output error.")},
        {EMFILE, QT_TRANSLATE_NOOP("TMemoLines", "Too many open files.")},
        {ENFILE, QT_TRANSLATE_NOOP("TMemoLines", "Too many open files.")},
        {ENOMEM, QT_TRANSLATE_NOOP("TMemoLines", "Not enough memory.")},
        {EFBIG, QT_TRANSLATE_NOOP("TMemoLines", "The file is larger than this program may write (ulimit -f).")},
        {EDQUOT, QT_TRANSLATE_NOOP("TMemoLines", "The disk quota is used up.")},
    };
    // Zero is no error and gives an empty reason; strerror would return a text for it too.
    if (systemError == 0) return {};
    for (const auto& known : kReasons)
        if (known.error == systemError) return QCoreApplication::translate("TMemoLines", known.reason);
    // strerror answers in the locale's encoding, hence fromLocal8Bit, and without a full stop,
    // which is added to match the sentences above.
    return QString::fromLocal8Bit(std::strerror(systemError)) + QLatin1Char('.');
}

QString FileChangedWhileRead() {
    return QCoreApplication::translate("TMemoLines",
                                       "The file %1 was changed by another program while it was being read. "
                                       "Nothing was done.");
}

QString TemporaryFileFailed() {
    return QCoreApplication::translate("TMemoLines",
                                       "Cannot make a temporary file in the folder %1 to decompress the file %2 "
                                       "into. TMPDIR names the folder used.");
}

// %1 is the number of bytes decompressed before the stop.
QString DecompressStoppedHint() {
    return QCoreApplication::translate("TMemoLines",
                                       "The lines decompressed before that point (%1 bytes) are in the list; "
                                       "the rest of the file cannot be read.");
}

// The caller fills %1 with the folder, %2 with the file, %3 with the bytes needed and %4 with
// those written; a translation may reorder the markers but must keep their numbers.
QString DecompressDiskFull() {
    return QCoreApplication::translate(
        "TMemoLines",
        "The folder %1 is full: decompressing the file %2 needs about %3 bytes there, and %4 bytes were "
        "written before it filled. The lines decompressed so far stay in the list; clearing the list frees the "
        "room they take. TMPDIR can name a folder with more room.");
}

}  // namespace tavrolin::toolkit::texts
