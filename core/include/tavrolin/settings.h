#pragma once
// The user's regional formats that the conversions read. One set is in force
// for the whole process; the shell fills it from the locale at start and again
// when the locale changes.

#include <string>

namespace tavrolin {

enum class TDateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

struct TRegionalSettings {
    char DateSep = '/';
    TDateOrder DateOrder = TDateOrder::MonthDayYear;
    char TimeSep = ':';
    char DecimalSep = '.';
    std::string AmMarker = "am";
    std::string PmMarker = "pm";

    friend bool operator==(const TRegionalSettings&, const TRegionalSettings&) = default;
};

// The form the window shows and FormatDateTime writes: "2010-02-22 15:00:00".
TRegionalSettings IsoRegionalSettings();

// The strings a locale gives through nl_langinfo, and the name of its LC_TIME
// category, so that the mapping can be tested without installed locales.
struct LocaleDescription {
    std::string TimeLocaleName;  // setlocale(LC_TIME, nullptr)
    std::string RadixChar;       // RADIXCHAR
    std::string DateFormat;      // D_FMT
    std::string TimeFormat;      // T_FMT
    std::string AmString;        // AM_STR
    std::string PmString;        // PM_STR
};

TRegionalSettings RegionalSettingsFromLocale(const LocaleDescription& locale);

// Reads the user's locale (setlocale(LC_ALL, "")), maps it and puts the result
// in force. Called at start and whenever the locale changes.
void LoadRegionalSettings();

const TRegionalSettings& RegionalSettings();
void SetRegionalSettings(const TRegionalSettings& settings);

}  // namespace tavrolin
