#pragma once
// Reading the zones a text names after its time: their clocks' offsets from
// UTC, or zones of the system's database with their summer time. Every word
// after the time that can be a zone is read as one or refuses the text.

#include <optional>
#include <vector>

#include "tavrolin/zone.h"
#include "text_reader.h"

namespace tavrolin::detail {

// One zone a text names: a fixed offset, or a zone with rules.
struct WrittenZone {
    int minutes = 0;
    std::optional<Zone> named;
};
using WrittenZones = std::vector<WrittenZone>;

// A zone right here, after spaces: Z, UTC or GMT (any case) with an offset
// or hours or without (UTC+8, GMT-05:00, UTC8 is +8), a numeric offset, an
// abbreviation of the table in capitals, a zone name of the system's database
// (Asia/Tokyo), each alone or in brackets or parentheses. It is appended to
// `zones`. Any other word is no zone, and nothing is taken. A word that can
// only be a zone but names none (an offset out of range or malformed, an
// ambiguous abbreviation, an unknown Area/City, a POSIX TZ string) is Invalid.
Outcome ReadZone(TextReader& reader, WrittenZones& zones);

// Every word from here to the end: the zones among them are appended, the
// other words skipped. Once a word was skipped, an offset counts only with its
// minutes (+hhmm, +hh:mm; +hh there refuses the text) and Z is a word.
Outcome ReadZonesAfter(TextReader& reader, WrittenZones& zones);

}  // namespace tavrolin::detail
