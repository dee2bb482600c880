// A time of day read from text: separators, parts of a second, a.m./p.m. and Chinese clock words.

#include "date_time_of_day.h"

#include <string_view>

#include "calendar.h"

namespace tavrolin::detail {

namespace {

// A marker ending in a letter must not run on into a word ("AMT" is no "AM").
bool TakeMarkerText(TextReader& reader, std::string_view marker) {
    if (marker.empty()) return false;
    return IsAsciiLetter(marker.back()) ? reader.TakeWord(marker) : reader.Take(marker);
}

// "a.m." and "p.m." in any case, with or without the dots and a space between
// the letters: 0 for before noon, 12 for after noon, -1 for none.
int TakeLetterMarker(TextReader& reader) {
    reader.SkipSpaces();
    const char first = FoldCase(reader.Peek());
    if (first != 'a' && first != 'p') return -1;
    std::size_t i = 1;
    if (reader.Peek(i) == '.') ++i;
    while (reader.Peek(i) == ' ') ++i;
    if (FoldCase(reader.Peek(i)) != 'm') return -1;
    ++i;
    if (reader.Peek(i) == '.') ++i;
    if (IsAsciiLetter(reader.Peek(i))) return -1;
    reader.Skip(i);
    return first == 'a' ? 0 : 12;
}

// 0 for before noon, 12 for after noon, -1 without a marker: the locale's,
// a.m./p.m. in their written forms, and the Chinese 上午/下午 everywhere.
int TakeMarker(TextReader& reader, const TRegionalSettings& settings) {
    if (const int offset = TakeLetterMarker(reader); offset >= 0) return offset;
    if (TakeMarkerText(reader, settings.AmMarker) || reader.Take("上午")) return 0;
    if (TakeMarkerText(reader, settings.PmMarker) || reader.Take("下午")) return 12;
    return -1;
}

// The Chinese clock words after the hour: 15时00分00秒, 15点30分, 3点半, 3点.
void ReadChineseClockWords(TextReader& reader, TimeOfDay& t) {
    if (reader.Take("半")) {
        t.minute = 30;
        return;
    }
    TextReader ahead = reader;
    if (!ahead.ReadNumber(t.minute)) return;
    reader = ahead;
    if (!reader.Take("分")) return;
    ahead = reader;
    if (!ahead.ReadNumber(t.second)) return;
    reader = ahead;
    reader.Take("秒");
}

}  // namespace

std::optional<std::int64_t> MsOfTime(TimeOfDay t) {
    if (t.marker >= 0) {
        if (t.hour < 1 || t.hour > 12) return std::nullopt;
        t.hour = t.hour % 12 + t.marker;
    }
    if (t.minute > 59 || t.second > 59) return std::nullopt;
    if (t.hour == 24 && t.marker < 0 && t.minute == 0 && t.second == 0 && !t.beyondSecond) return kMsPerDay;
    if (t.hour > 23) return std::nullopt;
    return MsOfDay(t.hour, t.minute, t.second, t.millisecond);
}

bool ReadFraction(TextReader& reader, const TRegionalSettings& settings, int& millisecond, bool& beyondSecond) {
    TextReader ahead = reader;
    if (reader.Peek() == '.' || reader.Peek() == ',') {
        ahead.Skip(1);
    } else {
        ahead.SkipSpaces();
        if (ahead.Peek() != settings.DecimalSep) return true;
        ahead.Skip(1);
        ahead.SkipSpaces();
    }
    if (!IsDigit(ahead.Peek())) return ahead.Peek() == ' ' && !ahead.OnlySpacesLeft();
    int digits = 0;
    for (; IsDigit(ahead.Peek()); ahead.Skip(1), ++digits) {
        if (digits < 3) millisecond = millisecond * 10 + (ahead.Peek() - '0');
        if (ahead.Peek() != '0') beyondSecond = true;
    }
    for (; digits < 3; ++digits) millisecond *= 10;
    reader = ahead;
    return true;
}

bool ReadTime(TextReader& reader, const TRegionalSettings& settings, std::int64_t& msOfDay) {
    TimeOfDay t;
    t.marker = TakeMarker(reader, settings);
    if (!reader.ReadNumber(t.hour)) return false;
    reader.SkipSpaces();
    const char sep = reader.Peek();
    if (sep == ':' || sep == settings.TimeSep) {
        reader.Skip(1);
        if (!reader.ReadNumber(t.minute)) return false;
        if (reader.Take(sep)) {
            if (!reader.ReadNumber(t.second)) return false;
            if (!ReadFraction(reader, settings, t.millisecond, t.beyondSecond)) return false;
        }
    } else if (reader.Take("时") || reader.Take("点")) {
        ReadChineseClockWords(reader, t);
    } else {
        return false;
    }
    if (t.marker < 0) t.marker = TakeMarker(reader, settings);
    const std::optional<std::int64_t> ms = MsOfTime(t);
    if (!ms) return false;
    msOfDay = *ms;
    return true;
}

}  // namespace tavrolin::detail
