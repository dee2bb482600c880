// Reading the list's lines in order, one run of bytes at a time.

#include "tavrolin/text/forward_lines.h"

#include <cstring>

namespace tavrolin::toolkit {

ForwardLines::ForwardLines(const MemoText& text, LineNumber first)
    : text_(text), line_(first), at_(text.PieceStart(first)) {}

bool ForwardLines::Next(std::string_view& line) {
    const std::size_t size = text_.Size();
    // The final piece is a line only when it holds bytes (LineCount).
    if (at_ >= size) return false;
    const std::string_view run = text_.RunFrom(at_, size);
    const void* found = std::memchr(run.data(), '\n', run.size());
    const auto length = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - run.data()) : 0;
    if (length > 0 && run[length - 1] == '\r') {
        // Every break of the text is CR LF: the line ends before its CR.
        line = run.substr(0, length - 1);
        at_ += length + 1;
        ++line_;
        return true;
    }
    // The line goes on past the run, or its break does (a file with one-byte breaks shows each
    // break as a run of its own): its bytes are gathered, since the next run
    // read may release this one's.
    const std::size_t end = text_.PieceEnd(line_);
    copy_ = text_.Read(at_, end - at_);
    line = copy_;
    at_ = end < size ? end + 2 : size;
    ++line_;
    return true;
}

}  // namespace tavrolin::toolkit
