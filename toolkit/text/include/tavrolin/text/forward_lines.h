#pragma once
// The list's lines read one after another from a line on, a stretch of
// bytes at a time: the time features walk many lines, and looking each one
// up by its number (or reading a file with one-byte breaks a line at a time)
// would cost an index search a line.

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
    std::size_t Offset() const { return bufferStart_ + at_; }

private:
    // Adds the text's next stretch to the buffer; false at the text's end.
    bool Fill();

    const MemoText& text_;
    LineNumber line_;
    std::string buffer_;  // the text's bytes from bufferStart_ on
    std::size_t bufferStart_ = 0;
    std::size_t at_ = 0;        // the next line's start in buffer_
    std::size_t searched_ = 0;  // buffer_ up to here holds no break after at_
    std::size_t stretch_;       // the bytes the next Fill reads
};

}  // namespace tavrolin::toolkit
