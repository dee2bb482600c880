#pragma once
// The batch rule: a line whose first ten bytes are a non-zero decimal Unix time
// gets them replaced by its Beijing time text; every other line is kept.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "tavrolin/datetime.h"
#include "tavrolin/detail/digits.h"
#include "tavrolin/line_source.h"
#include "tavrolin/zone.h"

namespace tavrolin {

inline constexpr std::size_t BatchHeadBytes = 10;
inline constexpr std::size_t BeijingTextBytes = 19;

using ProgressCallback = std::function<void(std::size_t lineIndex)>;

namespace detail {

// The value of ten decimal digits, or -1 when any byte is not a digit. Eight
// bytes are tested and added at once (the usual head is a full stamp).
inline std::int64_t TenDigitsValue(const char* p) {
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    const std::uint64_t digits = eight - 0x3030303030303030ULL;
    // A byte is a digit when it is at least '0' and, after adding 0x46, still
    // below 0x80: both tests show up in the high bit of each byte.
    if (((eight + 0x4646464646464646ULL) | digits) & 0x8080808080808080ULL) return -1;
    const unsigned ninth = static_cast<unsigned char>(p[8]) - '0';
    const unsigned tenth = static_cast<unsigned char>(p[9]) - '0';
    if (ninth > 9 || tenth > 9) return -1;
    // Pairs, then quads, then the eight digits (first byte most significant).
    std::uint64_t v = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
    return static_cast<std::int64_t>(v * 100 + std::uint64_t{ninth} * 10 + tenth);
}

// HeadUnixSeconds for the heads the inline test leaves to it: leading
// spaces, a sign, or fewer than ten bytes.
bool OtherHeadUnixSeconds(std::string_view head, std::int64_t& seconds);

}  // namespace detail

// The batch rule's test: the head's Unix time when the head is optional
// spaces, an optional sign and decimal digits running to its end, with a
// non-zero value; any other head, hexadecimal forms included, gives false.
// Inline, so that a converter pays no call for the usual heads: a full stamp,
// or a head whose last byte rules out a time (its digits run to the end).
inline bool HeadUnixSeconds(std::string_view line, std::int64_t& seconds) {
    const std::size_t head = std::min(line.size(), BatchHeadBytes);
    if (head == 0 || line[head - 1] < '0' || line[head - 1] > '9') return false;
    if (head == BatchHeadBytes && line[0] >= '0' && line[0] <= '9') {
        const std::int64_t value = detail::TenDigitsValue(line.data());
        if (value <= 0) return false;
        seconds = value;
        return true;
    }
    return detail::OtherHeadUnixSeconds(line.substr(0, head), seconds);
}

// The time texts of a run of Unix times with one time separator, in a zone
// (Beijing by default): a fixed offset of whole minutes, or a named zone
// whose offset changes. Log times mostly stay in the minute of the time
// before, and then the text is the minute's text with two new digits, written
// without a call.
class BeijingTextWriter {
public:
    explicit BeijingTextWriter(char timeSep, int zoneOffsetSeconds = BeijingOffsetSeconds)
        : timeSep_(timeSep), zoneOffset_(zoneOffsetSeconds) {}
    // Times in `zone`, which must outlive the writer.
    BeijingTextWriter(char timeSep, const Zone* zone) : timeSep_(timeSep), zone_(zone) {}

    char TimeSep() const { return timeSep_; }

    // Writes BeijingTextBytes bytes for a time of years 1 to 9999 in the zone.
    void Write(std::int64_t unixSeconds, char* out) {
        // Unsigned, so that the first time, far from validFrom_, cannot overflow.
        std::uint64_t at = static_cast<std::uint64_t>(unixSeconds) - static_cast<std::uint64_t>(validFrom_);
        if (at >= validLength_) at = StartMinute(unixSeconds);
        // The minute's text whole, then the seconds over it in `out`: putting
        // them into minuteText_ and copying that would make the copy wait for
        // the bytes just stored.
        std::memcpy(out, minuteText_, BeijingTextBytes);
        std::memcpy(out + BeijingTextBytes - 2, &detail::kDigitPairs[2 * (at + skew_)], 2);
    }

private:
    // Makes the minute of `unixSeconds` current; returns its offset from validFrom_.
    std::uint64_t StartMinute(std::int64_t unixSeconds);

    char timeSep_;
    int zoneOffset_ = 0;          // a multiple of 60, without zone_
    const Zone* zone_ = nullptr;  // a named zone, or none
    Zone::Span span_{0, 0, 0};    // zone_: the span of the current minute
    // The current minute's text holds for [validFrom_, validFrom_ +
    // validLength_): the minute, or its part within one span of the zone;
    // its second there is the offset from validFrom_ plus skew_.
    std::int64_t validFrom_ = std::numeric_limits<std::int64_t>::min();
    std::uint64_t validLength_ = 0;
    std::uint64_t skew_ = 0;
    char minuteText_[BeijingTextBytes] = {};
};

}  // namespace tavrolin
