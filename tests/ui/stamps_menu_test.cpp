// The choice of stamp rule in the list's context menu, and 转换为北京时间
// converting by it: chosen through the real menu entries, as a user does.

#include <QAction>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "list_fixture.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;

class StampsMenuTest : public ListCommandsTest {
protected:
    void NewForm() {
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // The entry `name` of the 时间戳 submenu of a freshly opened context menu.
    QAction* Entry(const QMenu& menu, const char* name) {
        auto* stamps = menu.findChild<QMenu*>(QStringLiteral("stamps"));
        if (stamps == nullptr) return nullptr;
        return stamps->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Opens the context menu, as the right button does, and clicks `name`.
    void Pick(const char* name) {
        const std::unique_ptr<QMenu> menu(form->Memo1->CreateContextMenu());
        QAction* entry = Entry(*menu, name);
        ASSERT_NE(entry, nullptr) << name;
        ASSERT_TRUE(entry->isEnabled()) << name;
        entry->trigger();
    }
    // Whether the entry `name` is checked when the menu next opens.
    bool Checked(const char* name) {
        const std::unique_ptr<QMenu> menu(form->Memo1->CreateContextMenu());
        const QAction* entry = Entry(*menu, name);
        return entry != nullptr && entry->isChecked();
    }
    std::string Convert(const std::string& text) {
        Lines().SetText(text);
        prompter.boxes.clear();
        Click(form->Button3);
        EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
        return Lines().Text();
    }
};

const std::string kLog =
    "1266822000123|x\r\n"
    "ts=1266822000 ok\r\n"
    "{\"time\":1266822000123}\r\n"
    "1234567890abc\r\n"
    "0x4B824F70\r\n"
    " 123456789\r\n"
    "a=0946655999 b=0946656000\r\n";  // the last second of 1999 and the first of 2000, Beijing time

TEST_F(StampsMenuTest, TheFirstTenBytesAreChosenUntilAnotherRuleIs) {
    const std::unique_ptr<QMenu> menu(form->Memo1->CreateContextMenu());
    const char* const names[] = {"stampsHead10", "stampsHead", "stampsAny", "stampsAnnotate"};
    std::vector<bool> checked, enabled;
    for (const char* name : names) {
        const QAction* entry = Entry(*menu, name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(entry->isCheckable()) << name;
        checked.push_back(entry->isChecked());
        enabled.push_back(entry->isEnabled());
    }
    EXPECT_EQ(checked, (std::vector<bool>{true, false, false, false}));
    // The first ten bytes are replaced: there is no number left to annotate.
    EXPECT_EQ(enabled, (std::vector<bool>{true, true, true, false}));
    Entry(*menu, "stampsAnnotate")->trigger();  // disabled: nothing happens
    EXPECT_FALSE(Checked("stampsAnnotate"));
    EXPECT_EQ(Convert("1266822000123|x\r\n"), "2010-02-22 15:00:00123|x\r\n");
}

TEST_F(StampsMenuTest, Button3ConvertsByTheChosenRule) {
    struct Case {
        const char* what;
        std::vector<const char*> picks;  // entries clicked, in order
        std::string text;
    };
    const std::string head10 =
        "2010-02-22 15:00:00123|x\r\n"
        "ts=1266822000 ok\r\n"
        "{\"time\":1266822000123}\r\n"
        "2009-02-14 07:31:30abc\r\n"
        "0x4B824F70\r\n"
        "1973-11-30 05:33:09\r\n"
        "a=0946655999 b=0946656000\r\n";
    const std::string any =
        "2010-02-22 15:00:00.123|x\r\n"
        "ts=2010-02-22 15:00:00 ok\r\n"
        "{\"time\":2010-02-22 15:00:00.123}\r\n"
        "1234567890abc\r\n"
        "0x4B824F70\r\n"
        " 123456789\r\n"
        "a=0946655999 b=2000-01-01 00:00:00\r\n";
    const Case cases[] = {
        {"the default", {}, head10},
        {"head10 chosen again", {"stampsAny", "stampsHead10"}, head10},
        // The tick stays for the rules that use it; the first ten bytes ignore it.
        {"head10 after annotating", {"stampsHead", "stampsAnnotate", "stampsHead10"}, head10},
        {"head",
         {"stampsHead"},
         "2010-02-22 15:00:00.123|x\r\n"
         "ts=1266822000 ok\r\n"
         "{\"time\":1266822000123}\r\n"
         "2009-02-14 07:31:30abc\r\n"
         "0x4B824F70\r\n"
         " 123456789\r\n"
         "a=0946655999 b=0946656000\r\n"},
        {"head annotated",
         {"stampsHead", "stampsAnnotate"},
         "1266822000123 [2010-02-22 15:00:00.123]|x\r\n"
         "ts=1266822000 ok\r\n"
         "{\"time\":1266822000123}\r\n"
         "1234567890 [2009-02-14 07:31:30]abc\r\n"
         "0x4B824F70\r\n"
         " 123456789\r\n"
         "a=0946655999 b=0946656000\r\n"},
        {"any", {"stampsAny"}, any},
        {"any annotated, ticked under head",
         {"stampsHead", "stampsAnnotate", "stampsAny"},
         "1266822000123 [2010-02-22 15:00:00.123]|x\r\n"
         "ts=1266822000 [2010-02-22 15:00:00] ok\r\n"
         "{\"time\":1266822000123 [2010-02-22 15:00:00.123]}\r\n"
         "1234567890abc\r\n"
         "0x4B824F70\r\n"
         " 123456789\r\n"
         "a=0946655999 b=0946656000 [2000-01-01 00:00:00]\r\n"},
        {"annotation ticked off again", {"stampsAny", "stampsAnnotate", "stampsAnnotate"}, any},
    };
    // Small lists are converted in memory, large ones into a temporary file.
    for (const std::size_t threshold : {std::size_t{32} << 20, std::size_t{0}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (threshold == 0 ? ", streamed" : ""));
            NewForm();
            Lines().SetStreamThreshold(threshold);
            // A run before the choice holds the window to no rule.
            EXPECT_EQ(Hex(Convert(kLog)), Hex(head10));
            for (const char* name : c.picks) Pick(name);
            EXPECT_EQ(Hex(Convert(kLog)), Hex(c.text));
            // The choice shows when the menu opens again, one rule at a time.
            const int rules = int{Checked("stampsHead10")} + int{Checked("stampsHead")} + int{Checked("stampsAny")};
            EXPECT_EQ(rules, 1);
            // And it lasts: a second list goes through the same rule.
            EXPECT_EQ(Hex(Convert(kLog)), Hex(c.text));
        }
    }
}

TEST_F(StampsMenuTest, EveryRuleWritesTheRegionalTimeSeparatorInForceWhenItRuns) {
    struct Restore {
        ~Restore() { SetRegionalSettings(IsoRegionalSettings()); }
    } restore;
    Pick("stampsHead");
    EXPECT_EQ(Convert("1266822000123 x\r\n"), "2010-02-22 15:00:00.123 x\r\n");
    TRegionalSettings settings = IsoRegionalSettings();
    settings.TimeSep = '.';
    SetRegionalSettings(settings);
    EXPECT_EQ(Convert("1266822000123 x\r\n"), "2010-02-22 15.00.00.123 x\r\n");
    Pick("stampsHead10");
    EXPECT_EQ(Convert("1266822000 x\r\n"), "2010-02-22 15.00.00 x\r\n");
}

}  // namespace
}  // namespace tavrolin::ui
