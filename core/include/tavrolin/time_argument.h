#pragma once
// The times and durations a user types to choose records by time: the TIME of
// --since and --until, the DURATION of --disorder and the INTERVAL of
// --histogram.

#include <cstdint>
#include <optional>
#include <string_view>

#include "tavrolin/stamp_time.h"
#include "tavrolin/zone.h"

namespace tavrolin {

// A TIME: any date and time the date reader reads (a text without a zone is
// in the zone `zoneOffsetSeconds` east of UTC); "@N" with up to 10 digits
// (s) or 13, 16 or 19 (ms, µs, ns) and an optional fraction; "-90s", "-15m", "-3h",
// "-2d" back from now; "now"; "today" and "yesterday" (midnight in the
// zone). `nowMilliseconds` is the clock's Unix time. Empty when unreadable.
std::optional<StampTime> ReadTimeArgument(std::string_view text, int zoneOffsetSeconds, std::int64_t nowMilliseconds);
// The same in a zone that may be named: a wall time that occurs twice (a
// summer time's end) is the first; one that does not occur is unreadable.
std::optional<StampTime> ReadTimeArgument(std::string_view text, const Zone& zone, std::int64_t nowMilliseconds);

// A whole number of seconds, minutes, hours or days ("90s", "5m", "1h",
// "2d"), in seconds; "0" alone too when `zeroAllowed`. Empty when it is not
// one or is over `maxSeconds`.
std::optional<std::int64_t> ReadDuration(std::string_view text, bool zeroAllowed, std::int64_t maxSeconds);

}  // namespace tavrolin
