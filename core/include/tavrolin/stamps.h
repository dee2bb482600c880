#pragma once
// Stamp rules: which runs of digits in a text are Unix times, and the text
// each becomes. One converter object holds a rule with its options and is
// applied a line (or, for the rule that looks anywhere, a buffer) at a time.
//
//   head10  the batch rule: the first ten bytes of a line, when they are
//           optional spaces, an optional sign and decimal digits, not zero.
//   head    a run of 10, 13, 16 or 19 digits that starts the line and ends at
//           a non-digit or the line's end; the digits past the tenth are the
//           fraction of the second, kept after a '.'.
//   any     every such run anywhere that stands alone (see ScanAny) and whose
//           time falls within a window of years.
// With `annotate` (head and any) the run stays and " [time]" follows it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/line_source.h"
#include "tavrolin/stamp_time.h"

namespace tavrolin {

enum class StampRule { Head10, Head, Any };

// Zones from -14:00 to +14:00 in whole minutes, as clocks in use have them.
inline constexpr int MaxZoneOffsetSeconds = 14 * 3600;
inline constexpr int MinStampYear = 1;
inline constexpr int MaxStampYear = 9999;
// The longest run a rule converts: nanoseconds.
inline constexpr std::size_t MaxStampDigits = 19;
// The longest text put in for one run: " [" + time + '.' + 9 digits + "]".
inline constexpr std::size_t MaxStampTextBytes = 2 + BeijingTextBytes + 1 + 9 + 1;

struct StampOptions {
    StampRule rule = StampRule::Head10;
    bool annotate = false;                          // head and any
    int zoneOffsetSeconds = BeijingOffsetSeconds;  // the written time's zone
    int fromYear = 2000;                            // any: the window of years,
    int toYear = 2099;                              // in the written zone
};

// Empty when the options can be used, else what is wrong with them.
std::string CheckStampOptions(const StampOptions& options);

// The name of a rule as the command line spells it ("head10", "head", "any").
std::string_view StampRuleName(StampRule rule);

// A rule with its options. Keeps the text of the last minute written, so one
// object serves one thread. Cheap to make.
class StampConverter {
public:
    // `options` must pass CheckStampOptions (else std::invalid_argument).
    StampConverter(const StampOptions& options, char timeSep);

    const StampOptions& Options() const { return options_; }
    // The writer of the time texts, in the zone and with the time separator.
    BeijingTextWriter& Texts() { return texts_; }

    // Appends `line` (without its break) converted to `out`.
    void AppendLine(std::string& out, std::string_view line);
    std::string ConvertLine(std::string_view line);
    // Whether ConvertedLength tells lengths: not for `any`, whose stamps are
    // known only by scanning for them.
    bool MeasuresLines() const { return options_.rule != StampRule::Any; }
    // The length AppendLine gives `line`, found without writing it; npos
    // unless MeasuresLines. Every stamp's text is longer than its digits, so
    // a line measured at its own length is one AppendLine leaves as it is.
    // Changes nothing: any thread may call it.
    std::size_t ConvertedLength(std::string_view line) const;

    // The line's stamp by the rule (for any, the first one) and its exact
    // time: [begin, end) are the stamp's bytes. False for a line without one.
    // Changes nothing: any thread may call it.
    struct Found {
        std::size_t begin = 0;
        std::size_t end = 0;
        StampTime time;
    };
    bool FindStamp(std::string_view line, Found& found) const;

    // The time of a stamp run [run, run + digits) HeadRun or ScanAny accepted.
    static StampTime RunTime(const char* run, std::size_t digits) {
        std::int32_t nanos = 0;
        for (std::size_t i = 10; i < 19; ++i) nanos = nanos * 10 + (i < digits ? run[i] - '0' : 0);
        return {TenDigits(run), nanos};
    }

    // head: the length of the run that starts `line` when it is a stamp,
    // else 0. Inline: a stream calls it for every line.
    static std::size_t HeadRun(std::string_view line) {
        std::size_t n = 0;
        while (n < line.size() && n <= MaxStampDigits && IsDigit(line[n])) ++n;
        if (n != 10 && n != 13 && n != 16 && n != 19) return 0;
        return line.find_first_not_of('0') < n ? n : 0;
    }

    // Receives each stamp ScanAny finds, in order: the run [begin, end).
    class Sink {
    public:
        virtual void Stamp(const char* begin, const char* end) = 0;

    protected:
        ~Sink() = default;
    };

    // any: finds the stamps of [from, end); [context, from) are the bytes
    // before it, already written (at most three are looked at; none when
    // `from` starts the text). When `final` is false more bytes follow
    // `end`: a run that they could still change is left, and the result is
    // where the settled bytes end (every stamp before it reported; at most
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
    const char* ScanAny(const char* context, const char* from, const char* end, bool final, Sink& sink) const;

    // The text for the stamp run [run, run + digits) (a run HeadRun or
    // ScanAny accepted): the time with the run's fraction, or with
    // `annotate` " [time]"; returns its length (at most MaxStampTextBytes).
    std::size_t WriteStampText(const char* run, std::size_t digits, char* out) {
        std::size_t at = 0;
        if (options_.annotate) {
            out[0] = ' ';
            out[1] = '[';
            at = 2;
        }
        texts_.Write(TenDigits(run), out + at);
        at += BeijingTextBytes;
        if (digits > 10) {
            out[at++] = '.';
            for (std::size_t i = 10; i < digits; ++i) out[at++] = run[i];
        }
        if (options_.annotate) out[at++] = ']';
        return at;
    }

    // Where the text for a stamp run goes: over the run, or after it.
    const char* ReplacedFrom(const char* begin, const char* end) const {
        return options_.annotate ? end : begin;
    }

    // head10: the head's time text (the batch rule's test), in the zone.
    bool Head10Text(std::string_view line, char* out) {
        std::int64_t seconds = 0;
        if (!HeadUnixSeconds(line, seconds)) return false;
        texts_.Write(seconds, out);
        return true;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static std::int64_t TenDigits(const char* run) { return detail::TenDigitsValue(run); }

    StampOptions options_;
    BeijingTextWriter texts_;
    std::int64_t windowFirst_ = 0;  // any: Unix seconds of the window's
    std::int64_t windowLast_ = 0;   // first and last second
};

// ConvertLines with a rule of choice: every line converted by `rule` and
// followed by CR LF; `progress` after each line.
std::string ConvertLines(const LineSource& source, StampConverter& rule,
                         const ProgressCallback& progress = {});

}  // namespace tavrolin
