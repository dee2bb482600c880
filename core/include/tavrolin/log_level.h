#pragma once
// The level of a log record, told by the first word after its stamp: the
// words that mark errors and warnings, in the forms logs write them.

#include <cstdint>
#include <string_view>

namespace tavrolin {

enum class LogLevel : std::uint8_t { Other, Warning, Error, Fatal };

// The level of the record whose text after its stamp is `rest`. Separators
// (spaces, tabs, ':', '|', ',', ';', '-') and a fraction of the stamp
// (".123") are passed over; the word may stand in brackets ("[ERROR]",
// "<warn>", "(Fatal)"), follow "level=" or "lvl=" (quoted or not), or be
// the single letter E or W (as glog writes it: "E0103"). ERROR, FATAL, WARN
// and WARNING in any case, 错误 and 警告; anything else is Other.
LogLevel LevelAfterStamp(std::string_view rest);

}  // namespace tavrolin
