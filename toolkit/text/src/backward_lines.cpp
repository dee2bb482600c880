// Reading the list's lines backwards from stretches of its bytes.

#include "tavrolin/text/backward_lines.h"

#include <algorithm>
#include <string.h>  // memrchr

namespace tavrolin::toolkit {
namespace {

// Walks a text from a given line to its start, handing out one line per call without its CR LF.
// Fill puts an earlier stretch in front of the unread bytes, and Previous searches them backwards
// for the break that ends the line before. A line longer than a stretch makes the buffer grow
// until its start is found.
constexpr std::size_t kStretch = std::size_t{64} << 10;

}  // namespace

BackwardLines::BackwardLines(const MemoText& text, LineNumber before)
    : text_(text), line_(before), bufferStart_(text.PieceStart(before)) {}

bool BackwardLines::Fill() {
    if (bufferStart_ == 0) return false;
    const std::size_t from = bufferStart_ > kStretch ? bufferStart_ - kStretch : 0;
    std::string bytes;
    bytes.reserve(bufferStart_ - from + at_);
    text_.ForEachRun(from, bufferStart_ - from, [&bytes](std::string_view run) { bytes.append(run); });
    // What was read already goes.
    bytes.append(buffer_, 0, at_);
    at_ += bufferStart_ - from;
    bufferStart_ = from;
    buffer_ = std::move(bytes);
    return true;
}

bool BackwardLines::Previous(std::string_view& line) {
    if (line_.value() == 0) return false;
    // The line before ends with the CR LF before at_.
    while (at_ < 2 && Fill()) {
    }
    std::size_t end = at_ >= 2 ? at_ - 2 : 0;
    for (;;) {
        const void* found = end > 0 ? memrchr(buffer_.data(), '\n', end) : nullptr;
        if (found != nullptr || bufferStart_ == 0) {
            const std::size_t start =
                found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1 : 0;
            // The view points into buffer_, which the next Fill replaces, so it must be used
            // before Previous is called again.
            line = std::string_view(buffer_.data() + start, end - start);
            at_ = start;
            line_ = line_ - 1;
            return true;
        }
        const std::size_t before = at_;
        Fill();
        // With at_ 10 and end 8, a fill of 65536 bytes moves them to 65546 and 65544.
        end += at_ - before;
    }
}

}  // namespace tavrolin::toolkit
