#pragma once
// The list's lines read one after another backwards from a line, a stretch
// of bytes at a time: the walk to an earlier gap, without an index search a
// line.

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/strong_number.h"

namespace tavrolin::toolkit {

class BackwardLines {
public:
    // Reads the lines before line `before` of `text`, the nearest first.
    BackwardLines(const MemoText& text, LineNumber before);

    // The line before the one read last, without its CR LF, valid until the
    // next call; false before the text's first line.
    bool Previous(std::string_view& line);
    // The number of the line read last (of `before` before the first call),
    // and where it starts.
    LineNumber Line() const { return line_; }
    std::size_t Offset() const { return bufferStart_ + at_; }

private:
    // Puts the text's stretch before the buffer in front of it; false at the text's start.
    bool Fill();

    const MemoText& text_;
    LineNumber line_;
    std::string buffer_;  // the text's bytes from bufferStart_ on; those from at_ on are read
    std::size_t bufferStart_;
    std::size_t at_ = 0;
};

}  // namespace tavrolin::toolkit
