// The batch's stream: blocks of input cut into lines and converted by the stamp rule in
// constant memory, each line of a live input written as soon as it is whole.

#include "tavrolin/cli/detail/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "tavrolin/cli/detail/readahead.h"
#include "tavrolin/batch.h"
#include "tavrolin/fd_source.h"
#include "tavrolin/line_breaks.h"
#include "tavrolin/stamps.h"

namespace tavrolin::cli {

namespace detail {

// A rule that looks at a line's start, as the stream applies it: core's rule
// object (Head10Stamps or HeadStamps) with the converter's time texts.
template <typename Stamps>
class LineRule {
public:
    static constexpr std::size_t kSettleBytes = Stamps::kSettleBytes;  // bytes that decide a stamp
    static constexpr std::size_t kMaxText = Stamps::kMaxText;

    LineRule(const Stamps& stamps, StampConverter& rule) : stamps_(stamps), texts_(rule.Texts()) {}
    bool Find(std::string_view line, FoundStamp& found) const { return stamps_.Find(line, found); }
    std::size_t From(const FoundStamp& found) const { return stamps_.From(found); }
    std::size_t Write(const char* line, const FoundStamp& found, char* out) {
        return stamps_.Write(texts_, line, found, out);
    }

private:
    Stamps stamps_;
    BeijingTextWriter& texts_;
};

// Converts the lines of one buffer. Unchanged bytes are copied in runs, so a
// stretch of lines without stamps costs one copy.
template <typename Rule>
class ChunkWriter {
public:
    ChunkWriter(const char* start, Rule& rule, OutputBuffer& out) : pending_(start), rule_(rule), out_(out) {}

    // The line [begin, contentEnd) followed by its break (possibly none).
    void Line(const char* begin, const char* contentEnd) {
        const std::string_view line(begin, static_cast<std::size_t>(contentEnd - begin));
        FoundStamp found;
        if (!rule_.Find(line, found)) return;
        const auto run = static_cast<std::size_t>(begin + rule_.From(found) - pending_);
        // Usually the bytes before the stamp and its text fit the buffer: both
        // go straight in, after one bounds check.
        if (char* at = out_.Room(run + Rule::kMaxText)) {
            std::memcpy(at, pending_, run);
            out_.Commit(run + rule_.Write(begin, found, at + run));
        } else {
            char text[Rule::kMaxText];
            const std::size_t size = rule_.Write(begin, found, text);
            out_.Append(pending_, run);
            out_.Append(text, size);
        }
        pending_ = begin + found.end;
    }

    void FinishAt(const char* end) {
        out_.Append(pending_, static_cast<std::size_t>(end - pending_));
        pending_ = end;
    }

private:
    const char* pending_;  // first byte not yet written
    Rule& rule_;
    OutputBuffer& out_;
};

// Carries lines across the blocks of the input, for the rules that look at
// a line's start. A line not finished in its block is written at once when
// its head is settled (one byte more than the rule looks at, without a
// break), and the rest of it is copied up to its LF. A shorter start is
// carried in front of the next block, in the block's slack, so that every
// head is converted from contiguous bytes.
template <typename Rule>
class LineCarrier {
public:
    static_assert(Rule::kSettleBytes < kCarrySlack);

    LineCarrier(OutputBuffer& out, Rule rule) : out_(out), rule_(rule) {}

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
        ChunkWriter<Rule> writer(pos, rule_, out_);
        pos = lines_.Split(pos, end, [&writer](const char* line, const char* contentEnd, const char* /*next*/) {
            writer.Line(line, contentEnd);
        });
        const auto rest = static_cast<std::size_t>(end - pos);
        if (rest > Rule::kSettleBytes) {
            writer.Line(pos, end);
            writer.FinishAt(end);
            insideLongLine_ = true;
            return;
        }
        writer.FinishAt(pos);
        std::memcpy(carry_, pos, rest);
        carried_ = rest;
    }

    // The input has ended: a carried start is a last line without a break.
    void Finish() {
        if (carried_ == 0) return;
        ChunkWriter<Rule> writer(carry_, rule_, out_);
        writer.Line(carry_, carry_ + carried_);
        writer.FinishAt(carry_ + carried_);
        carried_ = 0;
    }

private:
    // Copies the long line's bytes up to and with its break; returns the
    // byte after the break, or nullptr when the whole block belongs to the line.
    const char* FinishLongLine(const char* pos, const char* end) {
        const char* const next = lines_.PassLine(pos, end);
        if (next == nullptr) {
            out_.Append(pos, static_cast<std::size_t>(end - pos));
            return nullptr;
        }
        out_.Append(pos, static_cast<std::size_t>(next - pos));
        insideLongLine_ = false;
        return next;
    }

    OutputBuffer& out_;
    Rule rule_;
    LineSplitter lines_;
    char carry_[kCarrySlack] = {};
    std::size_t carried_ = 0;      // bytes in carry_, the start of a line
    bool insideLongLine_ = false;  // head already written, copy up to its break
};

// The any rule over the stream: lines do not matter to it, only the bytes
// around each run of digits. What it has not settled at a block's end (a run
// the next bytes could still lengthen) is carried in front of the next block
// with three bytes before it, already written, for the run's neighbours.
class AnyCarrier final : public StampConverter::Sink {
public:
    static constexpr std::size_t kContextBytes = 3;
    static_assert(kContextBytes + MaxStampDigits + 2 <= kCarrySlack);

    AnyCarrier(OutputBuffer& out, StampConverter& rule) : out_(out), rule_(rule) {}

    // `block` must have kCarrySlack writable bytes in front of it.
    void Block(std::span<char> block) {
        char* const begin = block.data() - carried_;
        std::memcpy(begin, carry_, carried_);
        const char* const end = block.data() + block.size();
        Scan(begin, end, false);
    }

    void Finish() {
        Scan(carry_, carry_ + carried_, true);
        carried_ = 0;
    }

    void Stamp(const char* begin, const char* end) override {
        const char* const from = rule_.Any().From(begin, end);
        const auto run = static_cast<std::size_t>(from - pending_);
        const auto digits = static_cast<std::size_t>(end - begin);
        if (char* at = out_.Room(run + MaxStampTextBytes)) {
            std::memcpy(at, pending_, run);
            out_.Commit(run + rule_.Head().WriteRun(rule_.Texts(), begin, digits, at + run));
        } else {
            char text[MaxStampTextBytes];
            const std::size_t size = rule_.Head().WriteRun(rule_.Texts(), begin, digits, text);
            out_.Append(pending_, run);
            out_.Append(text, size);
        }
        pending_ = end;
    }

private:
    void Scan(const char* begin, const char* end, bool final) {
        const char* const from = begin + context_;
        pending_ = from;
        const char* const settled = rule_.ScanAny(begin, from, end, final, *this);
        out_.Append(pending_, static_cast<std::size_t>(settled - pending_));
        context_ = std::min<std::size_t>(kContextBytes, static_cast<std::size_t>(settled - begin));
        const char* const keep = settled - context_;
        carried_ = static_cast<std::size_t>(end - keep);
        std::memmove(carry_, keep, carried_);
    }

    OutputBuffer& out_;
    StampConverter& rule_;
    const char* pending_ = nullptr;  // first byte of the scan not yet written
    char carry_[kCarrySlack] = {};
    std::size_t carried_ = 0;  // bytes in carry_
    std::size_t context_ = 0;  // of them, written already
};

template <typename Carrier>
void Stream(BlockReader& blocks, Carrier& carrier, OutputBuffer& out) {
    for (;;) {
        // A live input (a pipe, a terminal): what has been converted goes out
        // before waiting for more, so each line shows as soon as it is whole.
        if (blocks.WouldWait()) out.Send();
        const std::span<char> block = blocks.Next();
        if (block.empty()) break;
        carrier.Block(block);
    }
    carrier.Finish();
}

}  // namespace detail

void ConvertStream(int inFd, std::span<char> buffer, OutputBuffer& out, const StampOptions& options) {
    FdSource source(inFd);
    ConvertStream(source, buffer, out, options);
}

void ConvertStream(ByteSource& source, std::span<char> buffer, OutputBuffer& out, const StampOptions& options) {
    if (buffer.size() < kMinStreamBuffer) throw std::invalid_argument("stream buffer too small");
    BlockReader blocks(source, buffer, detail::kCarrySlack);
    StampConverter rule(options, kOutputTimeSep);
    switch (options.rule) {
    case StampRule::Head10: {
        using Rule = detail::LineRule<Head10Stamps>;
        detail::LineCarrier<Rule> lines(out, Rule(Head10Stamps(), rule));
        detail::Stream(blocks, lines, out);
        break;
    }
    case StampRule::Head: {
        using Rule = detail::LineRule<HeadStamps>;
        detail::LineCarrier<Rule> lines(out, Rule(rule.Head(), rule));
        detail::Stream(blocks, lines, out);
        break;
    }
    case StampRule::Any: {
        detail::AnyCarrier bytes(out, rule);
        detail::Stream(blocks, bytes, out);
        break;
    }
    }
}

}  // namespace tavrolin::cli
