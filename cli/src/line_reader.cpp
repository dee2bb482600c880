// Lines of a byte source, split at CR LF, LF or a lone CR (line_breaks.h), for
// the readers that take a line at a time.

#include "line_reader.h"

#include <algorithm>
#include <cstring>

namespace tavrolin::cli {

LineReader::LineReader(ByteSource& source, std::size_t bufferBytes)
    : source_(source),
      buffer_(new char[std::max<std::size_t>(bufferBytes, 64)]),
      capacity_(std::max<std::size_t>(bufferBytes, 64)) {}

bool LineReader::NextAfterFill(std::string_view& line) {
    for (;;) {
        if (const std::size_t stop = LineEnd(buffer_.get()); stop != 0) {
            Take(stop, line);
            return true;
        }
        if (!Fill()) {
            if (begin_ == end_) return false;
            Take(end_, line);
            return true;
        }
    }
}

bool LineReader::Fill() {
    if (ended_) return false;
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        searched_ -= begin_;
        begin_ = 0;
    }
    if (end_ == capacity_) {
        // A line longer than the buffer: it is kept whole, up to a bound, so
        // that bytes without a break (a device, a huge blob) cannot take all
        // the memory there is.
        if (capacity_ >= kMaxLineBytes) throw LineTooLong{};
        const std::size_t grown = std::min(capacity_ * 2, kMaxLineBytes);
        std::unique_ptr<char[]> bigger(new char[grown]);
        std::memcpy(bigger.get(), buffer_.get(), end_);
        buffer_ = std::move(bigger);
        capacity_ = grown;
    }
    const std::size_t got = source_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) {
        ended_ = true;
        return false;
    }
    end_ += got;
    return true;
}

}  // namespace tavrolin::cli
