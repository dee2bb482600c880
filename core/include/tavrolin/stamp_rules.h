#pragma once
// One object per stamp rule, each the one place its rule is written: find a
// line's stamp with its exact time, measure the converted line, write the
// stamp's text. The batch (StampConverter), the command line's stream and its
// records by time all call these; Find and the writes are inline, since a
// stream calls them for every line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tavrolin/batch.h"
#include "tavrolin/stamp_time.h"

namespace tavrolin {

// The longest run a rule converts: nanoseconds.
inline constexpr std::size_t MaxStampDigits = 19;
// The longest text put in for one run: " [" + time + '.' + 9 digits + "]".
inline constexpr std::size_t MaxStampTextBytes = 2 + BeijingTextBytes + 1 + 9 + 1;

// A stamp found in a line: its bytes [begin, end) and its time.
struct FoundStamp {
    std::size_t begin = 0;
    std::size_t end = 0;
    StampTime time;
};

namespace detail {
inline bool IsStampDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace detail

// head10, the batch rule: the first ten bytes of a line, when they are
// optional spaces, an optional sign and decimal digits, not zero; they become
// the time's text.
class Head10Stamps {
public:
    static constexpr std::size_t kSettleBytes = BatchHeadBytes;  // bytes that decide a stamp
    static constexpr std::size_t kMaxText = BeijingTextBytes;

    static bool Find(std::string_view line, FoundStamp& found) {
        std::int64_t seconds = 0;
        if (!HeadUnixSeconds(line, seconds)) return false;
        found = {0, std::min(line.size(), BatchHeadBytes), {seconds, 0}};
        return true;
    }
    // The bytes before the text: none, the head is replaced.
    static std::size_t From(const FoundStamp& /*found*/) { return 0; }
    static std::size_t Write(BeijingTextWriter& texts, const char* /*line*/, const FoundStamp& found, char* out) {
        texts.Write(found.time.seconds, out);
        return BeijingTextBytes;
    }
    static std::size_t Measure(std::string_view line) {
        FoundStamp found;
        if (!Find(line, found)) return line.size();
        return line.size() - found.end + BeijingTextBytes;
    }
};

// head: a run of 10, 13, 16 or 19 digits that starts the line and ends at a
// non-digit or the line's end, not all zeros; the digits past the tenth are
// the fraction of the second, kept after a '.'. With `annotate` the run stays
// and " [time]" follows it.
class HeadStamps {
public:
    static constexpr std::size_t kSettleBytes = MaxStampDigits;
    static constexpr std::size_t kMaxText = MaxStampTextBytes;

    explicit HeadStamps(bool annotate) : annotate_(annotate) {}

    // The length of the run that starts `line` when it is a stamp, else 0.
    static std::size_t Run(std::string_view line) {
        std::size_t n = 0;
        while (n < line.size() && n <= MaxStampDigits && detail::IsStampDigit(line[n])) ++n;
        if (n != 10 && n != 13 && n != 16 && n != 19) return 0;
        return line.find_first_not_of('0') < n ? n : 0;
    }
    // The time of a stamp run [run, run + digits): ten digits of seconds, the
    // rest the fraction.
    static StampTime RunTime(const char* run, std::size_t digits) {
        std::int32_t nanos = 0;
        for (std::size_t i = 10; i < 19; ++i) nanos = nanos * 10 + (i < digits ? run[i] - '0' : 0);
        return {detail::TenDigitsValue(run), nanos};
    }
    static bool Find(std::string_view line, FoundStamp& found) {
        const std::size_t run = Run(line);
        if (run == 0) return false;
        found = {0, run, RunTime(line.data(), run)};
        return true;
    }
    std::size_t From(const FoundStamp& found) const { return annotate_ ? found.end : found.begin; }
    // The text for the run: the time with the run's fraction, or with
    // `annotate` " [time]"; its length, at most MaxStampTextBytes.
    std::size_t Write(BeijingTextWriter& texts, const char* line, const FoundStamp& found, char* out) const {
        return WriteRun(texts, line + found.begin, found.end - found.begin, out);
    }
    std::size_t WriteRun(BeijingTextWriter& texts, const char* run, std::size_t digits, char* out) const {
        std::size_t at = 0;
        if (annotate_) {
            out[0] = ' ';
            out[1] = '[';
            at = 2;
        }
        texts.Write(detail::TenDigitsValue(run), out + at);
        at += BeijingTextBytes;
        if (digits > 10) {
            out[at++] = '.';
            for (std::size_t i = 10; i < digits; ++i) out[at++] = run[i];
        }
        if (annotate_) out[at++] = ']';
        return at;
    }
    std::size_t Measure(std::string_view line) const {
        const std::size_t run = Run(line);
        if (run == 0) return line.size();
        return line.size() + TextBytes(run) - (annotate_ ? 0 : run);
    }
    // The length WriteRun gives a run of `digits`.
    std::size_t TextBytes(std::size_t digits) const {
        return BeijingTextBytes + (digits > 10 ? digits - 10 + 1 : 0) + (annotate_ ? 3 : 0);
    }

private:
    bool annotate_;
};

// any: every run of 10, 13, 16 or 19 digits anywhere that stands alone (see
// ScanAny) and whose time falls within a window of years, written as the
// head rule writes its run. A line's time is its first stamp's.
class AnyStamps {
public:
    // Receives each stamp ScanAny finds, in order: the run [begin, end).
    class Sink {
    public:
        virtual void Stamp(const char* begin, const char* end) = 0;

    protected:
        ~Sink() = default;
    };

    // The window: Unix seconds of its first and last second.
    AnyStamps(bool annotate, std::int64_t windowFirst, std::int64_t windowLast)
        : text_(annotate), annotate_(annotate), windowFirst_(windowFirst), windowLast_(windowLast) {}

    // Finds the stamps of [from, end); [context, from) are the bytes before
    // it, already written (at most three are looked at; none when `from`
    // starts the text). When `final` is false more bytes follow `end`: a run
    // that they could still change is left, and the result is where the
    // settled bytes end (every stamp before it reported; at most
    // MaxStampDigits + 2 bytes before `end`). With `final`, the result is
    // `end`. A run stands alone when
    // - the byte before it is not an ASCII letter, digit or '_', nor a '.'
    //   after a digit (a dotted number), nor a '+' or '-' that reads as a
    //   sign (at the start or after a byte that is none of those), nor the
    //   last byte of a four-byte GB18030 character (a byte 0x81-0xFE, a
    //   digit, a byte 0x81-0xFE, then the run's first digit);
    // - the byte after it is not an ASCII letter, digit or '_', nor a '.'
    //   before a digit.
    // A run of zeros and a time outside the window of years are left too.
    const char* Scan(const char* context, const char* from, const char* end, bool final, Sink& sink) const;

    bool Find(std::string_view line, FoundStamp& found) const;
    // Where the text for a stamp run goes: over the run, or after it.
    const char* From(const char* begin, const char* end) const { return annotate_ ? end : begin; }
    const HeadStamps& Text() const { return text_; }

private:
    HeadStamps text_;  // how a run is written
    bool annotate_;
    std::int64_t windowFirst_;
    std::int64_t windowLast_;
};

}  // namespace tavrolin
