#pragma once
// Saving the list's text to a file byte for byte, all or nothing, also over a
// file the list reads its lines from.

#include <functional>
#include <string>

#include "tavrolin/text/file_watch.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::toolkit {

class FileSaver {
public:
    // `watch` tells a file read from that another program changed meanwhile.
    explicit FileSaver(const FileWatch& watch) : watch_(watch) {}

    // Replaces the file `name` with `text`. Throws EFCreateError "Cannot
    // create file NAME", EWriteError "Stream write error", or
    // EInvalidOperation when a file read from changed while it was read;
    // the file is then as it was. `slice`, when set, is called after each
    // slice of kSliceBytes with the share written so far; what it throws
    // ends the save as a failure does, the file as it was.
    void Save(const MemoText& text, const std::string& name, const std::function<void(double done)>& slice = {}) const;
    static constexpr std::size_t kSliceBytes = std::size_t{16} << 20;

private:
    const FileWatch& watch_;
};

}  // namespace tavrolin::toolkit
