// Date-times as people paste them from logs, JSON, mail, browsers, chat and
// other tools: ISO 8601, explicit zones, a.m./p.m., year-first dates, month
// names, Chinese dates and clock words, and the tool's own texts, read under
// several regional settings.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"
#include "tavrolin/zone.h"

namespace tavrolin {
namespace {

using PastedFormsTest = testing::CoreTest;

struct NamedSettings {
    const char* name;
    TRegionalSettings settings;
};

// The settings as the locales' own descriptions map to them.
std::vector<NamedSettings> SeveralSettings() {
    return {
        {"ISO", IsoRegionalSettings()},
        {"en_US", RegionalSettingsFromLocale({"en_US.UTF-8", ".", "%m/%d/%Y", "%r", "AM", "PM"})},
        {"en_GB", RegionalSettingsFromLocale({"en_GB.UTF-8", ".", "%d/%m/%y", "%T", "am", "pm"})},
        {"de_DE", RegionalSettingsFromLocale({"de_DE.UTF-8", ",", "%d.%m.%Y", "%T", "", ""})},
        {"nl_NL", RegionalSettingsFromLocale({"nl_NL.UTF-8", ",", "%d-%m-%y", "%T", "", ""})},
        {"fi_FI", RegionalSettingsFromLocale({"fi_FI.UTF-8", ",", "%d.%m.%Y", "%H.%M.%S", "", ""})},
        {"zh_CN", RegionalSettingsFromLocale({"zh_CN.UTF-8", ".", "%Y年%m月%d日", "%H时%M分%S秒", "上午", "下午"})},
    };
}

// The expected result of a reading: a Unix time text, or one of these.
constexpr const char* kNotADateTime = nullptr;
constexpr const char* kOutsideRange = "outside the range";

struct FormCase {
    const char* text;
    const char* unixText;
};

void ExpectReading(const FormCase& c, const char* settingsName) {
    const std::string context = std::string(settingsName) + ", input: [" + c.text + "]";
    const bool outside = c.unixText != nullptr && std::strcmp(c.unixText, kOutsideRange) == 0;
    const bool refused = c.unixText == kNotADateTime || outside;
    try {
        const std::string unixText = BeijingTextToUnixText(c.text);
        if (refused) {
            ADD_FAILURE() << context << ": read as " << unixText << ", expected an error";
        } else {
            EXPECT_EQ(unixText, c.unixText) << context;
        }
    } catch (const EConvertError& e) {
        if (!refused) {
            ADD_FAILURE() << context << ": [" << e.Message() << "], expected " << c.unixText;
        } else {
            const std::string_view message = outside ? messages::kOutsideUnixRange : messages::kNotADateTime;
            EXPECT_EQ(e.Message(), FormatMessage(message, c.text)) << context;
        }
    }
}

// 2010-02-22 15:00:00 Beijing time is 07:00:00 UTC.
constexpr const char* k1500 = "1266822000";

TEST_F(PastedFormsTest, FormsThatLeaveNoDoubtReadAlikeUnderEveryRegionalSetting) {
    const FormCase cases[] = {
        // Each zone designator, either sign, half- and quarter-hour offsets.
        {"2010-02-22 07:00:00Z", k1500},
        {"2010-02-22 07:00:00 z", k1500},
        {"2010-02-22 07:00 Z", k1500},
        {"2010-02-22 07:00:00 UTC", k1500},
        {"2010-02-22 07:00:00utc", k1500},
        {"2010-02-22 07:00:00 Gmt", k1500},
        {"2010-02-22 07:00:00   UTC", k1500},
        {"2010-02-22 07:00:00 UTC (server time)", k1500},
        {"2010-02-22 12:30:00+0530", k1500},
        {"2010-02-22 12:45:00 +05:45", k1500},
        {"2010-02-22 02:00:00 -05:00", k1500},
        {"2010-02-21 21:30:00-0930", k1500},
        {"2010-02-22 15:00:00+08", k1500},
        {"2010-02-22 07:00:00-00:00", k1500},
        {"2010-02-22 15:00:00 GMT+0800", k1500},
        {"2010-02-22 02:00:00 UTC -05:00", k1500},
        {"2010-02-22 21:00:00+14:00", k1500},
        {"2010-02-21 17:00:00-14:00", k1500},
        // A part of a second before the zone, in either notation.
        {"2010-02-22 07:00:00.5Z", k1500},
        {"2010-02-22 07:00:00,999 UTC", k1500},
        // Out of range or malformed: the whole text is refused.
        {"2010-02-22 07:00:00+14:01", nullptr},
        {"2010-02-22 07:00:00-14:30", nullptr},
        {"2010-02-22 07:00:00+25:00", nullptr},
        {"2010-02-22 07:00:00+08:60", nullptr},
        {"2010-02-22 07:00:00+8:0", nullptr},
        {"2010-02-22 07:00:00+8", nullptr},
        {"2010-02-22 07:00:00+08:0", nullptr},
        {"2010-02-22 07:00:00+080", nullptr},
        {"2010-02-22 07:00:00+08000", nullptr},
        {"2010-02-22 07:00:00+08:00:00", nullptr},
        {"2010-02-22 07:00:00 UTC+830", nullptr},
        {"07:00Z -1", nullptr},
        // A zone moves the day, across day 0 too, and must stay in years 1 to 9999.
        {"1899-12-29 23:00:00+01:00", "-2209168800"},
        {"1899-12-30 01:00:00+09:00", "-2209190400"},
        {"1899-12-29 23:00:00+09:00", "-2209197600"},
        {"0001-01-01 08:00:00+08:00", "-62135596800"},
        {"0001-01-01 00:00:00+14:00", kOutsideRange},
        {"9999-12-31 15:59:59Z", "253402271999"},
        {"9999-12-31 23:59:59Z", kOutsideRange},
        // A time alone with a zone is still a time on 1899-12-30 Beijing time.
        {"07:00Z", "-2209136400"},
        {"23:00-05:00", "-2209060800"},
        // Words that begin like a zone are not one.
        {"2010-02-22 15:00:00 Zulu", k1500},
        {"2010-02-22 15:00:00 GMTX", k1500},
        // ISO 8601 with T, fractions cut to the second.
        {"2010-02-22T15:00:00", k1500},
        {"2010-02-22t15:00", k1500},
        {"2010-02-22T15:00:00.5", k1500},
        {"2010-02-22T15:00:00,999999999", k1500},
        {"2010-02-22T07:00:00.750Z", k1500},
        {"2010-02-22T07:00:00.123456+00:00", k1500},
        {"2010-02-22T23:59:59.9999-08:00", "1266911999"},
        {"2010-02-22T15:00:00.", nullptr},
        {"2010-02-22T15", nullptr},
        {"2010-02-22T", nullptr},
        {"2010/02/22T15:00:00", nullptr},
        {"22.02.2010T15:00:00", nullptr},
        // a.m. and p.m. in their written forms, before or after the time.
        {"2010-02-22 3:00 p.m.", k1500},
        {"2010-02-22 3:00 P.M.", k1500},
        {"2010-02-22 3:00 p. m.", k1500},
        {"2010-02-22 3:00 p m", k1500},
        {"2010-02-22 3:00pm.", k1500},
        {"2010-02-22 p.m. 3:00", k1500},
        {"2010-02-22 12:00 a.m.", "1266768000"},
        {"2010-02-22 12:30 p.m.", "1266813000"},
        {"2010-02-22 3:00 p.m. UTC", "1266850800"},
        {"2010-02-22 3:00 pm. UTC", "1266850800"},
        {"2010-02-22 13:00 p.m.", nullptr},
        {"2010-02-22 3:00 a message", "1266778800"},  // a word, not a marker
        // Year-first dates with '-', '/' or '.', and the Chinese form.
        {"2010/02/22 15:00:00", k1500},
        {"2010/2/22 15:00", k1500},
        {"2010.02.22 15:00:00", k1500},
        {"2010.2.22. 15:00:00", k1500},
        {"2010-02-22 15:00:00", k1500},
        {"2010年02月22日 15:00:00", k1500},
        {"2010年2月22日15:00:00", k1500},
        {"2010 年 2 月 22 日 15:00", k1500},
        {"2010年2月22日", "1266768000"},
        {"2010/02/22", "1266768000"},
        {"2010/02-22", nullptr},
        {"2010/02/30 15:00", nullptr},
        {"2010年2月22", nullptr},
        {"10年2月22日", nullptr},
        {"2010/02/22 15", nullptr},
    };
    for (const NamedSettings& s : SeveralSettings()) {
        SetRegionalSettings(s.settings);
        for (const FormCase& c : cases) ExpectReading(c, s.name);
    }
}

// Each locale's own forms, and the tool's texts with the locale's time
// separator, which another locale need not read.
TEST_F(PastedFormsTest, EachLocaleReadsItsOwnFormsWithTheirZones) {
    const struct {
        const char* settingsName;
        FormCase form;
    } cases[] = {
        {"ISO", {"2010-02-22 15:00:00.5", k1500}},       {"ISO", {"2010-02-22 15.00.00", nullptr}},
        {"en_US", {"02/22/2010 3:00:00 PM", k1500}},     {"en_US", {"02/22/2010 3:00:00 p.m.", k1500}},
        {"en_US", {"02/22/2010 7:00:00 AM UTC", k1500}}, {"de_DE", {"22.02.2010 15:00:00,5", k1500}},
        {"de_DE", {"22.02.2010 07:00:00,5 UTC", k1500}}, {"de_DE", {"22.02.2010 07:00:00.750Z", k1500}},
        {"de_DE", {"2010-02-22 07:00:00.750Z", k1500}},  {"fi_FI", {"22.02.2010 15.00.00", k1500}},
        {"fi_FI", {"2010-02-22 15.00.00", k1500}},       {"fi_FI", {"2010-02-22 07.00.00,5Z", k1500}},
        {"fi_FI", {"2010.02.22 15.00", k1500}},          {"zh_CN", {"2010-02-22 下午 3:00:00", k1500}},
        {"zh_CN", {"2010年2月22日 下午3:00", k1500}},    {"zh_CN", {"2010/02/22 上午 7:00 UTC", k1500}},
        {"zh_CN", {"2010-02-22 13:00 下午", nullptr}},
    };
    for (const auto& c : cases) {
        for (const NamedSettings& s : SeveralSettings()) {
            if (std::string(s.name) != c.settingsName) continue;
            SetRegionalSettings(s.settings);
            ExpectReading(c.form, s.name);
        }
    }
}

// Every form and every doubtful case in one table: the settings it is read
// under ("*": each of them) and the result, or the exact refusal. The clock
// stands in 2025, the year of forms written without one.
TEST_F(PastedFormsTest, EachFormReadsAsItsInstantOrIsRefusedWithItsReason) {
    constexpr const char* kBeijing1500 = k1500;
    constexpr const char* k2010Midnight = "1266768000";
    constexpr const char* kTime1500 = "-2209136400";  // 15:00 on 1899-12-30
    const struct {
        const char* settingsName;
        FormCase form;
    } cases[] = {
        // A first number of four digits is a year, whatever the locale's order.
        {"*", {"0001/05/14", "-62124134400"}},
        {"*", {"0004/2/3", "-62038166400"}},
        {"*", {"0004.2.20", "-62036697600"}},
        {"*", {"0001-01-01 00:00:00", "-62135625600"}},
        {"*", {"0002/2/29 8:35", kNotADateTime}},
        {"*", {"0015:00", kTime1500}},  // no date separator: an hour with leading zeros
        // A fraction in either notation, any length, then a marker and a zone.
        {"*", {"2010-02-22 07:00:00,5 a.m. UTC", k1500}},
        {"*", {"2010-02-22 3:00:00,5 p.m.", k1500}},
        {"*", {"2010-02-22 3:00:00.5 PM", k1500}},
        {"*", {"2010-02-22 15:00:00.123456", k1500}},
        {"*", {"2010-02-22 15:00:00,123456789", k1500}},
        {"*", {"2010-02-22 15:00:00, INFO", k1500}},
        {"*", {"2010-02-22 15:00:00.x", kNotADateTime}},
        {"*", {"2010-02-22T07:00:00.Z", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00,", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00. ", kNotADateTime}},
        // A time alone may be followed by words, not by numbers.
        {"*", {"15:00 abc", kTime1500}},
        {"*", {"15:00:00 CST", kTime1500}},
        {"*", {"3:00 PM abc", kTime1500}},
        {"*", {"07:00:00 UTC", kTime1500}},
        {"*", {"12:00 2010-02-22", kNotADateTime}},
        {"*", {"15:00 +1", kNotADateTime}},
        // The locale's date and a time with ':' or its own separator.
        {"fi_FI", {"22.2.2010 15:00", k1500}},
        {"fi_FI", {"22.2.2010 15.00", k1500}},
        {"de_DE", {"22.2.2010 15:00", k1500}},
        {"nl_NL", {"22-02-2010 15:00:00", k1500}},
        {"nl_NL", {"22-2-10 15:00", k1500}},
        {"en_GB", {"22/02/2010 3:00 pm", k1500}},
        {"en_US", {"06/19/1963 08:30:06 PST", "-206263794"}},
        // Where a doubt remains the locale's date wins: 12.05 is 12 May, and then
        // nothing may follow that is not a time.
        {"fi_FI", {"12.05", "1746979200"}},
        {"de_DE", {"12.05", "1746979200"}},
        {"fi_FI", {"12.05 abc", kNotADateTime}},
        {"en_US", {"12.05", kNotADateTime}},
        {"ISO", {"12.05", kNotADateTime}},
        // Zone abbreviations, each naming 07:00 UTC.
        {"*", {"2010-02-21 23:00:00 PST", k1500}},
        {"*", {"2010-02-22 00:00:00 PDT", k1500}},
        {"*", {"2010-02-22 00:00:00 MST", k1500}},
        {"*", {"2010-02-22 01:00:00 MDT", k1500}},
        {"*", {"2010-02-22 15:00:00 CST", k1500}},
        {"*", {"2010-02-22 02:00:00 EST", k1500}},
        {"*", {"2010-02-22 03:00:00 EDT", k1500}},
        {"*", {"2010-02-21 22:00:00 AKST", k1500}},
        {"*", {"2010-02-21 23:00:00 AKDT", k1500}},
        {"*", {"2010-02-21 21:00:00 HST", k1500}},
        {"*", {"2010-02-22 07:00:00 UT", k1500}},
        {"*", {"2010-02-22 07:00:00 WET", k1500}},
        {"*", {"2010-02-22 08:00:00 WEST", k1500}},
        {"*", {"2010-02-22 08:00:00 CET", k1500}},
        {"*", {"2010-02-22 09:00:00 CEST", k1500}},
        {"*", {"2010-02-22 09:00:00 EET", k1500}},
        {"*", {"2010-02-22 10:00:00 EEST", k1500}},
        {"*", {"2010-02-22 10:00:00 MSK", k1500}},
        {"*", {"2010-02-22 12:30:00 IST", k1500}},
        {"*", {"2010-02-22 15:00:00 SGT", k1500}},
        {"*", {"2010-02-22 15:00:00 HKT", k1500}},
        {"*", {"2010-02-22 15:00:00 AWST", k1500}},
        {"*", {"2010-02-22 16:00:00 JST", k1500}},
        {"*", {"2010-02-22 16:00:00 KST", k1500}},
        {"*", {"2010-02-22 16:30:00 ACST", k1500}},
        {"*", {"2010-02-22 17:00:00 AEST", k1500}},
        {"*", {"2010-02-22 18:00:00 AEDT", k1500}},
        {"*", {"2010-02-22 19:00:00 NZST", k1500}},
        {"*", {"2010-02-22 20:00:00 NZDT", k1500}},
        {"*", {"2010-02-22 3:00 PM CST", k1500}},
        // Abbreviations that name zones far apart are refused, not guessed.
        {"*", {"2010-02-22 15:00:00 BST", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 CDT", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 AST", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 ADT", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 GST", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 SST", kNotADateTime}},
        // Other words are no zone: log levels, and the table's names in small
        // letters or inside a longer word.
        {"*", {"2010-02-22 15:00:00 INFO", k1500}},
        {"*", {"2010-02-22 15:00:00 WARN disk", k1500}},
        {"*", {"2010-02-22 15:00:00 est", k1500}},
        {"*", {"2010-02-22 15:00:00 ESTATE", k1500}},
        // UTC+8 and GMT+8 as Chinese texts write them.
        {"*", {"2010-02-22 15:00:00 UTC+8", k1500}},
        {"*", {"2010-02-22 15:00:00 GMT+8", k1500}},
        {"*", {"2010-02-22 15:00:00 UTC+08", k1500}},
        {"*", {"2010-02-22 15:00:00 UTC+8:00", k1500}},
        {"*", {"2010-02-22 02:00:00 GMT-5", k1500}},
        {"*", {"2010-02-22 07:00:00 UTC+0", k1500}},
        {"*", {"2010-02-22 15:00:00 UTC+15", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 UTC+8:0", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00+8", kNotADateTime}},
        // A zone that moves the time out of years 1 to 9999, and 24:00:00 of
        // the last day, say so.
        {"*", {"0001-01-01 06:00:00 UTC+14", "-62135625600"}},
        {"*", {"0001-01-01 05:59:59 UTC+14", kOutsideRange}},
        {"*", {"9999-12-31 24:00:00", kOutsideRange}},
        {"*", {"9999-12-31 23:59:59 PST", kOutsideRange}},
        // date under zh_CN, Chinese dates and clock words.
        {"*", {"2010年 02月 22日 星期一 15:00:00 CST", k1500}},
        {"*", {"2010年02月22日 星期一 15时00分00秒", k1500}},
        {"*", {"2010年2月22日 周一 下午3点", k1500}},
        {"*", {"2010年2月22日星期天 15:00", k1500}},
        {"*", {"2010-02-22 15点", k1500}},
        {"*", {"2010-02-22 下午3:00", k1500}},
        {"*", {"15时00分00秒", kTime1500}},
        {"*", {"15点30分", "-2209134600"}},
        {"*", {"3点半", "-2209177800"}},
        {"*", {"下午3点", kTime1500}},
        {"*", {"下午3:00", kTime1500}},
        {"*", {"下午13点", kNotADateTime}},
        {"*", {"15时60分", kNotADateTime}},
        // date under C, Java's Date, asctime.
        {"*", {"Mon Feb 22 15:00:00 CST 2010", k1500}},
        {"*", {"Mon Feb 22 07:00:00 UTC 2010", k1500}},
        {"*", {"Mon Feb 22 03:00:00 PM CST 2010", k1500}},
        {"*", {"Mon Feb 22 15:00:00 2010", k1500}},
        {"*", {"monday february 22 15:00:00 2010", k1500}},
        {"*", {"Mon Feb 30 15:00:00 CST 2010", kNotADateTime}},
        // RFC 2822 (mail, HTTP) and JavaScript.
        {"*", {"Mon, 22 Feb 2010 15:00:00 +0800", k1500}},
        {"*", {"Mon, 22 Feb 2010 07:00:00 GMT", k1500}},
        {"*", {"22 Feb 2010 07:00 GMT", k1500}},
        {"*", {"22 Feb 2010", k2010Midnight}},
        {"*", {"Mon Feb 22 2010 15:00:00 GMT+0800 (中国标准时间)", k1500}},
        {"*", {"Mon Feb 22 2010 07:00:00 GMT+0000 (Coordinated Universal Time)", k1500}},
        {"*", {"Feb 22, 2010 3:00:00 PM", k1500}},
        {"*", {"Mon, 22 Feb 2010 15:00:00 +08000", kNotADateTime}},
        {"*", {"Mon, 22 Foo 2010 15:00:00", kNotADateTime}},
        // Web server logs, alone or in their brackets.
        {"*", {"22/Feb/2010:15:00:00 +0800", k1500}},
        {"*", {"[22/Feb/2010:07:00:00 +0000] \"GET / HTTP/1.1\" 200", k1500}},
        {"*", {"22-Feb-2010 15:00:00", k1500}},
        // Go, Python and Java logs.
        {"*", {"2010-02-22 15:00:00.123456789 +0800 CST", k1500}},
        {"*", {"2010-02-22 07:00:00.123456789 +0000 UTC", k1500}},
        {"*", {"2010-02-22 15:00:00,123", k1500}},
        {"*", {"2010-02-22 15:00:00,123 INFO main started", k1500}},
        {"*", {"2010-02-22T15:00:00.123456789+08:00", k1500}},
        // Compact stamps: exactly 8 or 14 digits, or ISO 8601 basic with T.
        {"*", {"20100222150000", k1500}},
        {"*", {"20100222", k2010Midnight}},
        {"*", {"20100222 15:00", k1500}},
        {"*", {"20100222T070000Z", k1500}},
        {"*", {"20100222T150000+0800", k1500}},
        {"*", {"20100222T070000.5Z", k1500}},
        {"*", {"20100222T0700Z", k1500}},
        {"*", {"20100222T150000", k1500}},
        {"*", {"20100221240000", k2010Midnight}},
        {"*", {"2010022215000", kNotADateTime}},
        {"*", {"201002221500001", kNotADateTime}},
        {"*", {"201002221", kNotADateTime}},
        {"*", {"1266822000", kNotADateTime}},
        {"*", {"20100230", kNotADateTime}},
        {"*", {"20100222250000", kNotADateTime}},
        {"*", {"20100222T07000Z", kNotADateTime}},
        // Stamps copied with their brackets.
        {"*", {"[2010-02-22 15:00:00]", k1500}},
        {"*", {" [2010-02-22T15:00:00+08:00] ", k1500}},
        {"*", {"[2010-02-22 15:00:00] INFO started", k1500}},
        {"*", {"[2010-02-22]", k2010Midnight}},
        {"*", {"[2010-02-22 15:00:00", kNotADateTime}},
        {"*", {"[]", kNotADateTime}},
        // Tabs, ideographic and no-break spaces; full-width digits and letters.
        {"*", {"2010-02-22\t15:00:00", k1500}},
        {"*", {"\t2010-02-22 15:00:00\t", k1500}},
        {"*", {"2010-02-22\u300015:00:00", k1500}},
        {"*", {"2010-02-22\u00A015:00:00", k1500}},
        {"*", {"2010-02-22\u202F15:00:00", k1500}},
        {"*", {"15\uFF1A00\uFF1A00", kTime1500}},
        {"*", {"\uFF12\uFF10\uFF11\uFF10年\uFF12月\uFF12\uFF12日", k2010Midnight}},
        {"*", {"\uFF12\uFF10\uFF11\uFF10\uFF0D\uFF10\uFF12\uFF0D\uFF12\uFF12\u3000\uFF11\uFF15:00", k1500}},
        {"*", {"2010-02-22 07:00:00 \uFF35\uFF34\uFF23", k1500}},
        {"*", {"2010-02-22 3:00 \uFF30\uFF2D", k1500}},
        // Month and day alone: the current year.
        {"*", {"2月22日 15:00", "1740207600"}},
        {"*", {"2月22日", "1740153600"}},
        {"*", {"Feb 22 15:00:00", "1740207600"}},
        {"*", {"Feb 22 15:00:00 myhost sshd[42]: session opened", "1740207600"}},
        {"*", {"2月30日", kNotADateTime}},
        {"*", {"Mon Feb 22 15:00:00 CST 10", kNotADateTime}},
        // The end of a day is the next day's midnight; leap seconds do not exist here.
        {"*", {"2010-02-21 24:00:00", k2010Midnight}},
        {"*", {"2010-02-21 24:00", k2010Midnight}},
        {"*", {"2010-02-21T24:00:00Z", "1266796800"}},
        {"*", {"24:00", "-2209104000"}},
        {"*", {"2010-02-21 24:00:01", kNotADateTime}},
        {"*", {"2010-02-21 24:00:00.5", kNotADateTime}},
        {"*", {"2010-02-21 12:00 PM 24:00", "1266724800"}},
        {"*", {"2010-02-22 23:59:60", kNotADateTime}},
        {"*", {"2016-12-31T23:59:60Z", kNotADateTime}},
        // Weekday names are skipped, not checked against the date.
        {"*", {"Tue, 22 Feb 2010 15:00:00 +0800", kBeijing1500}},
    };
    std::size_t locales = 0;
    for (const NamedSettings& s : SeveralSettings()) {
        SetRegionalSettings(s.settings);
        ++locales;
        for (const auto& c : cases) {
            if (std::string(c.settingsName) == "*" || c.settingsName == std::string(s.name))
                ExpectReading(c.form, s.name);
        }
    }
    EXPECT_EQ(locales, 7U);
}

// Zone words after a time or after the year, as texts name them: each is read
// as its zone or refuses the text. 2010-02-22 07:00:00 UTC unless shown.
TEST_F(PastedFormsTest, EveryZoneWordAfterATimeIsReadOrRefusesTheText) {
    const struct {
        const char* settingsName;
        FormCase form;
    } cases[] = {
        // A zone after the year: git log's default form, date's %c %Z.
        {"*", {"Fri Dec 1 06:37:59 2006 -0330", "1164967679"}},
        {"*", {"Sun Feb 29 09:43:06 2032 UTC", "1961660586"}},
        {"*", {"Sun Feb 21 23:00:00 2010 PST", k1500}},
        {"*", {"Mon Feb 22 07:00:00 2010 (UTC)", k1500}},
        {"*", {"Mon Feb 22 15:00:00 CST 2010 +0800", k1500}},
        {"*", {"Mon Feb 22 15:00:00 2010 BST", kNotADateTime}},
        {"*", {"Mon Feb 22 15:00:00 2010 +25:00", kNotADateTime}},
        {"*", {"Mon Feb 22 15:00:00 CST 2010 UTC", kNotADateTime}},  // two zones, two instants
        // In brackets or parentheses.
        {"*", {"2010-02-22 07:00:00 (GMT)", k1500}},
        {"*", {"2010-02-22 07:00:00 [UTC]", k1500}},
        {"*", {"2010-02-22 07:00:00 (Z)", k1500}},
        {"*", {"2010-02-22 15:00:00 (UTC+08:00) Beijing", k1500}},
        {"*", {"2010-02-22 16:00:00 [Asia/Tokyo]", k1500}},
        {"*", {"2010-02-22 15:00:00 (BST)", kNotADateTime}},
        // After a stamp in brackets.
        {"*", {"[2010-02-22 07:00:00] UTC", k1500}},
        {"*", {"[2010-02-22 07:00:00] INFO request from +0000", k1500}},
        {"*", {"[2010-02-22 15:00:00] BST", kNotADateTime}},
        // UTC8 and GMT8 as Chinese texts mean them: east of UTC.
        {"*", {"2010-02-22 15:00:00 UTC8", k1500}},
        {"*", {"2010-02-22 15:00:00 GMT8", k1500}},
        {"*", {"2010-02-22 15:00:00 UTC08", k1500}},
        {"*", {"2010-02-22 07:00:00 GMT0", k1500}},
        {"*", {"2010-02-22 15:00:00 UTC830", kNotADateTime}},
        // Names of the system's database, with their summer time.
        {"*", {"2010-02-22 16:00:00 Asia/Tokyo", k1500}},
        {"*", {"2010-02-22 15:00:00 Asia/Shanghai", k1500}},
        {"*", {"2010-02-22 02:00:00 America/New_York", k1500}},
        {"*", {"2010-02-22 07:00:00 Europe/London", k1500}},
        {"*", {"2010-02-22 15:00:00 Etc/GMT-8", k1500}},
        {"*", {"2010-02-21 21:00:00 CST6CDT", "1266807600"}},
        {"*", {"2011-06-20 19:54:55 CST6CDT", "1308617695"}},
        {"*", {"2010-02-22 02:00:00 EST5EDT", k1500}},
        {"*", {"2024-07-01 12:00:00 Europe/London", "1719831600"}},
        {"*", {"2024-11-03 01:30:00 America/New_York", "1730611800"}},  // twice: the first
        {"*", {"2024-11-03 01:30:00 EST", "1730615400"}},               // the second, by its abbreviation
        {"*", {"2024-10-27 01:30:00 Europe/London", "1729989000"}},
        {"*", {"2024-03-10 02:30:00 America/New_York", kNotADateTime}},  // skipped
        {"*", {"2024-03-31 01:30:00 Europe/London", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 Asia/Tokio", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 asia/tokyo", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 America/Nowhere", kNotADateTime}},
        {"*", {"2010-02-22 02:00:00 -0500 America/New_York", k1500}},
        {"*", {"2010-02-22 02:00:00 -0400 America/New_York", kNotADateTime}},
        {"*", {"2010-02-22T15:00+08:00[Asia/Shanghai]", k1500}},  // Java's ZonedDateTime
        {"*", {"2010-02-22T15:00+01:00[Asia/Shanghai]", kNotADateTime}},
        {"*", {"Mon Feb 22 2010 15:00:00 GMT+0800 (China Standard Time)", k1500}},
        // POSIX TZ strings other than the database's names are refused.
        {"*", {"2011-06-20 19:54:55 CET1CEST", kNotADateTime}},
        {"*", {"2011-06-20 19:54:55 CET-1CEST,M3.5.0,M10.5.0/3", kNotADateTime}},
        {"*", {"2010-02-22 16:00:00 JST-9", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 AEST-10AEDT", kNotADateTime}},
        // Anywhere after the time: after other words, an offset needs its
        // minutes, and +hh (a number or a zone?) refuses the text.
        {"*", {"2010-02-22 07:00:00 INFO UTC", k1500}},
        {"*", {"2010-02-22 15:00:00,123 INFO main started at +0800", k1500}},
        {"*", {"2010-02-22 15:00:00 INFO PST", "1266879600"}},
        {"*", {"2010-02-22 15:00:00 INFO retry -12", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 INFO took -5 ms", k1500}},
        {"*", {"2010-02-22 15:00:00 INFO job 12 of 40", k1500}},
        {"*", {"2010-02-22 15:00:00 INFO BST", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00 +0800 PST", kNotADateTime}},
        {"*", {"2010-02-22 15:00:00.123456789 +0800 CST", k1500}},
        // Words that cannot be a zone are skipped.
        {"*", {"2010-02-22 15:00:00 HTTP2 GET /index.html", k1500}},
        {"*", {"2010-02-22 15:00:00 src/main.cpp:12", k1500}},
        {"*", {"2010-02-22 15:00:00 Zulu Z", k1500}},
        {"*", {"2010-02-22 15:00:00 utcx gmtfoo", k1500}},
        // A time alone names its zone in the same words.
        {"*", {"07:00 (UTC)", "-2209136400"}},
        {"*", {"16:00 Asia/Tokyo", "-2209136400"}},
        {"*", {"15:00 INFO BST", kNotADateTime}},
        // date(1) and %c in the locales' orders and names.
        {"*", {"Mon 22 Feb 15:00:00 CST 2010", k1500}},
        {"*", {"Mon 22 Feb 07:00:00 UTC 2010", k1500}},
        {"*", {"Mon  1 Mar 15:00:00 CST 2010", "1267426800"}},
        {"*", {"Mon 22 Feb 2010 03:00:00 PM CST", k1500}},
        {"*", {"Mo 22. Feb 08:00:00 CET 2010", k1500}},
        {"*", {"Sa 6. Mär 10:00:00 CST 2010", "1267840800"}},
        {"*", {"Mi 1. Mai 15:00:00 CST 2024", "1714546800"}},
        {"*", {"Mo 22 Feb 2010 15:00:00 CST", k1500}},
        {"*", {"ma 22 feb 2010 15:00:00 CST", k1500}},
        {"*", {"za  6 mrt 2010 10:00:00 CST", "1267840800"}},
        {"*", {"wo 1 mei 2024 15:00:00 CST", "1714546800"}},
        {"fi_FI", {"ma 22.2.2010 15.00.00 +0800", k1500}},
        {"fi_FI", {"ma 22. helmikuuta 2010 15.00.00", k1500}},
        {"fi_FI", {"ke  3. hein\u00e4kuuta 2024 09.46.40 UTC", "1720000000"}},
        {"de_DE", {"Mo 22.02.2010 15:00:00", k1500}},
        {"en_GB", {"Mon 22/02/2010 15:00:00 GMT", "1266850800"}},
        {"zh_CN", {"2010年02月22日 星期一 15时00分00秒 CST", k1500}},
    };
    for (const NamedSettings& s : SeveralSettings()) {
        SetRegionalSettings(s.settings);
        for (const auto& c : cases) {
            if (std::string(c.settingsName) == "*" || c.settingsName == std::string(s.name)) {
                ExpectReading(c.form, s.name);
            }
        }
    }
}

// A text and a zone word after it read as the text's wall time in that zone,
// or are refused; never as the text alone.
TEST_F(PastedFormsTest, ATextWithAZoneWordReadsInThatZoneOrIsRefused) {
    // After another word: the same, or refused (+hh, a number or a zone?),
    // or skipped (Z, +h: words there).
    enum class AmongWords { Same, Refused, Skipped };
    struct ZoneWord {
        const char* word;
        std::optional<Zone> zone;  // none: the text is refused
        AmongWords amongWords = AmongWords::Same;
    };
    const auto named = [](const char* name) { return Zone::Named(name); };
    const ZoneWord words[] = {
        {"UTC", Zone::Fixed(0)},
        {"utc", Zone::Fixed(0)},
        {"Z", Zone::Fixed(0), AmongWords::Skipped},
        {"(GMT)", Zone::Fixed(0)},
        {"[UTC]", Zone::Fixed(0)},
        {"+0800", Zone::Fixed(28800)},
        {"-05:00", Zone::Fixed(-18000)},
        {"+0530", Zone::Fixed(19800)},
        {"+14:00", Zone::Fixed(50400)},
        {"-03", Zone::Fixed(-10800), AmongWords::Refused},
        {"PST", Zone::Fixed(-28800)},
        {"JST", Zone::Fixed(32400)},
        {"CST", Zone::Fixed(28800)},
        {"UTC+8", Zone::Fixed(28800)},
        {"UTC8", Zone::Fixed(28800)},
        {"GMT-5", Zone::Fixed(-18000)},
        {"UTC -05:00", Zone::Fixed(-18000)},
        {"Asia/Tokyo", named("Asia/Tokyo")},
        {"America/New_York", named("America/New_York")},
        {"Europe/London", named("Europe/London")},
        {"(Australia/Lord_Howe)", named("Australia/Lord_Howe")},
        {"EST5EDT", named("EST5EDT")},
        {"BST", std::nullopt},
        {"CDT", std::nullopt},
        {"+25:00", std::nullopt},
        {"+8", std::nullopt, AmongWords::Skipped},
        {"UTC+830", std::nullopt},
        {"CET1CEST", std::nullopt},
        {"Asia/Nowhere", std::nullopt},
        {"asia/tokyo", std::nullopt},
    };
    std::vector<std::string> texts = {"2010-02-22 15:00:00",       "2010-02-22T15:00:00",
                                      "2010/02/22 15:00",          "Mon Feb 22 15:00:00 2010",
                                      "Mon, 22 Feb 2010 15:00:00", "22/Feb/2010:15:00:00",
                                      "2010年02月22日 15:00:00",   "20100222150000",
                                      "2010-02-22 3:00 PM",        "2010-02-22 15:00:00.999",
                                      "Mon 22 Feb 15:00:00 2010",  "15:00:00",
                                      "2024-11-03 01:30:00",       "2024-03-10 02:30:00",
                                      "2024-03-31 01:30:00",       "2024-10-27 01:30:00",
                                      "2021-10-03 02:15:00"};
    std::mt19937_64 random(34);
    std::uniform_int_distribution<std::int64_t> anySecond(0, 2200000000);
    for (int n = 0; n < 300; ++n) {
        char text[20] = {};
        detail::WriteBeijingSecondsText(anySecond(random), ':', text);
        texts.emplace_back(text, 19);
    }
    ASSERT_TRUE(named("Asia/Tokyo") && named("America/New_York") && named("EST5EDT")) << "no system tz database";
    for (const std::string& text : texts) {
        const std::int64_t alone = std::stoll(BeijingTextToUnixText(text));
        const std::int64_t wall = alone + BeijingOffsetSeconds;  // the clock's reading, from 1970
        for (const ZoneWord& w : words) {
            for (const bool amongWords : {false, true}) {
                const std::string written = text + (amongWords ? " INFO " : " ") + w.word;
                const AmongWords kind = amongWords ? w.amongWords : AmongWords::Same;
                std::optional<std::int64_t> expected;  // none: refused
                if (kind == AmongWords::Skipped) {
                    expected = alone;
                } else if (kind == AmongWords::Same && w.zone) {
                    expected = w.zone->FromLocal(wall);  // none for a wall time the zone skips
                }
                std::optional<std::int64_t> got;
                try {
                    got = std::stoll(BeijingTextToUnixText(written));
                } catch (const EConvertError& e) {
                    EXPECT_EQ(e.Message(), FormatMessage(messages::kNotADateTime, written));
                }
                EXPECT_EQ(got, expected) << "[" << written << "]";
            }
        }
    }
}

// What the window shows and --to-beijing prints reads back to its second.
TEST_F(PastedFormsTest, TheToolsOwnTextsReadBackUnderEveryRegionalSetting) {
    std::vector<std::int64_t> seconds =
        {MinUnixSeconds, MinUnixSeconds + 1, -2209190401,        -2209190400,   -28800, -1, 0,
         1266822000,     2147483647,         MaxUnixSeconds - 1, MaxUnixSeconds};
    std::mt19937_64 random(22022010);
    std::uniform_int_distribution<std::int64_t> anySecond(MinUnixSeconds, MaxUnixSeconds);
    for (int n = 0; n < 5000; ++n) seconds.push_back(anySecond(random));
    // Every year from 1 to 9999: its first second and one more within it.
    for (std::int64_t year = 1; year <= 9999; ++year) {
        const std::int64_t first = detail::DaysFromCivil(year, 1, 1) * SecondsPerDay - BeijingOffsetSeconds;
        seconds.push_back(first);
        seconds.push_back(first + static_cast<std::int64_t>(random() % (365 * std::uint64_t{SecondsPerDay})));
    }
    for (const NamedSettings& s : SeveralSettings()) {
        SetRegionalSettings(s.settings);
        for (const std::int64_t u : seconds) {
            const std::string unixText = std::to_string(u);
            const std::string shown = UnixTextToBeijingText(unixText);
            ASSERT_EQ(shown[13], s.settings.TimeSep) << s.name << ": " << shown;
            ASSERT_EQ(BeijingTextToUnixText(shown), unixText) << s.name << ": " << shown;
        }
    }
}

}  // namespace
}  // namespace tavrolin
