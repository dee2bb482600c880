#pragma once
// Reading the zone written after a time: its clock's offset from UTC.

#include <optional>

#include "text_reader.h"

namespace tavrolin::detail {

// A zone after the time: Z, UTC or GMT (any case; the last two may carry an
// offset, as in GMT+0800 or UTC+8), a numeric offset, or a known abbreviation
// in capitals; `zoneMinutes` gets its offset in minutes. Without a zone
// nothing is taken: other words after a time (INFO, WARN ...) are not a zone.
// An offset out of range or an ambiguous abbreviation is Invalid.
Outcome ReadZone(TextReader& reader, std::optional<int>& zoneMinutes);

}  // namespace tavrolin::detail
