#include "arguments.h"

#include <array>
#include <utility>

namespace tavrolin::cli {

namespace detail {

struct ModeOption {
    std::string_view name;
    Mode mode;
};

constexpr std::array kModeOptions{
    ModeOption{"--to-beijing", Mode::ToBeijing}, ModeOption{"--to-unix", Mode::ToUnix},
    ModeOption{"--now", Mode::Now},              ModeOption{"--help", Mode::Help},
    ModeOption{"--version", Mode::Version},
};

const ModeOption* FindModeOption(std::string_view arg) {
    for (const auto& option : kModeOptions)
        if (option.name == arg) return &option;
    return nullptr;
}

bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

std::string_view ModeName(Mode mode) {
    for (const auto& option : kModeOptions)
        if (option.mode == mode) return option.name;
    return "batch";
}

// Checks that the operands and -o fit the chosen mode.
std::string CheckCombination(const Command& command, bool outputGiven) {
    switch (command.mode) {
    case Mode::Batch:
        return {};
    case Mode::ToBeijing:
    case Mode::ToUnix:
        if (outputGiven) return "option -o only goes with batch conversion";
        if (command.operands.empty())
            return std::string(ModeName(command.mode)) + " needs at least one argument";
        return {};
    case Mode::Now:
    case Mode::Help:
    case Mode::Version:
        if (outputGiven) return "option -o only goes with batch conversion";
        if (!command.operands.empty())
            return std::string(ModeName(command.mode)) + " takes no arguments";
        return {};
    }
    return {};
}

}  // namespace detail

ParseResult ParseArguments(const std::vector<std::string_view>& args) {
    ParseResult result;
    Command& command = result.command;
    bool modeGiven = false;
    bool outputGiven = false;
    bool helpAsked = false;
    bool optionsEnded = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (optionsEnded || !detail::IsOption(arg)) {
            command.operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-o") {
            if (outputGiven) return {{}, "option -o given twice"};
            if (i + 1 == args.size()) return {{}, "option -o needs a file name"};
            command.outputPath = args[++i];
            if (command.outputPath.empty()) return {{}, "option -o needs a file name"};
            outputGiven = true;
        } else if (const auto* option = detail::FindModeOption(arg)) {
            if (option->mode == Mode::Help) {
                helpAsked = true;
            } else if (modeGiven && command.mode != option->mode) {
                return {{}, std::string(detail::ModeName(command.mode)) + " and " +
                                std::string(option->name) + " do not go together"};
            } else {
                command.mode = option->mode;
                modeGiven = true;
            }
        } else {
            // A negative number without "--" lands here as well; the hint in the
            // usage text says how to pass one.
            return {{}, "unknown option '" + std::string(arg) + "'"};
        }
    }
    if (helpAsked) return {{Mode::Help, {}, {}}, {}};
    result.error = detail::CheckCombination(command, outputGiven);
    return result;
}

std::string_view UsageText() {
    return "Usage: tavrolin-cli [-o OUT] [FILE...]\n"
           "       tavrolin-cli --to-beijing [--] UNIXTIME...\n"
           "       tavrolin-cli --to-unix [--] DATETIME...\n"
           "       tavrolin-cli --now\n"
           "       tavrolin-cli --help | --version\n"
           "Put \"--\" before arguments that start with '-', such as negative numbers.\n";
}

std::string_view HelpText() {
    return "tavrolin-cli converts Unix time stamps to Beijing time (UTC+8) and back.\n"
           "\n"
           "  tavrolin-cli [-o OUT] [FILE...]\n"
           "      Copies the FILEs (standard input when none is given, or for \"-\")\n"
           "      to standard output, or to OUT, replacing a Unix time in the first\n"
           "      ten bytes of a line by its Beijing time \"yyyy-mm-dd hh:nn:ss\".\n"
           "      Every other byte, line breaks included, is kept. OUT is replaced\n"
           "      only when everything succeeded.\n"
           "  tavrolin-cli --to-beijing [--] UNIXTIME...\n"
           "      Prints the Beijing time of each Unix time, one per line.\n"
           "  tavrolin-cli --to-unix [--] DATETIME...\n"
           "      Prints the Unix time of each Beijing date and time, one per line.\n"
           "  tavrolin-cli --now\n"
           "      Prints the current Beijing time, a tab and the Unix time.\n"
           "  tavrolin-cli --help | --version\n"
           "\n"
           "Use \"--\" before arguments that start with '-', such as negative numbers.\n"
           "DATETIME: locale's forms or ISO 8601; zones honoured; 0001-9999; fractions truncated.\n"
           "\n"
           "Exit status: 0 when everything was converted, 1 when a conversion, a file\n"
           "or a write failed, 2 for bad usage.\n";
}

}  // namespace tavrolin::cli
