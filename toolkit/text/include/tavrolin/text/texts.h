#pragma once
// Every text the list's text shows of its own (what TMemoLines tells the
// user), in one place; the widgets' own are in tavrolin/widgets/texts.h. Each
// goes through Qt's translation system; the Chinese is in
// toolkit/translations/tavrolin_toolkit_zh_CN.ts. To add one: a function here
// and in texts.cpp, then `cmake --build build --target update_translations`
// and its translation in the .ts file (the test suite fails until it has one).

#include <QString>

namespace tavrolin::toolkit::texts {

// Below "Text exceeds memo capacity": for a file the list cannot hold, %1 its
// name, %2 its size in bytes, %3 the name as a shell takes it; for any other
// text.
QString FileTooLargeHint();
QString TextTooLargeHint();
// Below "Cannot open file NAME": why, from the failed call's errno (the
// system's own words for one this list does not know).
QString CannotOpenReason(int systemError);
// A file changed by another program while a command read it: %1 its name.
QString FileChangedWhileRead();
// A compressed file: no temporary file could be made in the folder %1 to
// decompress the file %2 into.
QString TemporaryFileFailed();
// Below the reader's message for a compressed file cut short or corrupt:
// %1 the bytes decompressed before that point, which the list shows.
QString DecompressStoppedHint();
// The temporary file's folder %1 filled while the file %2 was decompressed:
// %3 the bytes it needs in all (about), %4 those written.
QString DecompressDiskFull();

}  // namespace tavrolin::toolkit::texts
