// Zones: a fixed offset, or a zone of the system's time zone database read
// through Hinnant's date/tz; past the database's last transition the zone
// file's POSIX TZ footer gives the rules, which the library leaves unread.

#include "tavrolin/zone.h"

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <stdexcept>

#include "posix_zone_rules.h"

namespace tavrolin {

namespace {

using Seconds = std::chrono::seconds;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// The library computes in years of ±32767, and the footer's rules look a
// year ahead: queries stay within years ±30000, and the spans at those ends
// stand for all time before and after.
const std::int64_t kLibraryMin =
    date::sys_seconds{date::sys_days{date::year{-30000} / 1 / 1}}.time_since_epoch().count();
const std::int64_t kLibraryMax =
    date::sys_seconds{date::sys_days{date::year{30000} / 1 / 1}}.time_since_epoch().count();

std::string OffsetName(int offsetSeconds) {
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    char text[16];
    if (magnitude % 60 == 0) {
        std::snprintf(text, sizeof text, "%c%02d:%02d", offsetSeconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60);
    } else {
        std::snprintf(text, sizeof text, "%c%02d:%02d:%02d", offsetSeconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60, magnitude % 60);
    }
    return text;
}

// The last line of a TZif file of version 2 or later: the POSIX TZ string
// that holds after its last transition ("EST5EDT,M3.2.0,M11.1.0"), or empty.
std::string PosixFooter(const std::string& name) {
    std::ifstream file("/usr/share/zoneinfo/" + name, std::ios::binary);
    if (!file) {
        return {};
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    const std::streamoff tail = std::min<std::streamoff>(size, 256);
    std::string bytes(static_cast<std::size_t>(tail), '\0');
    file.seekg(size - tail);
    file.read(bytes.data(), tail);
    if (!file || bytes.size() < 2 || bytes.back() != '\n') {
        return {};
    }
    bytes.pop_back();
    const std::size_t start = bytes.rfind('\n');
    return start == std::string::npos ? std::string{} : bytes.substr(start + 1);
}

}  // namespace

struct Zone::Named_ {
    const date::time_zone* zone = nullptr;
    // The rules after the database's last transition, when the file has any.
    std::optional<detail::PosixZoneRules> footer;
    std::int64_t footerFrom = kMax;
};

Zone Zone::Fixed(int offsetSeconds) {
    if (offsetSeconds < -14 * 3600 || offsetSeconds > 14 * 3600) {
        throw std::invalid_argument("zone offset out of range: " + std::to_string(offsetSeconds) + " s");
    }
    Zone zone;
    zone.fixedOffset_ = offsetSeconds;
    zone.name_ = OffsetName(offsetSeconds);
    return zone;
}

std::optional<Zone> Zone::Named(std::string_view name) {
    const date::time_zone* found = nullptr;
    try {
        // The list of names is built from the database's folder, so a name
        // such as "../x" never reaches the file system.
        found = date::locate_zone(name);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto named = std::make_shared<Named_>();
    named->zone = found;
    // The database's files carry their transitions to 2037 only; past the
    // last one the zone follows its footer's rules, which the library skips.
    const std::string footer = PosixFooter(found->name());
    if (std::optional<detail::PosixZoneRules> rules = detail::PosixZoneRules::Parse(footer)) {
        const date::sys_info last = found->get_info(date::sys_seconds{Seconds{kLibraryMax}});
        named->footerFrom = last.begin.time_since_epoch().count();
        named->footer = *rules;
    }
    Zone zone;
    zone.name_ = std::string(name);
    zone.named_ = std::move(named);
    return zone;
}

bool Zone::IsFixed() const { return named_ == nullptr; }

const std::string& Zone::Name() const { return name_; }

Zone::Span Zone::SpanAt(std::int64_t unixSeconds) const {
    if (!named_) {
        return {kMin, kMax, fixedOffset_};
    }
    const std::int64_t t = std::clamp(unixSeconds, kLibraryMin, kLibraryMax);
    Span span;
    if (named_->footer && t >= named_->footerFrom) {
        const detail::PosixZoneRules::Span rules = named_->footer->SpanAt(t);
        span = {std::max(rules.begin, named_->footerFrom), rules.end, rules.offsetSeconds};
    } else {
        const date::sys_info info = named_->zone->get_info(date::sys_seconds{Seconds{t}});
        span = {info.begin.time_since_epoch().count(), info.end.time_since_epoch().count(),
                static_cast<int>(info.offset.count())};
    }
    if (named_->footer && t < named_->footerFrom) {
        span.end = std::min(span.end, named_->footerFrom);
    }
    if (span.begin <= kLibraryMin || unixSeconds < kLibraryMin) {
        span.begin = kMin;
    }
    if (span.end > kLibraryMax || unixSeconds > kLibraryMax) {
        span.end = kMax;
    }
    return span;
}

std::optional<std::int64_t> Zone::FromLocal(std::int64_t localSeconds) const {
    if (!named_) {
        if ((fixedOffset_ > 0 && localSeconds < kMin + fixedOffset_) ||
            (fixedOffset_ < 0 && localSeconds > kMax + fixedOffset_)) {
            return std::nullopt;
        }
        return localSeconds - fixedOffset_;
    }
    // Every offset is within a day of UTC: the spans over two days either
    // side hold every instant whose wall clock reads `localSeconds`. The
    // first span that holds one gives the earliest.
    constexpr std::int64_t kReach = std::int64_t{2} * 86400;
    const std::int64_t from = localSeconds < kMin + kReach ? kMin : localSeconds - kReach;
    const std::int64_t to = localSeconds > kMax - kReach ? kMax : localSeconds + kReach;
    std::int64_t at = from;
    for (;;) {
        const Span span = SpanAt(at);
        const bool fits = span.offsetSeconds >= 0 ? localSeconds >= kMin + span.offsetSeconds
                                                  : localSeconds <= kMax + span.offsetSeconds;
        if (fits) {
            const std::int64_t t = localSeconds - span.offsetSeconds;
            if (span.begin <= t && (t < span.end || span.end == kMax)) {
                return t;
            }
        }
        if (span.end >= to) {
            return std::nullopt;
        }
        at = span.end;
    }
}

}  // namespace tavrolin
