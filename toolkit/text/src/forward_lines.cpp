// Reading the list's lines in order from stretches of its bytes.

#include "tavrolin/text/forward_lines.h"

#include <algorithm>
#include <cstring>

namespace tavrolin::toolkit {
namespace {

// The first stretch is short, since a probe of a bisection reads a line or
// two; a walk reads on in longer ones.
constexpr std::size_t kFirstStretch = 4096;
constexpr std::size_t kStretch = std::size_t{64} << 10;

}  // namespace

ForwardLines::ForwardLines(const MemoText& text, LineNumber first)
    : text_(text), line_(first), bufferStart_(text.PieceStart(first)), stretch_(kFirstStretch) {}

bool ForwardLines::Fill() {
    const std::size_t from = bufferStart_ + buffer_.size();
    const std::size_t size = text_.Size();
    if (from >= size) return false;
    // What was read already goes, so that the buffer stays a stretch or two
    // (or one line, however long).
    if (at_ > 0) {
        buffer_.erase(0, at_);
        bufferStart_ += at_;
        searched_ -= at_;
        at_ = 0;
    }
    const std::size_t length = std::min(stretch_, size - from);
    stretch_ = kStretch;
    text_.ForEachRun(from, length, [this](std::string_view run) { buffer_.append(run); });
    return true;
}

bool ForwardLines::Next(std::string_view& line) {
    for (;;) {
        const char* start = buffer_.data() + at_;
        const void* found = std::memchr(buffer_.data() + searched_, '\n', buffer_.size() - searched_);
        if (found != nullptr) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data());
            // Every break of the text is CR LF: the line ends before its CR.
            line = std::string_view(start, end - at_ - (end > at_ && buffer_[end - 1] == '\r' ? 1 : 0));
            at_ = end + 1;
            searched_ = at_;
            ++line_;
            return true;
        }
        searched_ = buffer_.size();
        if (Fill()) continue;
        // The text ends without a break: its last line, when it has bytes.
        if (at_ >= buffer_.size()) return false;
        line = std::string_view(start, buffer_.size() - at_);
        at_ = buffer_.size();
        searched_ = at_;
        ++line_;
        return true;
    }
}

}  // namespace tavrolin::toolkit
