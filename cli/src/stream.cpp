#include "stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

#include "tavrolin/batch.h"
#include "tavrolin/errors.h"

namespace tavrolin::cli {

namespace detail {

inline constexpr std::string_view kReadError = "Stream read error";

std::size_t ReadSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = read(fd, into, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) throw EStreamError(std::string(kReadError));
    }
}

// Number of head bytes of a line whose bytes before the break are
// [begin, contentEnd).
std::size_t HeadSize(const char* begin, const char* contentEnd) {
    return std::min<std::size_t>(static_cast<std::size_t>(contentEnd - begin), BatchHeadBytes);
}

// HeadToBeijingText with the last head remembered: log lines often share
// their second, and the text depends on nothing but the head's bytes and the
// settings, which stay the same for a run.
class HeadConverter {
public:
    // The head's BeijingTextBytes of text, or nullptr when it is kept.
    const char* Convert(std::string_view head) {
        if (!SameAsLast(head)) {
            lastSize_ = head.size();
            std::memcpy(lastHead_, head.data(), head.size());
            lastConverted_ = HeadToBeijingText(head, lastText_);
        }
        return lastConverted_ ? lastText_ : nullptr;
    }

private:
    bool SameAsLast(std::string_view head) const {
        // Full heads are the rule; a fixed-size compare is a few instructions.
        if (head.size() == BatchHeadBytes)
            return lastSize_ == BatchHeadBytes &&
                   std::memcmp(head.data(), lastHead_, BatchHeadBytes) == 0;
        return head.size() == lastSize_ && std::memcmp(head.data(), lastHead_, head.size()) == 0;
    }

    char lastHead_[BatchHeadBytes] = {};
    std::size_t lastSize_ = BatchHeadBytes + 1;  // matches no head
    bool lastConverted_ = false;
    char lastText_[BeijingTextBytes] = {};
};

// Converts the lines of one buffer. Unchanged bytes are copied in runs, so a
// stretch of lines without stamps costs one copy.
class ChunkWriter {
public:
    ChunkWriter(const char* start, HeadConverter& heads, OutputBuffer& out)
        : pending_(start), heads_(heads), out_(out) {}

    // The line [begin, contentEnd) followed by its break (possibly none).
    void Line(const char* begin, const char* contentEnd) {
        const std::size_t head = HeadSize(begin, contentEnd);
        const char* text = heads_.Convert(std::string_view(begin, head));
        if (text == nullptr) return;
        out_.Append(pending_, static_cast<std::size_t>(begin - pending_));
        out_.Append(text, BeijingTextBytes);
        pending_ = begin + head;
    }

    void FinishAt(const char* end) {
        out_.Append(pending_, static_cast<std::size_t>(end - pending_));
        pending_ = end;
    }

private:
    const char* pending_;  // first byte not yet written
    HeadConverter& heads_;
    OutputBuffer& out_;
};

}  // namespace detail

void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out) {
    if (buffer.size() < kMinStreamBuffer) throw std::invalid_argument("stream buffer too small");
    char* const buf = buffer.data();
    const std::size_t capacity = buffer.size();
    std::size_t filled = 0;       // bytes in buf; [0, filled) starts a line
    bool insideLongLine = false;  // head already written, copy up to the LF
    detail::HeadConverter heads;

    for (;;) {
        const std::size_t got = detail::ReadSome(inFd, buf + filled, capacity - filled);
        if (got == 0) break;
        filled += got;
        const char* const end = buf + filled;
        const char* pos = buf;

        if (insideLongLine) {
            const auto* lf = static_cast<const char*>(std::memchr(pos, '\n', filled));
            if (lf == nullptr) {
                out.Append(buf, filled);
                filled = 0;
                continue;
            }
            out.Append(buf, static_cast<std::size_t>(lf + 1 - buf));
            pos = lf + 1;
            insideLongLine = false;
        }

        detail::ChunkWriter writer(pos, heads, out);
        while (const auto* lf = static_cast<const char*>(
                   std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)))) {
            const char* contentEnd = (lf > pos && lf[-1] == '\r') ? lf - 1 : lf;
            writer.Line(pos, contentEnd);
            pos = lf + 1;
        }

        if (pos == buf && filled == capacity) {
            // No break in a full buffer: the head is settled (more than ten
            // bytes precede any break), so write what is here and stream on.
            writer.Line(buf, end);
            writer.FinishAt(end);
            filled = 0;
            insideLongLine = true;
            continue;
        }
        writer.FinishAt(pos);
        // Keep the unfinished line for the next read.
        filled = static_cast<std::size_t>(end - pos);
        std::memmove(buf, pos, filled);
    }

    if (filled > 0) {
        // The last line has no break, so a CR at its end is its own byte.
        detail::ChunkWriter writer(buf, heads, out);
        writer.Line(buf, buf + filled);
        writer.FinishAt(buf + filled);
    }
}

}  // namespace tavrolin::cli
