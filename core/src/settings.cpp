// The regional settings in force, read from the locale's date, time and number formats.

#include "tavrolin/settings.h"

#include <clocale>
#include <langinfo.h>

#include <optional>
#include <string_view>

namespace tavrolin {

namespace {

// Turns the locale's strftime formats into single-character separators, a date order and AM/PM
// markers, kept in one object for the whole process. LoadRegionalSettings gathers the locale's
// strings, RegionalSettingsFromLocale derives settings from them, and SetRegionalSettings stores
// the result. The derivation starts from the ISO values, expands shorthand conversions, then walks
// the formats with NextConversion. Until something is loaded or set, callers see the ISO values.
TRegionalSettings gSettings = IsoRegionalSettings();

bool IsAsciiPunctuation(char c) {
    return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

// The "C." prefix covers names such as C.UTF-8.
bool StandsForNoRegionalChoice(std::string_view name) {
    return name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.");
}

// strftime shorthands that hide the order of a date or the hour's separator.
std::string ExpandShorthands(std::string_view format) {
    std::string expanded;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            switch (format[i + 1]) {
            case 'D':
                expanded += "%m/%d/%y";
                ++i;
                continue;
            case 'F':
                expanded += "%Y-%m-%d";
                ++i;
                continue;
            case 'T':
                expanded += "%H:%M:%S";
                ++i;
                continue;
            case 'R':
                expanded += "%H:%M";
                ++i;
                continue;
            case 'r':
                expanded += "%I:%M:%S %p";
                ++i;
                continue;
            default:
                // Both bytes are copied together so that the second percent of "%%D" cannot start
                // a shorthand: the text stays a literal percent and a D.
                expanded += format[i];
                expanded += format[++i];
                continue;
            }
        }
        expanded += format[i];
    }
    return expanded;
}

// One conversion of a strftime format: its letter (after any E or O modifier)
// and where it starts and ends in the text.
struct Conversion {
    char letter;
    std::size_t begin;
    std::size_t end;
};

// In "%d.%m.%Y" the conversions span 0-2, 3-5 and 6-8, with the end exclusive, so passing the last
// end back as `from` continues the walk. A lone percent at the end of the text is no conversion.
std::optional<Conversion> NextConversion(std::string_view format, std::size_t from) {
    for (std::size_t i = from; i + 1 < format.size(); ++i) {
        if (format[i] != '%') continue;
        std::size_t j = i + 1;
        // Flags are passed over too: "%-d" gives the letter d with begin 0 and end 3.
        while (j < format.size() && (format[j] == 'E' || format[j] == 'O' || format[j] == '-' || format[j] == '_' ||
                                     format[j] == '0' || format[j] == '^' || format[j] == '#')) {
            ++j;
        }
        if (j >= format.size()) return std::nullopt;
        if (format[j] == '%') {  // a literal percent sign
            // The loop's own step then passes the second percent, so "%%d" holds no conversion.
            i = j;
            continue;
        }
        return Conversion{format[j], i, j + 1};
    }
    return std::nullopt;
}

enum class DateField { None, Day, Month, Year };

DateField FieldOf(char letter) {
    switch (letter) {
    case 'd':
    case 'e': return DateField::Day;
    case 'm':
    case 'b':
    case 'B':
    case 'h': return DateField::Month;
    case 'y':
    case 'Y':
    case 'C':
    case 'G':
    case 'g': return DateField::Year;
    default: return DateField::None;
    }
}

// Narrower than FieldOf: month names and week-based years can settle the order but are not used to
// find the separator.
bool IsNumericDateField(char letter) {
    return letter == 'd' || letter == 'e' || letter == 'm' || letter == 'y' || letter == 'Y' || letter == 'C';
}

// The first date field alone decides: "%a %d.%m.%Y" skips the weekday and gives DayMonthYear. A
// format without date fields gives MonthDayYear, not the ISO order.
TDateOrder DateOrderOf(std::string_view dateFormat) {
    for (auto c = NextConversion(dateFormat, 0); c; c = NextConversion(dateFormat, c->end)) {
        switch (FieldOf(c->letter)) {
        case DateField::Day: return TDateOrder::DayMonthYear;
        case DateField::Month: return TDateOrder::MonthDayYear;
        case DateField::Year: return TDateOrder::YearMonthDay;
        case DateField::None: break;
        }
    }
    return TDateOrder::MonthDayYear;
}

char DateSeparatorOf(std::string_view dateFormat) {
    std::optional<Conversion> first;
    for (auto c = NextConversion(dateFormat, 0); c; c = NextConversion(dateFormat, c->end)) {
        if (!IsNumericDateField(c->letter)) continue;
        if (!first) {
            first = c;
            continue;
        }
        // For "%d.%m.%Y" this is ".". For "%d/%b/%Y" the named month was skipped, so it is "/%b/",
        // which is too long and yields '-'.
        const std::string_view between = dateFormat.substr(first->end, c->begin - first->end);
        return between.size() == 1 && IsAsciiPunctuation(between[0]) && between[0] != '%' ? between[0] : '-';
    }
    return '-';
}

char TimeSeparatorOf(std::string_view timeFormat) {
    for (auto c = NextConversion(timeFormat, 0); c; c = NextConversion(timeFormat, c->end)) {
        if (c->letter != 'H' && c->letter != 'I' && c->letter != 'k' && c->letter != 'l') continue;
        // A percent here opens the next conversion, as in "%H%M", so it is not taken as a
        // separator.
        if (c->end < timeFormat.size() && IsAsciiPunctuation(timeFormat[c->end]) && timeFormat[c->end] != '%') {
            return timeFormat[c->end];
        }
        return ':';
    }
    return ':';
}

// Copies the text at once, since a later nl_langinfo or setlocale call may overwrite the library's
// buffer.
std::string LangInfo(nl_item item) {
    const char* value = nl_langinfo(item);
    return value ? value : "";
}

}  // namespace

TRegionalSettings IsoRegionalSettings() {
    TRegionalSettings iso;
    iso.DateSep = '-';
    iso.DateOrder = TDateOrder::YearMonthDay;
    iso.TimeSep = ':';
    iso.DecimalSep = '.';
    iso.AmMarker = "AM";
    iso.PmMarker = "PM";
    return iso;
}

TRegionalSettings RegionalSettingsFromLocale(const LocaleDescription& locale) {
    TRegionalSettings settings = IsoRegionalSettings();
    // Set before the time locale is checked, so a decimal comma survives even when LC_TIME is "C".
    if (!locale.RadixChar.empty()) settings.DecimalSep = locale.RadixChar[0];
    if (StandsForNoRegionalChoice(locale.TimeLocaleName)) return settings;
    const std::string dateFormat = ExpandShorthands(locale.DateFormat);
    const std::string timeFormat = ExpandShorthands(locale.TimeFormat);
    settings.DateSep = DateSeparatorOf(dateFormat);
    settings.DateOrder = DateOrderOf(dateFormat);
    settings.TimeSep = TimeSeparatorOf(timeFormat);
    // Taken even when empty, replacing the ISO "AM" and "PM".
    settings.AmMarker = locale.AmString;
    settings.PmMarker = locale.PmString;
    return settings;
}

void LoadRegionalSettings() {
    // Adopts the environment's locale; without this call a program stays in "C" and the queries
    // below would describe that.
    std::setlocale(LC_ALL, "");
    LocaleDescription locale;
    // A null locale only queries. LC_TIME is asked by itself because its locale can differ from
    // the other categories'.
    const char* timeLocale = std::setlocale(LC_TIME, nullptr);
    locale.TimeLocaleName = timeLocale ? timeLocale : "";
    locale.RadixChar = LangInfo(RADIXCHAR);
    locale.DateFormat = LangInfo(D_FMT);
    locale.TimeFormat = LangInfo(T_FMT);
    locale.AmString = LangInfo(AM_STR);
    locale.PmString = LangInfo(PM_STR);
    SetRegionalSettings(RegionalSettingsFromLocale(locale));
}

// Returns the shared object itself, so a reference kept by a caller shows later changes.
const TRegionalSettings& RegionalSettings() { return gSettings; }

void SetRegionalSettings(const TRegionalSettings& settings) { gSettings = settings; }

}  // namespace tavrolin
