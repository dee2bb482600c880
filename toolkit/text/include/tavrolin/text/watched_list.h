#pragma once
// What the watch of a list's files (file_watch.h) needs of the list.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

class FileSource;
class MemoText;

// What the watch needs of the list whose files it watches.
class WatchedList {
public:
    // The text whose files (of its pieces and of its history) are watched.
    virtual const MemoText& WatchedText() const = 0;
    // The pieces of `file` from its line holding `firstBad` (the first file
    // offset no longer as loaded) on dropped, in the text and in its
    // history; losing lines so is no edit of the user's. Returns whether the
    // cut is to be told even when the text kept its size: lines stayed from
    // a copy of the followed file rather than from the file.
    // A file still being indexed is indexed on up to there first, so that
    // the same lines stay whenever the change came: the cut is then made
    // and told (FilesChanged) when the index has got there, not now.
    virtual bool CutFile(const std::shared_ptr<FileSource>& file, FileOffset firstBad) = 0;
    // The file being loaded, when there is one: watched before any of its
    // lines is in the text.
    virtual std::shared_ptr<FileSource> LoadingFile() const = 0;
    // Whether a command is reading the list: the timed check waits then.
    virtual bool ListBusy() const = 0;
    // Looked at first in every check: whether the file the list follows was
    // cut (the lines read from it gone). The lines that arrived from it are
    // then dropped, those the list keeps a copy of staying, and its name is
    // returned (else nothing).
    virtual std::vector<std::string> CheckFollowed() = 0;
    // The timed check found the files `names` changed.
    virtual void FilesChanged(const std::vector<std::string>& names) = 0;

protected:
    ~WatchedList() = default;
};

}  // namespace tavrolin::toolkit
