#pragma once
// A time zone as the written times and the times read follow it: a fixed
// offset from UTC, or a zone of the system's time zone database with its
// summer time ("Asia/Tokyo", "Europe/London", "UTC").

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tavrolin {

class Zone {
public:
    // A stretch of Unix time over which the zone's offset stays the same:
    // begin <= t < end. Callers that convert many times keep the last span.
    // The first and last spans have begin INT64_MIN and end INT64_MAX, and
    // the last holds INT64_MAX too.
    struct Span {
        std::int64_t begin = 0;
        std::int64_t end = 0;
        int offsetSeconds = 0;
    };

    // A fixed offset, -14:00 to +14:00 (else std::invalid_argument).
    static Zone Fixed(int offsetSeconds);
    // A name the system's time zone database has; empty when it has none.
    static std::optional<Zone> Named(std::string_view name);

    bool IsFixed() const;
    // The name given to Named, or the offset as "+08:00".
    const std::string& Name() const;

    // The zone's offset from UTC at Unix time `unixSeconds`, and the span it holds over.
    Span SpanAt(std::int64_t unixSeconds) const;
    int OffsetAt(std::int64_t unixSeconds) const { return SpanAt(unixSeconds).offsetSeconds; }

    // The Unix time of a wall-clock time of this zone, given as seconds from
    // 1970-01-01 00:00:00 on that clock. A wall time that occurs twice (a
    // summer time's end) is the first; one that does not occur (its start)
    // is empty.
    std::optional<std::int64_t> FromLocal(std::int64_t localSeconds) const;

private:
    struct Named_;
    std::string name_;
    int fixedOffset_ = 0;
    std::shared_ptr<const Named_> named_;  // null for a fixed offset
};

}  // namespace tavrolin
