// The shell: the error display's period rule, start-up errors, and errors escaping a handler
// reaching the display through the event loop while the program carries on.

#include <QEventLoop>
#include <QIcon>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <stdexcept>

#include "recording_prompter.h"
#include "tavrolin/app/shell.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/button.h"
#include "tavrolin/widgets/timer.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Box;
using tavrolin::testing::RecordingPrompter;

// Part of each box these tests expect, next to the text and the application's title, so a box with
// other buttons or another icon fails the comparison.
constexpr unsigned kErrorFlags = MB_OK | MB_ICONERROR;

struct PeriodCase {
    std::string message;
    std::string shown;
};

// The last byte decides: one above '.' (0x2E) gets a period, one at or below it does not. So '/'
// (0x2F) and '7' (0x37) gain one, while ')' (0x29) and '-' (0x2D) stay bare. The last two rows
// need the byte taken as unsigned: 0x8C and 0xFF as negative chars would sort before the period.
// An empty message stays empty.
TEST(ErrorDisplay, AppendsAPeriodOnlyAfterCharactersThatSortAfterIt) {
    const PeriodCase cases[] = {
        {"", ""},
        {"'' is not a valid floating point value", "'' is not a valid floating point value."},
        {"Stream write error.", "Stream write error."},
        {"Cannot open file /tmp/a (1)", "Cannot open file /tmp/a (1)"},
        {"ends in a space ", "ends in a space "},
        {"ends in a comma,", "ends in a comma,"},
        {"ends in a quote'", "ends in a quote'"},
        {"ends in a hyphen-", "ends in a hyphen-"},
        {"ends in a bang!", "ends in a bang!"},
        {"tab\t", "tab\t"},
        {"ends in a slash/", "ends in a slash/."},
        {"digit 7", "digit 7."},
        {"colon:", "colon:."},
        {"CJK \xE5\xAE\x8C", "CJK \xE5\xAE\x8C."},
        {"stray byte \xFF", "stray byte \xFF."},
    };
    RecordingPrompter prompter;
    for (const PeriodCase& c : cases) {
        prompter.boxes.clear();
        Application->ShowException(EConvertError(c.message));
        // Stops the test here when no box was recorded, since the next line reads the first one.
        ASSERT_EQ(prompter.boxes.size(), 1u) << c.message;
        EXPECT_EQ(prompter.boxes[0], (Box{c.shown, Application->Title(), kErrorFlags})) << c.message;
    }
}

// `boxes` is the complete list expected, so an empty one also asserts that nothing was shown.
struct EntryCase {
    const char* what;
    std::function<void()> body;
    std::vector<Box> boxes;
};

// Only an error of the family keeps its message here: the runtime_error's "lost" is expected as an
// empty text, unlike in the event loop test below, where "broken" is shown. The result is 0 in
// every row, failed or not.
TEST(RunEntry, ShowsWhatEscapesStartUpAndReturnsZero) {
    const std::string title = Application->Title();
    const EntryCase cases[] = {
        {"clean run", [] {}, {}},
        {"error of the family",
         [] { throw EOutOfResources("Not enough timers available"); },
         {{"Not enough timers available.", title, kErrorFlags}}},
        {"standard exception", [] { throw std::runtime_error("lost"); }, {{"", title, kErrorFlags}}},
        {"anything else", [] { throw 42; }, {{"", title, kErrorFlags}}},
    };
    for (const EntryCase& c : cases) {
        RecordingPrompter prompter;
        EXPECT_EQ(app::RunEntry(*Application, c.body), 0) << c.what;
        EXPECT_EQ(prompter.boxes, c.boxes) << c.what;
    }
}

struct HandlerErrorCase {
    const char* what;
    std::function<void()> raise;
    std::string shown;
};

// Errors escaping an event handler reach the error display through the event
// loop, and the loop carries on: the same control works again afterwards.
TEST(EventLoop, ShowsErrorsEscapingHandlersAndCarriesOn) {
    // The bad_alloc row expects a fixed sentence, which already ends in a period and gets no
    // second one. A thrown int carries no text, so its box is empty.
    const HandlerErrorCase cases[] = {
        {"conversion error", [] { throw EConvertError("'x' is not a valid date and time"); },
         "'x' is not a valid date and time."},
        {"out of memory", [] { throw std::bad_alloc(); }, "Out of memory."},
        {"standard exception", [] { throw std::runtime_error("broken"); }, "broken."},
        {"anything else", [] { throw 7; }, ""},
    };
    for (const HandlerErrorCase& c : cases) {
        RecordingPrompter prompter;
        QWidget window;
        auto* button = new TButton(&window);
        int clicks = 0;
        // Counts before it throws, so `clicks` shows that the handler was entered even though it
        // never returns normally.
        button->OnClick = [&](TObject*) {
            ++clicks;
            c.raise();
        };
        window.show();
        QTest::mouseClick(button, Qt::LeftButton);
        // The second click shows that the first error left the button and event delivery working;
        // it must add a second, equal box.
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(clicks, 2) << c.what;
        const Box box{c.shown, Application->Title(), kErrorFlags};
        EXPECT_EQ(prompter.boxes, (std::vector<Box>{box, box})) << c.what;
        // The exception leaves in the middle of a click, and the button must not stay pressed
        // because of it.
        EXPECT_FALSE(button->isDown()) << c.what;
    }
}

TEST(EventLoop, ATimerWhoseTickFailsKeepsTicking) {
    RecordingPrompter prompter;
    QObject owner;
    auto* timer = new TTimer(&owner);
    timer->SetInterval(10);
    int ticks = 0;
    timer->SetOnTimer([&](TObject*) {
        ++ticks;
        throw EOverflow("Floating point overflow");
    });
    // Runs the event loop until the third tick or for five seconds at most, so a timer stopped by
    // its first error fails here instead of hanging.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    timer->SetEnabled(false);
    ASSERT_GE(prompter.boxes.size(), 3u);
    EXPECT_EQ(prompter.boxes[0], (Box{"Floating point overflow.", Application->Title(), kErrorFlags}));
}

TEST(EventLoop, ALocaleChangeReadsTheRegionalSettingsAgain) {
    // Starts from '#' as both separators, values a locale is not expected to supply, so settings
    // that were really read again differ from these.
    TRegionalSettings odd = IsoRegionalSettings();
    odd.DateSep = '#';
    odd.TimeSep = '#';
    SetRegionalSettings(odd);
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers before it returns, so the settings can be compared straight away without
    // running the loop.
    QCoreApplication::sendEvent(Application, &change);
    EXPECT_NE(RegionalSettings(), odd);
    // The settings are shared by the whole process; ISO is put back so that later tests do not
    // depend on the machine's locale.
    SetRegionalSettings(IsoRegionalSettings());
}

TEST(Application, ClosingTheMainFormEndsRun) {
    TForm* form = nullptr;
    Application->CreateForm(form);
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(Application->MainForm(), form);
    bool timedOut = false;
    // Set up before Run but fires only once its loop is turning. With the form as context, the
    // call is dropped if the form is destroyed first.
    QTimer::singleShot(100, form, [form] { form->close(); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If closing the form does not end the loop, this ends it after five seconds, and the flag
    // tells that exit from the expected one.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    Application->Run();
    EXPECT_FALSE(timedOut);
}

// The program's icon is an SVG: it needs Qt's SVG icon engine at run time.
TEST(Application, TheProgramIconRenders) {
    const QIcon icon(QStringLiteral(TAVROLIN_ICON_FILE));
    const QImage image = icon.pixmap(32, 32).toImage();
    // An icon that could not be rendered gives a null image, which has no pixels to compare.
    ASSERT_FALSE(image.isNull());
    EXPECT_NE(image.pixelColor(16, 4), image.pixelColor(16, 16));  // rim and face differ
}

}  // namespace
}  // namespace tavrolin::toolkit
