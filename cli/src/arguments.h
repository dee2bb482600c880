#pragma once
// The command line of tavrolin-cli, read into what to do.

#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/stamps.h"
#include "time_options.h"

namespace tavrolin::cli {

enum class Mode { Batch, ToBeijing, ToUnix, Now, Help, Version };

struct Command {
    Mode mode = Mode::Batch;
    std::string outputPath;             // -o OUT; empty: standard output
    std::vector<std::string> operands;  // files or texts to convert
    StampOptions stamps;                // the batch's rule
    TimeOptions time;                   // records by time: a range, a merge, a count
};

// Either a command or, for bad usage, the reason (`error` not empty).
struct ParseResult {
    Command command;
    std::string error;
};

// Options may come anywhere before "--"; everything after "--", and a lone
// "-", is an operand.
ParseResult ParseArguments(const std::vector<std::string_view>& args);

std::string_view UsageText();
std::string_view HelpText();

}  // namespace tavrolin::cli
