// The options that choose the stamp rule (--stamps, --annotate, --zone, --years), read and checked.

#include "stamp_arguments.h"

#include "option_value.h"

#include <array>
#include <memory>

#include "tavrolin/zone.h"

namespace tavrolin::cli {

namespace {

// A name added here also needs its own branch in StampOption, where the last else takes whatever
// is neither --stamps nor --zone as --years.
constexpr std::array kValueOptions{std::string_view("--stamps"), std::string_view("--zone"),
                                   std::string_view("--years")};

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A number of 1 to `maxDigits` decimal digits, the whole of `text`.
std::optional<int> Number(std::string_view text, std::size_t maxDigits) {
    // The limit on digits also keeps the sum below within int: callers pass 2 or 4, so 9999 is the
    // largest result. A sign or a space fails the digit test.
    if (text.empty() || text.size() > maxDigits) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsAsciiDigit(c)) return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

// Hours take exactly two digits, minutes two or none. "-05:30" gives hours 5 and minutes 30, so (5
// * 60 + 30) * 60 = 19800, returned as -19800. "+8" is too short, and "+8:00" fails because "8:"
// is no number.
std::optional<int> ParseZone(std::string_view text) {
    if (text == "UTC" || text == "utc" || text == "Z") return 0;
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    const int sign = text[0] == '-' ? -1 : 1;
    std::string_view rest = text.substr(1);
    const auto hours = Number(rest.substr(0, 2), 2);
    if (!hours || rest.size() == 1) return std::nullopt;
    rest.remove_prefix(2);
    if (!rest.empty() && rest.front() == ':') rest.remove_prefix(1);
    int minutes = 0;
    // A colon must be followed by minutes: "+08" passes with minutes 0, while "+08:" leaves `rest`
    // empty and is refused through the look at the last character.
    if (!rest.empty() || text.back() == ':') {
        const auto parsed = rest.size() == 2 ? Number(rest, 2) : std::nullopt;
        if (!parsed || *parsed > 59) return std::nullopt;
        minutes = *parsed;
    }
    const int seconds = (*hours * 60 + minutes) * 60;
    // Tested on the whole offset before the sign is applied, so east and west share one limit and
    // 14 hours with any minutes on top is refused.
    if (seconds > MaxZoneOffsetSeconds) return std::nullopt;
    return sign * seconds;
}

std::optional<std::pair<int, int>> ParseYears(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    // Splitting at the first dash leaves a second one in the right part, where Number refuses it:
    // "2000-2010-2020" fails, as do "-2010" and "2000-". Equal years pass.
    const auto from = Number(text.substr(0, dash), 4);
    const auto to = Number(text.substr(dash + 1), 4);
    if (!from || !to || *from < MinStampYear || *from > *to) return std::nullopt;
    return std::pair{*from, *to};
}

// `error` must be empty on entry, since a message already there would make a matched option return
// unread. True means only that the word was one of these options. After a repeated option the new
// value may still be stored, so `stamps` counts only while `error` is empty.
bool StampOption(const std::vector<std::string_view>& args, std::size_t& next, StampArguments& stamps,
                 std::string& error) {
    const std::string_view arg = args[next];
    if (arg == "--annotate") {
        if (stamps.annotateGiven) error = "option --annotate given twice";
        stamps.annotateGiven = true;
        stamps.options.annotate = true;
        return true;
    }
    for (const std::string_view name : kValueOptions) {
        const OptionValue option = ValueOption(args, next, name, error);
        if (!option.matched) continue;
        if (!error.empty()) return true;
        const std::string_view value = option.value;
        const std::string shown = "option " + std::string(name);
        if (name == "--stamps") {
            if (stamps.ruleGiven) error = shown + " given twice";
            stamps.ruleGiven = true;
            if (value == "head10") stamps.options.rule = StampRule::Head10;
            else if (value == "head") stamps.options.rule = StampRule::Head;
            else if (value == "any") stamps.options.rule = StampRule::Any;
            else if (error.empty()) error = shown + " takes head10, head or any, not '" + std::string(value) + "'";
        } else if (name == "--zone") {
            if (stamps.zoneGiven) error = shown + " given twice";
            stamps.zoneGiven = true;
            // Offsets come first, so "UTC" and "Z" never reach the lookup of named zones.
            if (const auto zone = ParseZone(value)) {
                stamps.options.zoneOffsetSeconds = *zone;
            } else if (auto named = Zone::Named(value)) {
                stamps.options.zone = std::make_shared<const Zone>(std::move(*named));
            } else if (error.empty()) {
                // Set only when no message is there yet, so a repeated option with a bad value is
                // reported as repeated.
                error = shown + " takes UTC, an offset from -14:00 to +14:00 (+08:00, -0500) or a zone name " +
                        "of the system (Asia/Tokyo), not '" + std::string(value) + "'";
            }
        } else {
            if (stamps.yearsGiven) error = shown + " given twice";
            stamps.yearsGiven = true;
            if (const auto years = ParseYears(value)) {
                stamps.options.fromYear = years->first;
                stamps.options.toYear = years->second;
            } else if (error.empty()) {
                error = shown + " takes FROM-TO, two years from 1 to 9999 in order, not '" + std::string(value) + "'";
            }
        }
        return true;
    }
    return false;
}

// Meant for after the last argument: the options may come in any order, so --annotate may precede
// the --stamps it depends on.
std::string CheckStampArguments(const StampArguments& stamps, bool batch) {
    // The flags are tested, not the values, so an option that merely repeats a default is refused
    // too.
    if (!batch && (stamps.ruleGiven || stamps.annotateGiven || stamps.zoneGiven || stamps.yearsGiven))
        return "options --stamps, --annotate, --zone and --years only go with batch conversion";
    if (stamps.annotateGiven && stamps.options.rule == StampRule::Head10)
        return "option --annotate goes with --stamps=head or --stamps=any";
    if (stamps.yearsGiven && stamps.options.rule != StampRule::Any) return "option --years goes with --stamps=any";
    return {};
}

}  // namespace tavrolin::cli
