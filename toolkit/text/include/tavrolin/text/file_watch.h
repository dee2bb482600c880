#pragma once
// Watching the named files a list reads from for changes made under it. A
// file cut shorter or written over in place has the list's pieces of it cut
// back to the lines still as loaded. Lines appended, a rename or a delete are
// no change: the open file is still what was loaded.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/text/file_source.h"
#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/watched_list.h"

class QTimer;

namespace tavrolin::toolkit {

class FileWatch {
public:
    explicit FileWatch(WatchedList& list);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Checks the files against what was loaded: their size and modification
    // time (without `thorough`, an unchanged pair ends the look there), then
    // samples of the blocks indexed. A changed file has the list's pieces of
    // it cut back and is named in the result, once per change (unless only
    // the undo history read it: the history is then dropped).
    std::vector<std::string> Check(bool thorough);
    // Throws EInvalidOperation when a file a command read from changed while
    // it read it (its bytes may not have been those shown); `skip`: files
    // read from a copy.
    void ThrowIfChanged(const std::vector<const FileSource*>& skip = {}) const;
    // Checks every kTickMs while the list reads a named file, telling the
    // list of the files found changed. Without an application there is no
    // event loop to tick in: the files are checked when asked.
    void Start();
    static constexpr int kTickMs = 1000;

private:
    // The files the list reads from, with the one being loaded.
    std::vector<std::shared_ptr<FileSource>> Files() const;
    // Of each named file the list reads from: what was seen of it last.
    struct Watched {
        std::weak_ptr<FileSource> file;
        const FileSource* key = nullptr;
        FileOffset trusted{0};      // the file holds what was loaded up to here
        FileSource::Status status;  // at the last look
    };
    Watched& WatchOf(const FileSource& file) const;

    WatchedList& list_;
    mutable std::vector<Watched> watched_;  // a save, which changes nothing of the list, checks too
    std::unique_ptr<QTimer> timer_;
};

}  // namespace tavrolin::toolkit
