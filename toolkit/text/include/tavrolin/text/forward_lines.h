#pragma once
// The list's lines read one after another from a line on, straight from the
// runs of bytes the text hands out: the time features walk many lines, and
// looking each one up by its number would cost an index search a line.

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

class ForwardLines {
public:
    // Reads from the start of line `first` of `text`.
    ForwardLines(const MemoText& text, LineNumber first);

    // The next line without its CR LF, valid until the next call; false past
    // the text's last line. Lines that arrive at the end afterwards are read
    // on a later call.
    bool Next(std::string_view& line);
    // The number of the line the next call reads, and where it starts.
    LineNumber Line() const { return line_; }
    std::size_t Offset() const { return at_; }

private:
    const MemoText& text_;
    LineNumber line_;
    std::size_t at_;
    std::string copy_;  // a line whose bytes lie in more than one run
};

}  // namespace tavrolin::toolkit
