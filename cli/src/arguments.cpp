// Reading tavrolin-cli's command line into what to do, and its usage and help texts.

#include "arguments.h"

#include "stamp_arguments.h"
#include "time_arguments.h"

#include <array>
#include <optional>
#include <utility>

#include "tavrolin/detail/digits.h"

namespace tavrolin::cli {

namespace detail {

// Turns the words of a command line into a Command, or into an error text that says why they do
// not fit together. ParseArguments walks the words once and offers each in turn to the tests for
// operands, "--", the output option, the stamp and time options and last the mode table, so the
// first test that accepts a word settles it. Checks that need the whole line, such as operands
// against the mode, wait until the loop is over. An empty error text means success throughout. The
// usage and help texts are fixed strings, kept in step with the parser by hand.
struct ModeOption {
    std::string_view name;
    Mode mode;
};

// The order matters to ModeName, which takes the first entry of a mode: the long spelling has to
// stand before "-h" or "-V" for messages to show it. Batch has no entry, as no option asks for it.
constexpr std::array kModeOptions{
    ModeOption{"--to-beijing", Mode::ToBeijing},
    ModeOption{"--to-unix", Mode::ToUnix},
    ModeOption{"--now", Mode::Now},
    ModeOption{"--help", Mode::Help},
    ModeOption{"-h", Mode::Help},
    ModeOption{"--version", Mode::Version},
    ModeOption{"-V", Mode::Version},
};

// Matches the whole word, so "--no" does not stand for "--now". The pointer refers into
// kModeOptions and stays valid for the whole run; null means that no mode has this name.
const ModeOption* FindModeOption(std::string_view arg) {
    for (const auto& option : kModeOptions)
        if (option.name == arg) return &option;
    return nullptr;
}

// A word that starts with '-' is an option unless it is "-" (standard input)
// or reads as a negative number ("-1", "-.5"), which is a value.
bool IsOption(std::string_view arg) {
    // The size test also covers the empty word, and leaves `rest` at least one character for the
    // front() calls below.
    if (arg.size() < 2 || arg.front() != '-') return false;
    const std::string_view rest = arg.substr(1);
    // Only the first character after the sign is looked at: "-5x" passes as a value here, and
    // whether it is a number is left to the code that converts it.
    if (tavrolin::detail::IsDigit(rest.front())) return false;
    // A digit has to follow the point: "-.5" is a value, while "-." is taken as an option.
    return !(rest.size() > 1 && rest.front() == '.' && tavrolin::detail::IsDigit(rest[1]));
}

// The name to show in messages, which may differ from the spelling typed: for "-V" it gives
// "--version".
std::string_view ModeName(Mode mode) {
    for (const auto& option : kModeOptions)
        if (option.mode == mode) return option.name;
    // Reached for a mode without an entry in the table, which is Batch.
    return "batch";
}

// The file name of "-o FILE", "-oFILE", "--output FILE" or "--output=FILE";
// `next` is moved past a separate FILE. Empty when `arg` is not that option.
std::optional<std::string_view> OutputOption(const std::vector<std::string_view>& args, std::size_t& next,
                                             std::string& error) {
    // There are three outcomes: a name (possibly empty, as from "--output="), nullopt with `error`
    // untouched when the word is some other option, and nullopt with `error` set when the file
    // name is missing.
    const std::string_view arg = args[next];
    // The two names cannot be mistaken for each other, as "--output" has a second '-' where "-o"
    // has its letter.
    for (const std::string_view name : {std::string_view("-o"), std::string_view("--output")}) {
        if (!arg.starts_with(name)) continue;
        std::string_view rest = arg.substr(name.size());
        if (rest.empty()) {
            // The option is the last word, so there is no name to take; the test after the loop
            // turns this into the error.
            if (next + 1 == args.size()) break;
            // The next word is the name whatever it looks like: "-o --now" writes to a file called
            // "--now". Moving `next` moves the caller's loop index, so the name is not read again
            // as an operand.
            return args[++next];
        }
        // Only the long form drops a '='. "-o=x" names the file "=x", and any word that begins
        // with "-o" ends up here, so "-old" names the file "ld".
        if (name == "--output") {
            if (rest.front() != '=') return std::nullopt;  // "--outputs": not this option
            rest.remove_prefix(1);
        }
        return rest;
    }
    if (arg == "-o" || arg == "--output") error = "option -o needs a file name";
    return std::nullopt;
}

// Checks that the operands and -o fit the chosen mode.
std::string CheckCombination(const Command& command, bool outputGiven) {
    // Without a default label, a compiler can warn when a new Mode is not handled here. Batch
    // accepts no operands at all, since it then reads standard input.
    switch (command.mode) {
    case Mode::Batch: return {};
    case Mode::ToBeijing:
    case Mode::ToUnix:
        if (outputGiven) return "option -o only goes with batch conversion";
        if (command.operands.empty()) return std::string(ModeName(command.mode)) + " needs at least one argument";
        return {};
    case Mode::Now:
    case Mode::Help:
    case Mode::Version:
        if (outputGiven) return "option -o only goes with batch conversion";
        if (!command.operands.empty()) return std::string(ModeName(command.mode)) + " takes no arguments";
        return {};
    }
    return {};
}

}  // namespace detail

// Errors found inside the loop return at once with an empty command, so the leftmost mistake is
// the one reported.
ParseResult ParseArguments(const std::vector<std::string_view>& args) {
    ParseResult result;
    Command& command = result.command;
    bool modeGiven = false;
    bool outputGiven = false;
    bool helpAsked = false;
    bool optionsEnded = false;
    StampArguments stamps;
    TimeArguments time;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Testing optionsEnded first makes every word after "--" an operand, a second "--"
        // included.
        if (optionsEnded || !detail::IsOption(arg)) {
            command.operands.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (std::string error; const auto output = detail::OutputOption(args, i, error)) {
            // Tested before the empty name, so "-o a --output=" is reported as given twice.
            if (outputGiven) return {{}, "option -o given twice"};
            if (output->empty()) return {{}, "option -o needs a file name"};
            command.outputPath = *output;
            outputGiven = true;
        } else if (!error.empty()) {
            // `error` is declared in the condition above and stays in scope for the rest of the
            // chain, which is how the branches below can use it too.
            return {{}, error};
        } else if (StampOption(args, i, stamps, error) || TimeOption(args, i, time, error)) {
            // The word was recognised, but recognised does not mean valid: its error still has to
            // be passed on.
            if (!error.empty()) return {{}, error};
        } else if (const auto* option = detail::FindModeOption(arg)) {
            if (option->mode == Mode::Help) {
                // Leaves the mode and modeGiven alone, so "--now --help" is no conflict. A mistake
                // in a word before or after it still ends the parse with an error.
                helpAsked = true;
            } else if (modeGiven && command.mode != option->mode) {
                // Giving the same mode twice is allowed, as in "--version -V". In "-V --now" the
                // message reads "--version and --now do not go together".
                return {{},
                        std::string(detail::ModeName(command.mode)) + " and " + std::string(option->name) +
                            " do not go together"};
            } else {
                command.mode = option->mode;
                modeGiven = true;
            }
        } else {
            return {{}, "unknown option '" + std::string(arg) + "'"};
        }
    }
    if (helpAsked) {
        // Help wins over the other options, but words to convert mean a mistake.
        if (!command.operands.empty()) return {{}, "--help takes no arguments"};
        // A fresh command, so an output path or another mode given beside --help is dropped.
        return {{Mode::Help, {}, {}, {}, {}}, {}};
    }
    // The checks run in turn and the first error stands; each later one is skipped once an error
    // is set.
    result.error = detail::CheckCombination(command, outputGiven);
    if (result.error.empty()) result.error = CheckStampArguments(stamps, command.mode == Mode::Batch);
    // Runs after the loop because it needs the zone, and --zone may come after --since on the
    // command line.
    if (result.error.empty())
        result.error = FinishTimeArguments(time, stamps.options.WrittenZone(), command.mode == Mode::Batch);
    // Copied even when an error was found, so a caller has to look at `error` before using the
    // command.
    command.stamps = stamps.options;
    command.time = time.options;
    return result;
}

// The pieces are joined into one literal at compile time, so the view stays valid for the whole
// run. Nothing is printed here.
std::string_view UsageText() {
    return "Usage: tavrolin-cli [-o OUT] [--stamps=RULE] [--annotate] [--zone=ZONE]\n"
           "                    [--years=FROM-TO] [--since=TIME] [--until=TIME]\n"
           "                    [--disorder=DURATION] [--scan] [--merge] [-H]\n"
           "                    [--histogram=INTERVAL] [--raw] [FILE...]\n"
           "       tavrolin-cli --to-beijing [--] UNIXTIME...\n"
           "       tavrolin-cli --to-unix [--] DATETIME...\n"
           "       tavrolin-cli --now\n"
           "       tavrolin-cli -h | --help | -V | --version\n"
           "Put \"--\" before other arguments that start with '-'.\n";
}

// The defaults quoted here, such as 5m for --disorder and 2000-2099 for --years, are plain text:
// changing one in the parsing code does not change it here. A new entry in kModeOptions likewise
// has to be added to this text and to UsageText by hand.
std::string_view HelpText() {
    return "tavrolin-cli converts Unix time stamps to Beijing time (UTC+8) and back.\n"
           "\n"
           "  tavrolin-cli [-o OUT | --output=OUT] [--stamps=RULE] [--annotate]\n"
           "               [--zone=ZONE] [--years=FROM-TO] [FILE...]\n"
           "      Copies the FILEs (standard input when none is given, or for \"-\")\n"
           "      to standard output, or to OUT (\"-\": standard output), replacing\n"
           "      Unix times (by default one in the first ten bytes of a line) by\n"
           "      their Beijing time \"yyyy-mm-dd hh:nn:ss\". Every other byte, line\n"
           "      breaks included, is kept; a line ends at LF, CR LF or a lone CR.\n"
           "      Input compressed with gzip, bzip2, xz or zstd is read decompressed.\n"
           "      A regular file OUT changes only when everything succeeded; a device,\n"
           "      a FIFO or /dev/stdout is written as lines come.\n"
           "      --stamps=RULE  which digits are a Unix time:\n"
           "        head10  the first ten bytes of a line (the default)\n"
           "        head    10, 13, 16 or 19 digits starting the line; the digits past\n"
           "                the tenth are kept as the fraction: 2010-02-22 15:00:00.123\n"
           "        any     such a run anywhere, standing alone (not inside a longer\n"
           "                number, a word, an id or a dotted number), within --years\n"
           "      --annotate     (head, any) keep the number, add \" [time]\" after it\n"
           "      --zone=ZONE    the written time's zone: UTC, +08:00 (the default),\n"
           "                     -05:00, +0530, from -14:00 to +14:00, or a name of\n"
           "                     the system's zone database (Asia/Tokyo, Europe/London)\n"
           "                     with its summer time; TIMEs and --histogram follow it\n"
           "      --years=FROM-TO  (any) the years of the written times, 2000-2099 by\n"
           "                     default\n"
           "      Records: a line with a stamp (by --stamps) starts one; the lines after\n"
           "      it without one (a stack trace) belong to it. Lines before a file's\n"
           "      first stamp are a record with no time, before every time.\n"
           "      --since=TIME   only records at or after TIME\n"
           "      --until=TIME   only records before TIME\n"
           "        TIME: a date and time as --to-unix reads it (without a zone, in the\n"
           "        zone of --zone), @UNIXTIME (up to 10 digits: s; 13, 16 or 19: ms,\n"
           "        us, ns; a fraction allowed), -90s, -15m, -3h, -2d, now, today,\n"
           "        yesterday.\n"
           "        A regular file is entered by bisection; pipes are read in order.\n"
           "      --disorder=DURATION  how far a record may come after a later one,\n"
           "                     5m by default; 0 trusts strict order. More disorder\n"
           "                     in the part read is said and the whole file read.\n"
           "      --scan         read every record, never seek\n"
           "      --merge        the records of all FILEs interleaved by time; equal\n"
           "                     times in the order of the FILEs\n"
           "      -H, --with-filename  start each line with its file's name and ':'\n"
           "      --histogram=INTERVAL  instead of the lines, the number of records per\n"
           "                     INTERVAL (1s to 366d: 10s, 5m, 1h, 1d), empty ones too\n"
           "      --raw          write the records' lines as they are\n"
           "  tavrolin-cli --to-beijing [--] UNIXTIME...\n"
           "      Prints the Beijing time of each Unix time, one per line.\n"
           "  tavrolin-cli --to-unix [--] DATETIME...\n"
           "      Prints the Unix time of each Beijing date and time, one per line.\n"
           "  tavrolin-cli --now\n"
           "      Prints the current Beijing time, a tab and the Unix time.\n"
           "  tavrolin-cli -h | --help | -V | --version\n"
           "\n"
           "Negative numbers are values; put \"--\" before other arguments that start\n"
           "with '-'.\n"
           "DATETIME: the locale's forms, ISO 8601, the forms that date(1), mail,\n"
           "browsers and web server logs write, or a Chinese date and time. A zone\n"
           "after the time or the year (+0800, UTC, PST, Asia/Tokyo) is honoured,\n"
           "and one that is ambiguous or unknown refuses the text (CST is Beijing\n"
           "time); years 0001-9999; a part of a second is dropped.\n"
           "UNIXTIME: a number, a fraction allowed; it shows the second it falls in\n"
           "(-0.5 is 1970-01-01 07:59:59).\n"
           "\n"
           "Exit status: 0 when everything was converted, 1 when a conversion, a file\n"
           "or a write failed, 2 for bad usage.\n";
}

}  // namespace tavrolin::cli
