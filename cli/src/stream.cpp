#include "stream.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "readahead.h"
#include "tavrolin/batch.h"

namespace tavrolin::cli {

namespace detail {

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

// Carries lines across the blocks of the input. A line not finished in its
// block is written at once when its head is settled (eleven bytes without a
// break: the content then has at least ten), and the rest of it is copied up
// to its LF. A shorter start is carried in front of the next block, in the
// block's slack, so that every head is converted from contiguous bytes.
class LineCarrier {
public:
    explicit LineCarrier(OutputBuffer& out) : out_(out) {}

    // `block` must have kCarrySlack writable bytes in front of it.
    void Block(std::span<char> block) {
        char* const begin = block.data() - carried_;
        std::memcpy(begin, carry_, carried_);
        carried_ = 0;
        const char* const end = block.data() + block.size();
        const char* pos = begin;
        if (insideLongLine_) {
            pos = FinishLongLine(pos, end);
            if (pos == nullptr) return;
        }
        ChunkWriter writer(pos, heads_, out_);
        while (const auto* lf = static_cast<const char*>(
                   std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)))) {
            const char* contentEnd = (lf > pos && lf[-1] == '\r') ? lf - 1 : lf;
            writer.Line(pos, contentEnd);
            pos = lf + 1;
        }
        const auto rest = static_cast<std::size_t>(end - pos);
        if (rest > BatchHeadBytes) {
            writer.Line(pos, end);
            writer.FinishAt(end);
            insideLongLine_ = true;
            return;
        }
        writer.FinishAt(pos);
        std::memcpy(carry_, pos, rest);
        carried_ = rest;
    }

    // The input has ended: a carried start is a last line without a break,
    // so a CR at its end is its own byte.
    void Finish() {
        if (carried_ == 0) return;
        ChunkWriter writer(carry_, heads_, out_);
        writer.Line(carry_, carry_ + carried_);
        writer.FinishAt(carry_ + carried_);
        carried_ = 0;
    }

private:
    // Copies the long line's bytes up to and with its LF; returns the byte
    // after the LF, or nullptr when the whole block belongs to the line.
    const char* FinishLongLine(const char* pos, const char* end) {
        const auto size = static_cast<std::size_t>(end - pos);
        const auto* lf = static_cast<const char*>(std::memchr(pos, '\n', size));
        if (lf == nullptr) {
            out_.Append(pos, size);
            return nullptr;
        }
        out_.Append(pos, static_cast<std::size_t>(lf + 1 - pos));
        insideLongLine_ = false;
        return lf + 1;
    }

    OutputBuffer& out_;
    HeadConverter heads_;
    char carry_[BatchHeadBytes] = {};
    std::size_t carried_ = 0;     // bytes in carry_, the start of a line
    bool insideLongLine_ = false;  // head already written, copy up to the LF
};

}  // namespace detail

void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out) {
    if (buffer.size() < kMinStreamBuffer) throw std::invalid_argument("stream buffer too small");
    BlockReader blocks(inFd, buffer, detail::kCarrySlack);
    detail::LineCarrier lines(out);
    for (;;) {
        const std::span<char> block = blocks.Next();
        if (block.empty()) break;
        lines.Block(block);
    }
    lines.Finish();
}

}  // namespace tavrolin::cli
