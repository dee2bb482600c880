// The regional settings read from the locales, and their values when a locale gives none.

#include <gtest/gtest.h>

#include "tavrolin/settings.h"

namespace tavrolin {
namespace {

// The order of the fields in the date format gives DateOrder, and the text between them gives
// DateSep, but only in some rows: a space, the two bytes "./" or a character such as 年 yields '-'
// instead. Time separators fall back to ':' in the same way, and an empty decimal point to '.'.
// The locale name matters too: "%m/%d/%y" under "C" expects '-' and YearMonthDay, while its
// shorthand "%D" under "xx_XX" expects '/' and MonthDayYear.
TEST(RegionalSettings, MapTheLocalesDescription) {
    using enum TDateOrder;
    // Rows are filled by position, so members must keep this order: label, input, then expected
    // values. For fi_FI, "%d.%m.%Y", "%H.%M.%S" and "," lead to '.', DayMonthYear, '.' and ','.
    struct Case {
        const char* name;
        LocaleDescription locale;
        char dateSep;
        TDateOrder order;
        char timeSep;
        char decimalSep;
        const char* am;
        const char* pm;
    } cases[] = {
        {"C", {"C", ".", "%m/%d/%y", "%H:%M:%S", "AM", "PM"}, '-', YearMonthDay, ':', '.', "AM", "PM"},
        {"POSIX", {"POSIX", ".", "%m/%d/%y", "%H:%M:%S", "AM", "PM"}, '-', YearMonthDay, ':', '.', "AM", "PM"},
        {"C.UTF-8", {"C.UTF-8", ".", "%m/%d/%y", "%H:%M:%S", "AM", "PM"}, '-', YearMonthDay, ':', '.', "AM", "PM"},
        {"en_US", {"en_US.UTF-8", ".", "%m/%d/%Y", "%r", "AM", "PM"}, '/', MonthDayYear, ':', '.', "AM", "PM"},
        {"de_DE", {"de_DE.UTF-8", ",", "%d.%m.%Y", "%T", "", ""}, '.', DayMonthYear, ':', ',', "", ""},
        {"zh_CN",
         {"zh_CN.UTF-8", ".", "%Y年%m月%d日", "%H时%M分%S秒", "上午", "下午"},
         '-',
         YearMonthDay,
         ':',
         '.',
         "上午",
         "下午"},
        {"en_GB", {"en_GB.UTF-8", ".", "%d/%m/%y", "%T", "am", "pm"}, '/', DayMonthYear, ':', '.', "am", "pm"},
        {"fi_FI", {"fi_FI.UTF-8", ",", "%d.%m.%Y", "%H.%M.%S", "", ""}, '.', DayMonthYear, '.', ',', "", ""},
        {"sv_SE", {"sv_SE.UTF-8", ",", "%Y-%m-%d", "%H:%M:%S", "", ""}, '-', YearMonthDay, ':', ',', "", ""},
        {"ko_KR",
         {"ko_KR.UTF-8", ".", "%Y년 %m월 %d일", "%H시 %M분 %S초", "오전", "오후"},
         '-',
         YearMonthDay,
         ':',
         '.',
         "오전",
         "오후"},
        {"%D", {"xx_XX", ".", "%D", "%R", "", ""}, '/', MonthDayYear, ':', '.', "", ""},
        {"%F", {"xx_XX", ".", "%F", "%T", "", ""}, '-', YearMonthDay, ':', '.', "", ""},
        {"%e day", {"xx_XX", ".", "%e/%m/%Y", "%l:%M %p", "", ""}, '/', DayMonthYear, ':', '.', "", ""},
        {"modifiers", {"xx_XX", ".", "%Od.%Om.%EY", "%OH:%OM", "", ""}, '.', DayMonthYear, ':', '.', "", ""},
        {"no fields", {"xx_XX", "", "", "", "", ""}, '-', MonthDayYear, ':', '.', "", ""},
        {"space sep", {"xx_XX", ".", "%d %m %Y", "%H %M", "", ""}, '-', DayMonthYear, ':', '.', "", ""},
        {"two bytes", {"xx_XX", ".", "%d./%m./%Y", "%H%M", "", ""}, '-', DayMonthYear, ':', '.', "", ""},
        {"month name", {"xx_XX", ".", "%b %d, %Y", "%H:%M", "", ""}, '-', MonthDayYear, ':', '.', "", ""},
    };
    // EXPECT lets the remaining fields and rows run after a mismatch, and the label tells which
    // row failed.
    for (const auto& c : cases) {
        const TRegionalSettings s = RegionalSettingsFromLocale(c.locale);
        EXPECT_EQ(s.DateSep, c.dateSep) << c.name;
        EXPECT_EQ(s.DateOrder, c.order) << c.name;
        EXPECT_EQ(s.TimeSep, c.timeSep) << c.name;
        EXPECT_EQ(s.DecimalSep, c.decimalSep) << c.name;
        EXPECT_EQ(s.AmMarker, c.am) << c.name;
        EXPECT_EQ(s.PmMarker, c.pm) << c.name;
    }
}

// LC_ALL overrides LANG and the other LC_ variables, so the host's own locale does not affect the
// result. EXPECT_EQ, unlike ASSERT_EQ, still reaches unsetenv on failure.
TEST(RegionalSettings, LoadingUnderTheCLocaleGivesTheWindowsForm) {
    ::setenv("LC_ALL", "C", 1);
    // Must follow setenv, and its result is seen through RegionalSettings().
    LoadRegionalSettings();
    EXPECT_EQ(RegionalSettings(), IsoRegionalSettings());
    ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tavrolin
