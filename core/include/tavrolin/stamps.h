#pragma once
// Stamp rules: which runs of digits in a text are Unix times, and the text
// each becomes. One converter object holds a rule (one of stamp_rules.h) with
// its options and is applied a line (or, for the rule that looks anywhere, a
// buffer) at a time.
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
#include <memory>
#include <string>
#include <string_view>

#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/line_source.h"
#include "tavrolin/stamp_rules.h"
#include "tavrolin/stamp_time.h"
#include "tavrolin/zone.h"

namespace tavrolin {

enum class StampRule { Head10, Head, Any };

// Zones from -14:00 to +14:00 in whole minutes, as clocks in use have them.
inline constexpr int MaxZoneOffsetSeconds = 14 * 3600;
inline constexpr int MinStampYear = 1;
inline constexpr int MaxStampYear = 9999;

struct StampOptions {
    StampRule rule = StampRule::Head10;
    bool annotate = false;                         // head and any
    int zoneOffsetSeconds = BeijingOffsetSeconds;  // the written time's zone
    int fromYear = 2000;                           // any: the window of years,
    int toYear = 2099;                             // in the written zone
    std::shared_ptr<const Zone> zone;              // or a named zone, which the written times follow

    // The written zone's offset at a Unix time.
    int OffsetAt(std::int64_t unixSeconds) const { return zone ? zone->OffsetAt(unixSeconds) : zoneOffsetSeconds; }
    // The written zone as a Zone.
    Zone WrittenZone() const { return zone ? *zone : Zone::Fixed(zoneOffsetSeconds); }
};

// Empty when the options can be used, else what is wrong with them.
std::string CheckStampOptions(const StampOptions& options);

// A rule with its options. Keeps the text of the last minute written, so one
// object serves one thread. Cheap to make.
class StampConverter {
public:
    using Found = FoundStamp;
    using Sink = AnyStamps::Sink;

    // `options` must pass CheckStampOptions (else std::invalid_argument).
    StampConverter(const StampOptions& options, char timeSep);

    const StampOptions& Options() const { return options_; }
    // The writer of the time texts, in the zone and with the time separator.
    BeijingTextWriter& Texts() { return texts_; }
    // The rule objects; only the one of Options().rule is meant.
    const HeadStamps& Head() const { return head_; }
    const AnyStamps& Any() const { return any_; }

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
    // time. False for a line without one. Changes nothing: any thread may call it.
    bool FindStamp(std::string_view line, Found& found) const;
    // Writes the text of a stamp FindStamp found in `line` (AppendLine puts
    // it over [From, found.end)); returns its length, at most MaxStampTextBytes.
    std::size_t WriteStamp(std::string_view line, const Found& found, char* out);
    std::size_t From(const Found& found) const { return options_.rule == StampRule::Head10 ? 0 : head_.From(found); }

    // any: the stamps of [from, end), as AnyStamps::Scan finds them.
    const char* ScanAny(const char* context, const char* from, const char* end, bool final, Sink& sink) const {
        return any_.Scan(context, from, end, final, sink);
    }

private:
    StampOptions options_;
    BeijingTextWriter texts_;
    HeadStamps head_;
    AnyStamps any_;
};

// The batch: every line converted by the batch rule (head10, Beijing time,
// the time separator in force) and followed by CR LF; `progress` after each
// line. The line count is asked anew before every line.
std::string ConvertLines(const LineSource& source, const ProgressCallback& progress = {});

// ConvertLines with a rule of choice: every line converted by `rule` and
// followed by CR LF; `progress` after each line.
std::string ConvertLines(const LineSource& source, StampConverter& rule, const ProgressCallback& progress = {});

}  // namespace tavrolin
