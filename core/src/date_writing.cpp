// Writing date-time texts: the pattern form, and the fixed stamp form the
// batch writes millions of times.
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "calendar.h"
#include "tavrolin/detail/float_faults.h"
#include "tavrolin/datetime.h"

namespace tavrolin {

using namespace detail;

namespace {

// "00" to "99" one after another, so that two digits are one two-byte copy.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> pairs{};
    for (unsigned i = 0; i < 100; ++i) {
        pairs[std::size_t{2} * i] = static_cast<char>('0' + i / 10);
        pairs[std::size_t{2} * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
}();

void WriteTwoDigits(char* out, unsigned value) {  // value in [0, 99]
    std::memcpy(out, &kDigitPairs[std::size_t{2} * value], 2);
}

// The "yyyy-mm-dd hh:nn" text of a Beijing minute and the time separator
// after it: everything but the seconds.
constexpr std::size_t kMinuteTextBytes = 17;

// Stamps in a log mostly share their day with the one before: the date text
// of the last day written is kept.
void WriteDateText(std::int64_t days, char* out) {
    thread_local std::int64_t lastDay = std::numeric_limits<std::int64_t>::min();
    thread_local char lastDate[10];
    if (days != lastDay) {
        const detail::CivilDate date = detail::CivilFromDays(days);
        const auto year = static_cast<unsigned>(date.year);
        WriteTwoDigits(lastDate, year / 100);
        WriteTwoDigits(lastDate + 2, year % 100);
        lastDate[4] = '-';
        WriteTwoDigits(lastDate + 5, date.month);
        lastDate[7] = '-';
        WriteTwoDigits(lastDate + 8, date.day);
        lastDay = days;
    }
    std::memcpy(out, lastDate, 10);
}

// Kept out of line: it runs once a minute of stamps, and inlined it would make
// every call save the registers it needs.
[[gnu::noinline]] void WriteMinuteText(std::int64_t minute, char timeSep, char* out) {
    constexpr std::int64_t kMinutesPerDay = SecondsPerDay / 60;
    const std::int64_t days = FloorDiv(minute, kMinutesPerDay);
    WriteDateText(days, out);
    const auto minuteOfDay = static_cast<unsigned>(minute - days * kMinutesPerDay);
    out[10] = ' ';
    WriteTwoDigits(out + 11, minuteOfDay / 60);
    out[13] = timeSep;
    WriteTwoDigits(out + 14, minuteOfDay % 60);
    out[16] = timeSep;
}

// Seconds are shifted by this multiple of 60, beyond the year 1, so that
// minutes come from an unsigned division (cheaper than a floored one).
constexpr std::int64_t kMinuteBias = std::int64_t{60} * 100'000'000'000;

}  // namespace

void detail::WriteBeijingSecondsText(std::int64_t beijingSeconds, char timeSep, char* out) {
    // Most stamps also share their minute with the one before, and then only
    // the seconds are written.
    thread_local std::uint64_t lastMinute = 0;  // biased; 0 is before the year 1
    thread_local char lastTimeSep = 0;
    thread_local char lastText[kMinuteTextBytes];
    const auto biased = static_cast<std::uint64_t>(beijingSeconds + kMinuteBias);
    const std::uint64_t minute = biased / 60;
    if (minute != lastMinute || timeSep != lastTimeSep) {
        WriteMinuteText(static_cast<std::int64_t>(minute) - kMinuteBias / 60, timeSep, lastText);
        lastMinute = minute;
        lastTimeSep = timeSep;
    }
    std::memcpy(out, lastText, kMinuteTextBytes);
    WriteTwoDigits(out + kMinuteTextBytes, static_cast<unsigned>(biased - minute * 60));
}

std::string FormatDateTime(std::string_view pattern, TDateTime serial, const TRegionalSettings& settings) {
    detail::FloatFaultCheck faults;
    const DecodedSerial decoded = DecodeSerial(serial);
    const detail::CivilDate date = detail::CivilFromDays(decoded.dayNumber - UnixEpochSerial);
    faults.Check();
    const auto hour = static_cast<unsigned>(decoded.msOfDay / 3600000);
    const auto minute = static_cast<unsigned>(decoded.msOfDay / 60000 % 60);
    const auto second = static_cast<unsigned>(decoded.msOfDay % 60000 / 1000);

    std::string text;
    text.reserve(pattern.size() + 4);
    auto number = [&text](std::int64_t value, std::size_t width) {
        std::string digits = std::to_string(value);
        if (digits.size() < width) text.append(width - digits.size(), '0');
        text += digits;
    };
    bool afterHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        const char letter = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == letter) ++run;
        switch (letter) {
            case 'y': number(run <= 2 ? date.year % 100 : date.year, run <= 2 ? 2 : 4); break;
            case 'm': number(afterHour ? minute : date.month, run >= 2 ? 2 : 1); break;
            case 'd': number(date.day, run >= 2 ? 2 : 1); break;
            case 'h': number(hour, run >= 2 ? 2 : 1); break;
            case 'n': number(minute, run >= 2 ? 2 : 1); break;
            case 's': number(second, run >= 2 ? 2 : 1); break;
            case ':': text.append(run, settings.TimeSep); break;
            default: text.append(run, letter); break;
        }
        if (letter == 'h') afterHour = true;
        else if (letter == 'y' || letter == 'd' || letter == 'm') afterHour = false;
        i += run;
    }
    return text;
}

}  // namespace tavrolin
