// Reading the command line's options on time.

#include "time_arguments.h"

#include <array>

#include "option_value.h"
#include "tavrolin/datetime.h"
#include "tavrolin/time_argument.h"

namespace tavrolin::cli {

namespace {

// Both limits are in seconds and go to ReadDuration as the largest value it may take: 366 days is
// 31622400.
constexpr std::int64_t kMaxInterval = std::int64_t{366} * 86400;
constexpr std::int64_t kMaxDisorder = std::int64_t{3660} * 86400;

// Pairing a spelling with a pointer to member lets one loop in TimeOption test and set whichever
// bool belongs to the word.
struct Flag {
    std::string_view name;
    bool TimeOptions::*member;
};

// Two spellings may share a member: -H followed by --with-filename finds withFilename already set
// and counts as a repeat.
constexpr std::array kFlags{
    Flag{"--scan", &TimeOptions::scan},     Flag{"--merge", &TimeOptions::merge},
    Flag{"-H", &TimeOptions::withFilename}, Flag{"--with-filename", &TimeOptions::withFilename},
    Flag{"--raw", &TimeOptions::raw},
};

constexpr std::array kValueOptions{std::string_view("--since"), std::string_view("--until"),
                                   std::string_view("--disorder"), std::string_view("--histogram")};

}  // namespace

// True means only that the word was one of these options, even when it was bad, so the caller must
// look at `error` as well. False leaves `time` as it was.
bool TimeOption(const std::vector<std::string_view>& args, std::size_t& next, TimeArguments& time, std::string& error) {
    const std::string_view arg = args[next];
    for (const Flag& flag : kFlags) {
        if (arg != flag.name) continue;
        if (time.options.*flag.member) error = "option " + std::string(arg) + " given twice";
        time.options.*flag.member = true;
        return true;
    }
    for (const std::string_view name : kValueOptions) {
        const OptionValue option = ValueOption(args, next, name, error);
        if (!option.matched) continue;
        // The option matched but there is already an error, so its value is not stored.
        if (!error.empty()) return true;
        const std::string_view value = option.value;
        const std::string shown = "option " + std::string(name);
        if (name == "--since" || name == "--until") {
            // The text is kept unread because the zone may come later on the command line. The
            // optional itself shows a repeat, even after an empty value.
            auto& text = name == "--since" ? time.since : time.until;
            if (text) error = shown + " given twice";
            text = std::string(value);
        } else if (name == "--disorder") {
            // A flag of its own is needed here, since 0 is a value the user may give and
            // disorderSeconds alone could not show it.
            if (time.disorderGiven) error = shown + " given twice";
            time.disorderGiven = true;
            if (const auto seconds = ReadDuration(value, true, kMaxDisorder)) time.options.disorderSeconds = *seconds;
            else if (error.empty())
                error = shown + " takes a duration such as 0, 90s, 5m, 1h or 2d, not '" + std::string(value) + "'";
        } else {
            if (time.histogramGiven) error = shown + " given twice";
            time.histogramGiven = true;
            if (const auto seconds = ReadDuration(value, false, kMaxInterval)) time.options.histogramSeconds = *seconds;
            else if (error.empty())
                error = shown + " takes an interval from 1s to 366d such as 10s, 1m, 1h or 1d, not '" +
                        std::string(value) + "'";
        }
        return true;
    }
    return false;
}

// Call this once, after the last TimeOption call; the first failure found is the one returned.
std::string FinishTimeArguments(TimeArguments& time, const Zone& zone, bool batch) {
    TimeOptions& options = time.options;
    // At this point --since and --until exist only as text, so they are tested apart from
    // `options`.
    if (!batch && (options.Any() || time.since || time.until || time.disorderGiven))
        return "options --since, --until, --disorder, --scan, --merge, -H, --histogram and --raw only go with "
               "batch conversion";
    // One clock reading serves both ends, so --since -15m with --until now spans exactly 15
    // minutes.
    const std::int64_t now = ReadUnixMilliseconds();
    // --since goes first, so it is the one named when both are bad.
    for (const bool since : {true, false}) {
        const auto& text = since ? time.since : time.until;
        if (!text) continue;
        const auto read = ReadTimeArgument(*text, zone, now);
        if (!read)
            return std::string("option ") + (since ? "--since" : "--until") + " takes a TIME (a date and time, " +
                   "@UNIXTIME, -15m, now, today or yesterday; a time the zone skips is none), not '" + *text + "'";
        (since ? options.since : options.until) = *read;
    }
    // Zero seconds means no histogram was asked for. Counts carry no input line that could be
    // prefixed or left unconverted.
    if (options.histogramSeconds > 0 && (options.raw || options.withFilename))
        return "option --histogram writes counts: --raw and -H do not go with it";
    return {};
}

}  // namespace tavrolin::cli
