// Reading the go-to bar's text and writing the times it shows.

#include "tavrolin/text/go_to_input.h"

#include <algorithm>

#include "tavrolin/datetime.h"
#include "tavrolin/time_argument.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::size_t kMaxLineDigits = 9;

// Blanks, and the line break a line copied from the list brings along.
std::string_view Trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The digits of a fraction of a second, without the zeros that end it.
std::string FractionDigits(std::int32_t nanos) {
    std::string digits = std::to_string(1'000'000'000 + nanos).substr(1);
    digits.erase(digits.find_last_not_of('0') + 1);
    return digits;
}

}  // namespace

std::string HalfWidthForms(std::string_view text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        if (i + 2 < text.size() && (byte(i) == 0xEF || byte(i) == 0xE3)) {
            const unsigned code = (byte(i) & 0x0Fu) << 12 | (byte(i + 1) & 0x3Fu) << 6 | (byte(i + 2) & 0x3Fu);
            if (code == 0x3000 || (code >= 0xFF01 && code <= 0xFF5E)) {  // U+3000 is the ideographic space
                ascii += code == 0x3000 ? ' ' : static_cast<char>(code - 0xFEE0);
                i += 2;
                continue;
            }
        }
        ascii += text[i];
    }
    return ascii;
}

GoToInput ReadGoToInput(std::string_view typed, std::int64_t nowMilliseconds) {
    const std::string ascii = HalfWidthForms(typed);
    std::string_view text = Trimmed(ascii);
    GoToInput input;
    if (text.size() <= kMaxLineDigits && IsDigits(text)) {
        const std::size_t line = std::stoul(std::string(text));
        if (line == 0) return input;  // lines count from 1
        input.kind = GoToInput::Line;
        input.line = line;
        return input;
    }
    // A stamp as the list's lines start with one (10, 13, 16 or 19 digits),
    // pasted from a line: the Unix time it is, as "@" before it says.
    std::string stamp;
    if (IsDigits(text) && (text.size() == 10 || text.size() == 13 || text.size() == 16 || text.size() == 19)) {
        stamp = "@" + std::string(text);
        text = stamp;
    }
    if (const std::optional<StampTime> time = ReadTimeArgument(text, BeijingOffsetSeconds, nowMilliseconds)) {
        input.kind = GoToInput::Time;
        input.time = *time;
    }
    return input;
}

std::string BeijingTimeText(StampTime time) {
    char text[19];
    detail::WriteBeijingSecondsText(time.seconds + BeijingOffsetSeconds, ':', text);
    std::string shown(text, sizeof text);
    if (time.nanos != 0) shown += '.' + FractionDigits(time.nanos);
    return shown;
}

std::string DistanceText(StampDistance distance) {
    // The size of a negative distance: -1 s + 0.75 s is 0.25 s before.
    std::uint64_t seconds = 0;
    std::int32_t nanos = distance.nanos;
    if (distance.seconds < 0) {
        seconds = static_cast<std::uint64_t>(-(distance.seconds + 1));
        nanos = 1'000'000'000 - distance.nanos;
        if (nanos == 1'000'000'000) {
            nanos = 0;
            ++seconds;
        }
    } else {
        seconds = static_cast<std::uint64_t>(distance.seconds);
    }
    // From the largest unit that is not zero to the smallest that is not,
    // so that "1d 0h 0m 4s" says where each digit stands and "5m" is short.
    const std::uint64_t units[] = {seconds / 86400, seconds / 3600 % 24, seconds / 60 % 60, seconds % 60};
    const char names[] = {'d', 'h', 'm', 's'};
    int first = 0;
    while (first < 3 && units[first] == 0) ++first;
    int last = 3;
    while (last > first && units[last] == 0 && (last < 3 || nanos == 0)) --last;
    std::string shown;
    for (int unit = first; unit <= last; ++unit) {
        if (!shown.empty()) shown += ' ';
        shown += std::to_string(units[unit]);
        if (unit == 3 && nanos != 0) shown += '.' + FractionDigits(nanos);
        shown += names[unit];
    }
    return shown;
}

}  // namespace tavrolin::toolkit
