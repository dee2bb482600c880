// The batch rule over the line list, and the Beijing time texts it writes.

#include "tavrolin/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tavrolin/datetime.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

bool detail::OtherHeadUnixSeconds(std::string_view head, std::int64_t& seconds) {
    std::int64_t value = 0;  // at most ten digits
    std::size_t i = 0;
    while (i < head.size() && head[i] == ' ') ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
    if (i == head.size()) return false;
    for (; i < head.size(); ++i) {
        const char c = head[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value == 0) return false;
    seconds = negative ? -value : value;
    return true;
}

std::uint64_t BeijingTextWriter::StartMinute(std::int64_t unixSeconds) {
    int offset = zoneOffset_;
    std::int64_t from = std::numeric_limits<std::int64_t>::min();
    std::int64_t to = std::numeric_limits<std::int64_t>::max();
    if (zone_ != nullptr) {
        if (unixSeconds < span_.begin || unixSeconds >= span_.end) span_ = zone_->SpanAt(unixSeconds);
        offset = span_.offsetSeconds;
        from = span_.begin;
        to = span_.end;
    }
    // The minute on the zone's clock (counted forward from its start when
    // negative), as far as the zone keeps this offset.
    const std::int64_t local = unixSeconds + offset;
    const std::int64_t second = (local % 60 + 60) % 60;
    const std::int64_t minuteStart = unixSeconds - second;
    detail::WriteBeijingSecondsText(local - second, timeSep_, minuteText_);
    validFrom_ = std::max(minuteStart, from);
    validLength_ = static_cast<std::uint64_t>(std::min(minuteStart + 60, to) - validFrom_);
    skew_ = static_cast<std::uint64_t>(validFrom_ - minuteStart);
    return static_cast<std::uint64_t>(unixSeconds - validFrom_);
}

}  // namespace tavrolin
