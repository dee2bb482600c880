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
    // Minutes of a zone of whole minutes start with Unix minutes, so the
    // seconds are those of the Unix time (counted forward from the minute's
    // start when negative).
    const std::int64_t second = (unixSeconds % 60 + 60) % 60;
    minuteStart_ = unixSeconds - second;
    detail::WriteBeijingSecondsText(minuteStart_ + zoneOffset_, timeSep_, minuteText_);
    return static_cast<std::uint64_t>(second);
}

}  // namespace tavrolin
