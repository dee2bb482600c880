#pragma once
// The lines of a ByteSource one at a time, each with its break, from a buffer
// of a chosen size that grows only for a line longer than it.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "tavrolin/byte_source.h"
#include "tavrolin/line_breaks.h"

namespace tavrolin::cli {

// The longest line the readers hold, with its break.
inline constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

// Thrown by LineReader::Next for a line longer than kMaxLineBytes.
struct LineTooLong {};

class LineReader {
public:
    LineReader(ByteSource& source, std::size_t bufferBytes);

    // The next line with its break (CR LF, LF or a lone CR; the last line may
    // have none); false at the end. The line stays valid until the next call.
    // Inline: the readers call it for every line.
    bool Next(std::string_view& line) {
        if (const std::size_t stop = LineEnd(buffer_.get()); stop != 0) {
            Take(stop, line);
            return true;
        }
        return NextAfterFill(line);
    }
    // Bytes handed out so far.
    std::uint64_t Offset() const { return offset_; }

    // A line without its break: the LF and a CR before it.
    static std::string_view Content(std::string_view line) {
        if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

private:
    // Where the line that starts at begin_ ends, past its break, when the
    // buffer holds its break whole; else 0, and searched_ is where to look
    // again (a CR at the buffer's end waits for the byte after it).
    std::size_t LineEnd(const char* data) {
        const char* const end = data + end_;
        const char* const at = FindBreak(data + searched_, end);
        if (at == end) {
            searched_ = end_;
            return 0;
        }
        if (*at == '\n') return static_cast<std::size_t>(at - data) + 1;
        if (at + 1 == end) {
            searched_ = static_cast<std::size_t>(at - data);
            return 0;
        }
        return static_cast<std::size_t>(at - data) + (at[1] == '\n' ? 2 : 1);
    }
    // Hands out the bytes from begin_ to `stop`.
    void Take(std::size_t stop, std::string_view& line) {
        line = std::string_view(buffer_.get() + begin_, stop - begin_);
        offset_ += line.size();
        begin_ = searched_ = stop;
    }
    // Next when the buffer holds no whole line.
    bool NextAfterFill(std::string_view& line);
    // Reads more after the bytes kept; false when the source has ended.
    bool Fill();

    ByteSource& source_;
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_;
    std::size_t begin_ = 0;  // [begin_, end_): read, not handed out
    std::size_t end_ = 0;
    std::size_t searched_ = 0;  // no break in [begin_, searched_)
    bool ended_ = false;
    std::uint64_t offset_ = 0;
};

}  // namespace tavrolin::cli
