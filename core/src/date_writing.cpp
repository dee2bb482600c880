// Writing date-time texts: the pattern form, and the fixed stamp form the
// batch writes millions of times (a batch writer keeps the minute's text and
// calls this once a minute).
#include <cstring>
#include <string>

#include "calendar.h"
#include "tavrolin/detail/float_faults.h"
#include "tavrolin/datetime.h"
#include "tavrolin/detail/digits.h"

namespace tavrolin {

using namespace detail;

namespace {

// Indexes a table holding two characters per value, so 7 copies the pair at offset 14; a value
// above 99 would read beyond the pairs.
void WriteTwoDigits(char* out, unsigned value) {  // value in [0, 99]
    std::memcpy(out, &kDigitPairs[std::size_t{2} * value], 2);
}

}  // namespace

// Fills exactly 19 bytes, out[0] to out[18], and appends no terminator. The year has to lie in 0
// to 9999, since both of its halves go through WriteTwoDigits.
void detail::WriteBeijingSecondsText(std::int64_t beijingSeconds, char timeSep, char* out) {
    // Rounding down keeps the second of the day non-negative before the epoch: -1 gives day -1 and
    // second 86399, written as 23:59:59.
    const std::int64_t days = FloorDiv(beijingSeconds, SecondsPerDay);
    const detail::CivilDate date = detail::CivilFromDays(days);
    const auto year = static_cast<unsigned>(date.year);
    WriteTwoDigits(out, year / 100);
    WriteTwoDigits(out + 2, year % 100);
    out[4] = '-';
    WriteTwoDigits(out + 5, date.month);
    out[7] = '-';
    WriteTwoDigits(out + 8, date.day);
    const auto secondOfDay = static_cast<unsigned>(beijingSeconds - days * SecondsPerDay);
    out[10] = ' ';
    WriteTwoDigits(out + 11, secondOfDay / 3600);
    out[13] = timeSep;
    WriteTwoDigits(out + 14, secondOfDay / 60 % 60);
    out[16] = timeSep;
    WriteTwoDigits(out + 17, secondOfDay % 60);
}

std::string FormatDateTime(std::string_view pattern, TDateTime serial, const TRegionalSettings& settings) {
    detail::FloatFaultCheck faults;
    const DecodedSerial decoded = DecodeSerial(serial);
    const detail::CivilDate date = detail::CivilFromDays(decoded.dayNumber - UnixEpochSerial);
    faults.Check();
    const auto hour = static_cast<unsigned>(decoded.msOfDay / 3600000);
    const auto minute = static_cast<unsigned>(decoded.msOfDay / 60000 % 60);
    // Milliseconds are cut off, not rounded, so 59999 ms gives 59 and a second of 60 cannot
    // appear.
    const auto second = static_cast<unsigned>(decoded.msOfDay % 60000 / 1000);

    std::string text;
    text.reserve(pattern.size() + 4);
    // Pads with zeros up to `width` but never shortens: 7 at width 2 gives "07", 12 at width 1
    // stays "12".
    auto number = [&text](std::int64_t value, std::size_t width) {
        std::string digits = std::to_string(value);
        if (digits.size() < width) text.append(width - digits.size(), '0');
        text += digits;
    };
    // Decides what 'm' means: in "yyyy-mm-dd hh:mm" the first run is the month, the second the
    // minute. Separators, 'n' and 's' leave it unchanged.
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
        switch (letter) {
        // One or two letters give 2024 as "24"; three or more give "2024".
        case 'y': number(run <= 2 ? date.year % 100 : date.year, run <= 2 ? 2 : 4); break;
        case 'm': number(afterHour ? minute : date.month, run >= 2 ? 2 : 1); break;
        case 'd': number(date.day, run >= 2 ? 2 : 1); break;
        case 'h': number(hour, run >= 2 ? 2 : 1); break;
        case 'n': number(minute, run >= 2 ? 2 : 1); break;
        case 's': number(second, run >= 2 ? 2 : 1); break;
        case ':': text.append(run, settings.TimeSep); break;
        // Matching is case-sensitive, so capitals are copied as they stand, like spaces, dashes
        // and multi-byte characters.
        default: text.append(run, letter); break;
        }
        if (letter == 'h') afterHour = true;
        else if (letter == 'y' || letter == 'd' || letter == 'm') afterHour = false;
        i += run;
    }
    return text;
}

}  // namespace tavrolin
