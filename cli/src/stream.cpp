#include "tavrolin/cli/detail/stream.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "tavrolin/cli/detail/readahead.h"
#include "tavrolin/batch.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrolin::cli {

namespace detail {

// Number of head bytes of a line whose bytes before the break are
// [begin, contentEnd).
std::size_t HeadSize(const char* begin, const char* contentEnd) {
    return std::min<std::size_t>(static_cast<std::size_t>(contentEnd - begin), BatchHeadBytes);
}

// Converts the lines of one buffer. Unchanged bytes are copied in runs, so a
// stretch of lines without stamps costs one copy.
class ChunkWriter {
public:
    ChunkWriter(const char* start, BeijingTextWriter& texts, OutputBuffer& out)
        : pending_(start), texts_(texts), out_(out) {}

    // The line [begin, contentEnd) followed by its break (possibly none).
    void Line(const char* begin, const char* contentEnd) {
        std::int64_t seconds = 0;
        if (!HeadUnixSeconds(std::string_view(begin, static_cast<std::size_t>(contentEnd - begin)), seconds)) return;
        const auto run = static_cast<std::size_t>(begin - pending_);
        // Usually the bytes before the head and the text fit the buffer: both
        // go straight in, after one bounds check.
        if (char* to = out_.Room(run + BeijingTextBytes)) {
            std::memcpy(to, pending_, run);
            texts_.Write(seconds, to + run);
            out_.Commit(run + BeijingTextBytes);
        } else {
            char text[BeijingTextBytes];
            texts_.Write(seconds, text);
            out_.Append(pending_, run);
            out_.Append(text, BeijingTextBytes);
        }
        pending_ = begin + HeadSize(begin, contentEnd);
    }

    void FinishAt(const char* end) {
        out_.Append(pending_, static_cast<std::size_t>(end - pending_));
        pending_ = end;
    }

private:
    const char* pending_;  // first byte not yet written
    BeijingTextWriter& texts_;
    OutputBuffer& out_;
};

// Calls onLine(begin, lf) for each line of [begin, end) that ends at an LF;
// returns the start of the unfinished rest.
template <typename OnLine>
const char* ForEachLine(const char* begin, const char* end, OnLine&& onLine) {
    const char* line = begin;
    const char* at = begin;  // no LF in [line, at)
#if defined(__SSE2__)
    // Sixty-four bytes from the line's start are tested at once and the LF
    // is found by its bit. Lines of a log have much the same length, so each
    // line takes as many steps as the one before and the branches are
    // foreseen. A memchr call per short line took half as long again.
    const __m128i lf = _mm_set1_epi8('\n');
    const auto bits = [&lf](const char* p) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), lf))));
    };
    while (end - at >= 64) {
        const std::uint64_t mask = bits(at) | bits(at + 16) << 16 | bits(at + 32) << 32 | bits(at + 48) << 48;
        if (mask == 0) {
            at += 64;
            continue;
        }
        const char* found = at + std::countr_zero(mask);
        onLine(line, found);
        line = at = found + 1;
    }
#endif
    while (const auto* found = static_cast<const char*>(
               std::memchr(at, '\n', static_cast<std::size_t>(end - at)))) {
        onLine(line, found);
        line = at = found + 1;
    }
    return line;
}

// Carries lines across the blocks of the input. A line not finished in its
// block is written at once when its head is settled (eleven bytes without a
// break: the content then has at least ten), and the rest of it is copied up
// to its LF. A shorter start is carried in front of the next block, in the
// block's slack, so that every head is converted from contiguous bytes.
class LineCarrier {
public:
    LineCarrier(OutputBuffer& out, char timeSep) : out_(out), texts_(timeSep) {}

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
        ChunkWriter writer(pos, texts_, out_);
        pos = ForEachLine(pos, end, [&writer](const char* line, const char* lf) {
            writer.Line(line, (lf > line && lf[-1] == '\r') ? lf - 1 : lf);
        });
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
        ChunkWriter writer(carry_, texts_, out_);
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
    BeijingTextWriter texts_;
    char carry_[BatchHeadBytes] = {};
    std::size_t carried_ = 0;     // bytes in carry_, the start of a line
    bool insideLongLine_ = false;  // head already written, copy up to the LF
};

}  // namespace detail

void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out) {
    if (buffer.size() < kMinStreamBuffer) throw std::invalid_argument("stream buffer too small");
    BlockReader blocks(inFd, buffer, detail::kCarrySlack);
    detail::LineCarrier lines(out, kOutputTimeSep);
    for (;;) {
        // A live input (a pipe, a terminal): what has been converted goes out
        // before waiting for more, so each line shows as soon as it is whole.
        if (blocks.WouldWait()) out.Send();
        const std::span<char> block = blocks.Next();
        if (block.empty()) break;
        lines.Block(block);
    }
    lines.Finish();
}

}  // namespace tavrolin::cli
