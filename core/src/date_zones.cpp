#include "date_zones.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tavrolin::detail {

namespace {

constexpr int kMaxZoneMinutes = 14 * 60;

// Zone abbreviations, each a fixed offset in minutes. CST is Beijing's own
// (China Standard Time). Those that name zones far apart (BST: British or
// Bangladesh; CDT: Central or China Daylight ...) are refused rather than
// guessed.
struct ZoneName {
    std::string_view name;
    std::optional<int> minutes;  // none: ambiguous
};

constexpr std::array kZoneNames{
    ZoneName{"UT", 0},       ZoneName{"WET", 0},      ZoneName{"WEST", 60},    ZoneName{"CET", 60},
    ZoneName{"CEST", 120},   ZoneName{"EET", 120},    ZoneName{"EEST", 180},   ZoneName{"MSK", 180},
    ZoneName{"IST", 330},    ZoneName{"SGT", 480},    ZoneName{"HKT", 480},    ZoneName{"CST", 480},
    ZoneName{"AWST", 480},   ZoneName{"JST", 540},    ZoneName{"KST", 540},    ZoneName{"ACST", 570},
    ZoneName{"AEST", 600},   ZoneName{"AEDT", 660},   ZoneName{"NZST", 720},   ZoneName{"NZDT", 780},
    ZoneName{"HST", -600},   ZoneName{"AKST", -540},  ZoneName{"AKDT", -480},  ZoneName{"PST", -480},
    ZoneName{"PDT", -420},   ZoneName{"MST", -420},   ZoneName{"MDT", -360},   ZoneName{"EST", -300},
    ZoneName{"EDT", -240},   ZoneName{"BST", std::nullopt}, ZoneName{"CDT", std::nullopt},
    ZoneName{"AST", std::nullopt}, ZoneName{"ADT", std::nullopt}, ZoneName{"GST", std::nullopt},
    ZoneName{"SST", std::nullopt},
};

// Two digits, the width an offset's minutes (and a bare offset's hours) take.
bool ReadTwoDigits(TextReader& reader, int& value) { return reader.ReadDigits(2, value); }

// +hh:mm, +hhmm or +hh, or the same with '-', from -14:00 to +14:00, at a sign
// that a digit follows. After UTC or GMT the hours may be one digit (UTC+8).
Outcome ReadNumericZone(TextReader& reader, bool afterName, std::optional<int>& zoneMinutes) {
    const int sign = reader.Peek() == '-' ? -1 : 1;
    reader.Skip(1);
    int hours = 0, minutes = 0;
    const bool oneDigit = afterName && IsDigit(reader.Peek()) && !IsDigit(reader.Peek(1));
    if (oneDigit) {
        hours = reader.Peek() - '0';
        reader.Skip(1);
    } else if (!ReadTwoDigits(reader, hours)) {
        return Outcome::Invalid;
    }
    if (reader.Peek() == ':') {
        reader.Skip(1);
        if (!ReadTwoDigits(reader, minutes)) return Outcome::Invalid;
    } else if (!oneDigit && IsDigit(reader.Peek()) && !ReadTwoDigits(reader, minutes)) {
        return Outcome::Invalid;
    }
    if (IsDigit(reader.Peek()) || reader.Peek() == ':') return Outcome::Invalid;
    const int total = hours * 60 + minutes;
    if (minutes > 59 || total > kMaxZoneMinutes) return Outcome::Invalid;
    zoneMinutes = sign * total;
    return Outcome::Read;
}

bool AtSignedDigit(const TextReader& reader) {
    return (reader.Peek() == '+' || reader.Peek() == '-') && IsDigit(reader.Peek(1));
}

}  // namespace

Outcome ReadZone(TextReader& reader, std::optional<int>& zoneMinutes) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    Outcome outcome = Outcome::Read;
    if (ahead.TakeWord("z")) {
        zoneMinutes = 0;
    } else if (ahead.TakeWord("utc") || ahead.TakeWord("gmt")) {
        zoneMinutes = 0;
        TextReader offset = ahead;
        offset.SkipSpaces();
        if (AtSignedDigit(offset)) {
            outcome = ReadNumericZone(offset, true, zoneMinutes);
            ahead = offset;
        }
    } else if (AtSignedDigit(ahead)) {
        outcome = ReadNumericZone(ahead, false, zoneMinutes);
    } else {
        const std::string_view word = ahead.Letters();
        const auto* const zone = std::find_if(kZoneNames.begin(), kZoneNames.end(),
                                              [&](const ZoneName& z) { return z.name == word; });
        if (zone == kZoneNames.end()) return Outcome::Read;  // no zone
        ahead.Skip(word.size());
        if (!zone->minutes) return Outcome::Invalid;
        zoneMinutes = *zone->minutes;
    }
    reader = ahead;
    return outcome;
}

}  // namespace tavrolin::detail
