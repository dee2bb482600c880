#pragma once
// The options of tavrolin-cli that choose the stamp rule: --stamps, --annotate,
// --zone and --years.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrolin/stamps.h"

namespace tavrolin::cli {

struct StampArguments {
    StampOptions options;
    bool ruleGiven = false;
    bool annotateGiven = false;
    bool zoneGiven = false;
    bool yearsGiven = false;
};

// "UTC" (or "utc", "Z") or an offset +hh:mm, +hhmm or +hh (or '-') up to
// 14:00, in seconds east of UTC.
std::optional<int> ParseZone(std::string_view text);
// "FROM-TO": two years of up to four digits, 1 <= FROM <= TO.
std::optional<std::pair<int, int>> ParseYears(std::string_view text);

// Reads args[next] when it is one of the options (the value in the same word
// after '=' or in the next one, `next` then moved past it) and returns true;
// a bad value or a repeated option sets `error`.
bool StampOption(const std::vector<std::string_view>& args, std::size_t& next, StampArguments& stamps,
                 std::string& error);

// Empty when the options given go together and with the mode, else why not.
std::string CheckStampArguments(const StampArguments& stamps, bool batch);

}  // namespace tavrolin::cli
