// Reading the zones after a time, word by word: what can be a zone is one, or
// the text is refused; every other word is skipped.
#include "date_zones.h"

#include <algorithm>
#include <array>
#include <string>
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
    ZoneName{"UT", 0},
    ZoneName{"WET", 0},
    ZoneName{"WEST", 60},
    ZoneName{"CET", 60},
    ZoneName{"CEST", 120},
    ZoneName{"EET", 120},
    ZoneName{"EEST", 180},
    ZoneName{"MSK", 180},
    ZoneName{"IST", 330},
    ZoneName{"SGT", 480},
    ZoneName{"HKT", 480},
    ZoneName{"CST", 480},
    ZoneName{"AWST", 480},
    ZoneName{"JST", 540},
    ZoneName{"KST", 540},
    ZoneName{"ACST", 570},
    ZoneName{"AEST", 600},
    ZoneName{"AEDT", 660},
    ZoneName{"NZST", 720},
    ZoneName{"NZDT", 780},
    ZoneName{"HST", -600},
    ZoneName{"AKST", -540},
    ZoneName{"AKDT", -480},
    ZoneName{"PST", -480},
    ZoneName{"PDT", -420},
    ZoneName{"MST", -420},
    ZoneName{"MDT", -360},
    ZoneName{"EST", -300},
    ZoneName{"EDT", -240},
    ZoneName{"BST", std::nullopt},
    ZoneName{"CDT", std::nullopt},
    ZoneName{"AST", std::nullopt},
    ZoneName{"ADT", std::nullopt},
    ZoneName{"GST", std::nullopt},
    ZoneName{"SST", std::nullopt},
};

// The first parts of the database's Area/City names.
constexpr std::array<std::string_view, 16> kAreas{"africa",    "america", "antarctica", "arctic",  "asia", "atlantic",
                                                  "australia", "europe",  "indian",     "pacific", "etc",  "us",
                                                  "canada",    "brazil",  "chile",      "mexico"};

enum class Kind { Zone, NotZone, Invalid };

struct Word {
    Kind kind = Kind::NotZone;
    std::size_t length = 0;  // of the zone, with its brackets
    WrittenZone zone;
};

bool IsLetter(char c) { return IsAsciiLetter(c); }
bool IsWordByte(char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '/' || static_cast<unsigned char>(c) >= 0x80;
}
char At(std::string_view s, std::size_t i) { return i < s.size() ? s[i] : '\0'; }
std::size_t RunOf(std::string_view s, std::size_t i, bool (*in)(char)) {
    while (i < s.size() && in(s[i])) ++i;
    return i;
}
std::string Folded(std::string_view s) {
    std::string folded(s);
    for (char& c : folded) c = FoldCase(c);
    return folded;
}

// An offset from s[i], the sign read already (or none after UTC and GMT):
// hh, hhmm or hh:mm, and after UTC or GMT also h and h:mm. Up to 14:00.
// `shape` tells whether the digits had one of those forms at all.
struct Offset {
    bool shape = false;
    bool valid = false;
    bool minutesWritten = false;
    int minutes = 0;
    std::size_t end = 0;
};

Offset ReadOffset(std::string_view s, std::size_t i, bool afterName) {
    Offset offset;
    const std::size_t hoursEnd = RunOf(s, i, [](char c) { return IsDigit(c); });
    const std::size_t hourDigits = hoursEnd - i;
    int hours = 0, minutes = 0;
    std::size_t end = hoursEnd;
    if (hourDigits == 4) {
        hours = (s[i] - '0') * 10 + (s[i + 1] - '0');
        minutes = (s[i + 2] - '0') * 10 + (s[i + 3] - '0');
        offset.minutesWritten = true;
    } else if (hourDigits == 2 || (hourDigits == 1 && afterName)) {
        for (std::size_t k = i; k < hoursEnd; ++k) hours = hours * 10 + (s[k] - '0');
        if (At(s, hoursEnd) == ':') {
            const std::size_t minutesEnd = RunOf(s, hoursEnd + 1, [](char c) { return IsDigit(c); });
            if (minutesEnd - hoursEnd - 1 != 2) {
                offset.end = minutesEnd;
                return offset;  // +8:0, +08:000
            }
            minutes = (s[hoursEnd + 1] - '0') * 10 + (s[hoursEnd + 2] - '0');
            offset.minutesWritten = true;
            end = minutesEnd;
        }
    } else {
        offset.end = hoursEnd;
        return offset;
    }
    offset.end = end;
    offset.shape = !IsWordByte(At(s, end)) && At(s, end) != ':';
    offset.valid = offset.shape && minutes <= 59 && hours * 60 + minutes <= kMaxZoneMinutes;
    offset.minutes = hours * 60 + minutes;
    return offset;
}

Word ZoneOf(int minutes, std::size_t end) {
    Word word;
    word.kind = Kind::Zone;
    word.zone.minutes = minutes;
    word.length = end;
    return word;
}
Word Refused() {
    Word word;
    word.kind = Kind::Invalid;
    return word;
}

// A database name, or a refusal: the word was meant as a zone.
Word NamedOrRefused(std::string_view name, std::size_t end) {
    std::optional<Zone> zone = Zone::Named(name);
    if (!zone) return Refused();
    Word word;
    word.kind = Kind::Zone;
    word.zone.named = std::move(zone);
    word.length = end;
    return word;
}

bool IsNameByte(char c) { return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '/' || c == '+' || c == '-'; }
bool IsPosixByte(char c) {
    return IsAsciiLetter(c) || IsDigit(c) || c == '+' || c == '-' || c == ':' || c == ',' || c == '.' || c == '/';
}
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// Capitals, an offset of hours and capitals again, as a POSIX TZ string
// begins: CET-1CEST, CST6CDT, AEST-10AEDT.
bool LooksLikePosixZone(std::string_view s, std::size_t i) {
    std::size_t k = RunOf(s, i, IsUpper);
    if (k - i < 3) return false;
    if (At(s, k) == '+' || At(s, k) == '-') ++k;
    const std::size_t digits = RunOf(s, k, [](char c) { return IsDigit(c); });
    if (digits == k || digits - k > 2) return false;
    return RunOf(s, digits, IsUpper) - digits >= 3;
}

// What the word at s[0] (not a space) is; `adjacent` when no word was
// skipped since the time.
Word Classify(std::string_view s, bool adjacent) {
    std::size_t i = 0;
    char close = '\0';
    if (s[0] == '(' || s[0] == '[') {
        close = s[0] == '(' ? ')' : ']';
        i = 1;
    }
    Word word;
    const char first = At(s, i);
    if ((first == '+' || first == '-') && IsDigit(At(s, i + 1))) {
        const Offset offset = ReadOffset(s, i + 1, false);
        const int sign = first == '-' ? -1 : 1;
        if (adjacent) {
            if (!offset.valid) return Refused();
        } else {
            // Among other words +hh may be a number as well as a zone: refused;
            // digits of no offset's shape are a number.
            if (!offset.shape) return word;
            if (!offset.valid || !offset.minutesWritten) return Refused();
        }
        word = ZoneOf(sign * offset.minutes, offset.end);
    } else {
        const std::size_t lettersEnd = RunOf(s, i, IsLetter);
        if (lettersEnd == i) return word;
        const std::string_view letters = s.substr(i, lettersEnd - i);
        const std::string folded = Folded(letters);
        const char next = At(s, lettersEnd);
        if (folded == "z" && adjacent && !IsWordByte(next)) {
            word = ZoneOf(0, lettersEnd);
        } else if (folded == "utc" || folded == "gmt") {
            int minutes = 0;
            std::size_t end = lettersEnd;
            if ((next == '+' || next == '-') && IsDigit(At(s, lettersEnd + 1))) {
                const Offset offset = ReadOffset(s, lettersEnd + 1, true);
                if (!offset.valid) return Refused();
                minutes = (next == '-' ? -1 : 1) * offset.minutes;
                end = offset.end;
            } else if (IsDigit(next)) {
                // UTC8, GMT8: as Chinese texts mean them, east of UTC.
                const Offset offset = ReadOffset(s, lettersEnd, true);
                if (!offset.valid) return Refused();
                minutes = offset.minutes;
                end = offset.end;
            } else if (IsWordByte(next)) {
                return word;
            } else if (next == ' ' && close == '\0') {
                // UTC -05:00: one zone.
                const std::size_t sign = s.find_first_not_of(' ', lettersEnd);
                if (sign != std::string_view::npos && (s[sign] == '+' || s[sign] == '-') && IsDigit(At(s, sign + 1))) {
                    const Offset offset = ReadOffset(s, sign + 1, true);
                    if (!offset.valid) return Refused();
                    minutes = (s[sign] == '-' ? -1 : 1) * offset.minutes;
                    end = offset.end;
                }
            }
            word = ZoneOf(minutes, end);
        } else if (next == '/') {
            const std::size_t end = RunOf(s, i, IsNameByte);
            if (std::find(kAreas.begin(), kAreas.end(), folded) == kAreas.end()) return word;
            word = NamedOrRefused(s.substr(i, end - i), end);
            if (word.kind == Kind::Invalid) return word;
        } else {
            const auto* const zone = std::find_if(kZoneNames.begin(), kZoneNames.end(),
                                                  [&](const ZoneName& z) { return z.name == letters; });
            const bool posix = IsDigit(next) || ((next == '+' || next == '-') && IsDigit(At(s, lettersEnd + 1)));
            if (zone != kZoneNames.end() && !IsWordByte(next) && !posix) {
                if (!zone->minutes) return Refused();
                word = ZoneOf(*zone->minutes, lettersEnd);
            } else if ((zone != kZoneNames.end() && posix) || LooksLikePosixZone(s, i)) {
                // A POSIX TZ string: only the database's own (EST5EDT, CST6CDT)
                // are read; the others' rules are not taken.
                const std::size_t end = RunOf(s, i, IsPosixByte);
                word = NamedOrRefused(s.substr(i, end - i), end);
                if (word.kind == Kind::Invalid) return word;
            } else {
                return word;
            }
        }
    }
    if (close != '\0' && At(s, word.length) == close) ++word.length;
    return word;
}

std::size_t WordLength(std::string_view s) {
    const std::size_t end = s.find(' ');
    return end == std::string_view::npos ? s.size() : end;
}

}  // namespace

Outcome ReadZone(TextReader& reader, WrittenZones& zones) {
    TextReader ahead = reader;
    ahead.SkipSpaces();
    if (ahead.AtEnd()) return Outcome::Read;
    Word word = Classify(ahead.Rest(), true);
    if (word.kind == Kind::Invalid) return Outcome::Invalid;
    if (word.kind == Kind::NotZone) return Outcome::Read;
    ahead.Skip(word.length);
    zones.push_back(std::move(word.zone));
    reader = ahead;
    return Outcome::Read;
}

Outcome ReadZonesAfter(TextReader& reader, WrittenZones& zones) {
    bool adjacent = true;
    for (;;) {
        reader.SkipSpaces();
        if (reader.AtEnd()) return Outcome::Read;
        Word word = Classify(reader.Rest(), adjacent);
        if (word.kind == Kind::Invalid) return Outcome::Invalid;
        if (word.kind == Kind::Zone) {
            reader.Skip(word.length);
            zones.push_back(std::move(word.zone));
        } else {
            reader.Skip(WordLength(reader.Rest()));
            adjacent = false;
        }
    }
}

}  // namespace tavrolin::detail
