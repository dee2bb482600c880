// What the go-to bar reads from the forms a user types or pastes, under the
// regional settings of the locales the window is used in.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tavrolin/settings.h"
#include "tavrolin/text/go_to_input.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::int64_t k1405Beijing = 1266818700;  // 2010-02-22 14:05:00 Beijing time, 06:05 UTC
constexpr std::int64_t kNow = (k1405Beijing + 3600) * 1000;

struct NamedSettings {
    const char* name;
    TRegionalSettings settings;
};

class GoToInputLocales : public ::testing::Test {
protected:
    void TearDown() override { SetRegionalSettings(IsoRegionalSettings()); }

    static std::vector<NamedSettings> Locales() {
        return {
            {"C", IsoRegionalSettings()},
            {"en_US", RegionalSettingsFromLocale({"en_US.UTF-8", ".", "%m/%d/%Y", "%r", "AM", "PM"})},
            {"zh_CN", RegionalSettingsFromLocale({"zh_CN.UTF-8", ".", "%Y年%m月%d日", "%H时%M分%S秒", "上午", "下午"})},
        };
    }
};

TEST_F(GoToInputLocales, ZonesStampsRelativeTimesAndLinesReadTheSameInEveryLocale) {
    struct Case {
        const char* text;
        GoToInput::Kind kind;
        std::int64_t value;  // the Unix seconds of a time, the number of a line
    } const cases[] = {
        {"2010-02-22 14:05", GoToInput::Time, k1405Beijing},  // Beijing time
        {"2010-02-22 14:05 Asia/Tokyo", GoToInput::Time, k1405Beijing - 3600},
        {"2010-02-22 14:05 Asia/Shanghai", GoToInput::Time, k1405Beijing},
        {"2010-02-22 14:05 UTC", GoToInput::Time, k1405Beijing + 8 * 3600},
        {"2010-02-22 14:05 +0900", GoToInput::Time, k1405Beijing - 3600},
        {"2010-02-22 14:05 +09:00", GoToInput::Time, k1405Beijing - 3600},
        {"2010-02-22T14:05:00Z", GoToInput::Time, k1405Beijing + 8 * 3600},
        {"@1266818700", GoToInput::Time, k1405Beijing},
        {"@1266818700123", GoToInput::Time, k1405Beijing},
        {"1266818700", GoToInput::Time, k1405Beijing},  // pasted from a line
        {"1266818700123456", GoToInput::Time, k1405Beijing},
        {" 1266818700\t", GoToInput::Time, k1405Beijing},
        {"-15m", GoToInput::Time, k1405Beijing + 3600 - 900},
        {"now", GoToInput::Time, k1405Beijing + 3600},
        {"today", GoToInput::Time, k1405Beijing - (14 * 3600 + 5 * 60)},  // Beijing midnight
        {"yesterday", GoToInput::Time, k1405Beijing - (14 * 3600 + 5 * 60) - 86400},
        // Pasted with the line break a copied line brings, or typed through
        // a Chinese input method in its full-width forms.
        {"1266818700\r\n", GoToInput::Time, k1405Beijing},
        {"2010-02-22 14:05\n", GoToInput::Time, k1405Beijing},
        {"2010-02-22 14：05", GoToInput::Time, k1405Beijing},
        {"２０１０－０２－２２　１４：０５", GoToInput::Time, k1405Beijing},
        {"2010年2月22日 14:05", GoToInput::Time, k1405Beijing},
        {"＠１２６６８１８７００", GoToInput::Time, k1405Beijing},
        {"－15m", GoToInput::Time, k1405Beijing + 3600 - 900},
        {"２４０１", GoToInput::Line, 2401},
        {"2401", GoToInput::Line, 2401},
        {"000000042", GoToInput::Line, 42},
        {"2010-02-22 14:05 Asia/Tokio", GoToInput::Unreadable, 0},  // no such zone
        {"2010-02-22 14:05 +2500", GoToInput::Unreadable, 0},
    };
    for (const NamedSettings& locale : Locales()) {
        SetRegionalSettings(locale.settings);
        for (const Case& c : cases) {
            const GoToInput input = ReadGoToInput(c.text, kNow);
            EXPECT_EQ(input.kind, c.kind) << locale.name << ": " << c.text;
            if (input.kind != c.kind) continue;
            if (c.kind == GoToInput::Time) {
                EXPECT_EQ(input.time.seconds, c.value) << locale.name << ": " << c.text;
            }
            if (c.kind == GoToInput::Line) {
                EXPECT_EQ(input.line, static_cast<std::size_t>(c.value)) << locale.name << ": " << c.text;
            }
        }
    }
}

}  // namespace
}  // namespace tavrolin::toolkit
