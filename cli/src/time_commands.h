#pragma once
// The batch modes that read records by time: a range cut, a merge of inputs
// by time, and a count of records per interval.

#include <string>
#include <vector>

#include "commands.h"
#include "time_options.h"

namespace tavrolin::cli {

// Writes the records of `inputs` ("-" or none: standard input) that `time`
// chooses, converted by the rule of `stamps` (or as they are with --raw),
// merged or counted as `time` says, to standard output or `outputPath`.
int RunTimed(const std::vector<std::string>& inputs, const std::string& outputPath, const StampOptions& stamps,
             const TimeOptions& time, Console& console);

}  // namespace tavrolin::cli
