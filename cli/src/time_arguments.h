#pragma once
// The options of tavrolin-cli on time: --since, --until, --disorder, --scan,
// --merge, -H, --histogram and --raw.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "time_options.h"
#include "tavrolin/zone.h"

namespace tavrolin::cli {

// The options as given; the TIMEs are read once the zone is known.
struct TimeArguments {
    TimeOptions options;
    std::optional<std::string> since;
    std::optional<std::string> until;
    bool disorderGiven = false;
    bool histogramGiven = false;
};

// Reads args[next] when it is one of the options (a value in the same word
// after '=' or in the next one, `next` then moved past it) and returns true;
// a bad value or a repeated option sets `error`.
bool TimeOption(const std::vector<std::string_view>& args, std::size_t& next, TimeArguments& time, std::string& error);

// Reads the TIMEs in the zone of the output and checks that the options go
// together and with the mode; empty, or why not.
std::string FinishTimeArguments(TimeArguments& time, const Zone& zone, bool batch);

}  // namespace tavrolin::cli
