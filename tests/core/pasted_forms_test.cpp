// Date-times as people paste them from logs, JSON and other tools: ISO 8601,
// explicit zones, a.m./p.m., year-first dates, and the tool's own texts, read
// under several regional settings.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "clock_fixture.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/settings.h"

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
        {"de_DE", RegionalSettingsFromLocale({"de_DE.UTF-8", ",", "%d.%m.%Y", "%T", "", ""})},
        {"fi_FI", RegionalSettingsFromLocale({"fi_FI.UTF-8", ",", "%d.%m.%Y", "%H.%M.%S", "", ""})},
        {"zh_CN", RegionalSettingsFromLocale({"zh_CN.UTF-8", ".", "%Y年%m月%d日", "%H时%M分%S秒", "上午", "下午"})},
    };
}

struct FormCase {
    const char* text;
    const char* unixText;  // nullptr: not a date and time
};

void ExpectReading(const FormCase& c, const char* settingsName) {
    const std::string context = std::string(settingsName) + ", input: [" + c.text + "]";
    try {
        const std::string unixText = BeijingTextToUnixText(c.text);
        if (c.unixText == nullptr) {
            ADD_FAILURE() << context << ": read as " << unixText << ", expected an error";
        } else {
            EXPECT_EQ(unixText, c.unixText) << context;
        }
    } catch (const EConvertError& e) {
        if (c.unixText != nullptr) {
            ADD_FAILURE() << context << ": [" << e.Message() << "], expected " << c.unixText;
        } else {
            EXPECT_EQ(e.Message(), FormatMessage(messages::kNotADateTime, c.text)) << context;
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
        {"2010-02-22 07:00:00 UTC+8", nullptr},
        {"07:00Z -1", nullptr},
        // A zone moves the day, across day 0 too, and must stay in years 1 to 9999.
        {"1899-12-29 23:00:00+01:00", "-2209168800"},
        {"1899-12-30 01:00:00+09:00", "-2209190400"},
        {"1899-12-29 23:00:00+09:00", "-2209197600"},
        {"0001-01-01 08:00:00+08:00", "-62135596800"},
        {"0001-01-01 00:00:00+14:00", nullptr},
        {"9999-12-31 15:59:59Z", "253402271999"},
        {"9999-12-31 23:59:59Z", nullptr},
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
        {"ISO", {"2010-02-22 15:00:00.5", k1500}},
        {"ISO", {"2010-02-22 15.00.00", nullptr}},
        {"en_US", {"02/22/2010 3:00:00 PM", k1500}},
        {"en_US", {"02/22/2010 3:00:00 p.m.", k1500}},
        {"en_US", {"02/22/2010 7:00:00 AM UTC", k1500}},
        {"de_DE", {"22.02.2010 15:00:00,5", k1500}},
        {"de_DE", {"22.02.2010 07:00:00,5 UTC", k1500}},
        {"de_DE", {"22.02.2010 07:00:00.750Z", k1500}},
        {"de_DE", {"2010-02-22 07:00:00.750Z", k1500}},
        {"fi_FI", {"22.02.2010 15.00.00", k1500}},
        {"fi_FI", {"2010-02-22 15.00.00", k1500}},
        {"fi_FI", {"2010-02-22 07.00.00,5Z", k1500}},
        {"fi_FI", {"2010.02.22 15.00", k1500}},
        {"zh_CN", {"2010-02-22 下午 3:00:00", k1500}},
        {"zh_CN", {"2010年2月22日 下午3:00", k1500}},
        {"zh_CN", {"2010/02/22 上午 7:00 UTC", k1500}},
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

// What the window shows and --to-beijing prints reads back to its second.
TEST_F(PastedFormsTest, TheToolsOwnTextsReadBackUnderEveryRegionalSetting) {
    std::vector<std::int64_t> seconds = {MinUnixSeconds, MinUnixSeconds + 1, -2209190401, -2209190400, -28800, -1, 0,
                                         1266822000,     2147483647,         MaxUnixSeconds - 1, MaxUnixSeconds};
    std::mt19937_64 random(22022010);
    std::uniform_int_distribution<std::int64_t> anySecond(MinUnixSeconds, MaxUnixSeconds);
    for (int n = 0; n < 5000; ++n) seconds.push_back(anySecond(random));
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
