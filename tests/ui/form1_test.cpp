// The main window driven as a user drives it: focus, keys and clicks.

#include <QApplication>
#include <QMessageBox>
#include <QLocale>
#include <QTranslator>
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <vector>
#include <memory>

#include "recording_prompter.h"
#include "tavrolin/datetime.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/find_bar.h"
#include "tavrolin/widgets/prompts.h"
#include "tavrolin/ui/unit1.h"

namespace tavrolin::ui {
namespace {

using tavrolin::testing::Box;
using tavrolin::testing::RecordingPrompter;
using toolkit::Application;

// Sends real focus, key and mouse events to a TForm1, then checks the texts of its fields and the
// boxes it asked to show. The fixture builds a new form before a test and drops it afterwards;
// tests that depend on focus call ShowActive first, because Qt reports a focus widget for an
// active window. Boxes land in prompter.boxes instead of on the screen, except where a test
// removes the prompter to meet the real one. Time comes from SetClock where a test needs a known
// second, and from the system clock where the timer's own punctuality is measured.
constexpr unsigned kErrorFlags = toolkit::MB_OK | toolkit::MB_ICONERROR;

class Form1Test : public ::testing::Test {
protected:
    // The regional settings go in before the form is built, so dates are read and written as in
    // "2010-02-22 15:00:00" whatever the machine's own locale.
    void SetUp() override {
        SetRegionalSettings(IsoRegionalSettings());
        form = std::make_unique<TForm1>();
    }
    // The form goes first and takes its timer with it. The clock is then replaced, since a test's
    // clock may hold references to locals that are gone once the test body has returned.
    void TearDown() override {
        form.reset();
        SetClock({});
    }
    void ShowActive() {
        form->show();
        QApplication::setActiveWindow(form.get());
        // A failed ASSERT here returns from this helper and not from the test: the failure is
        // recorded, and the caller runs on without an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    static void SetClockTo(std::int64_t unixMillis) {
        // The value is captured by copy, so the clock stays valid after this call returns and
        // gives the same reading until it is replaced.
        SetClock([unixMillis] { return unixMillis; });
    }
    // Typing inserts at the cursor and does not replace what the field holds: a plain setFocus,
    // unlike focus by Tab, selects nothing. Callers reusing a field must clear it first.
    static void Type(QWidget* field, const char* text) {
        field->setFocus();
        QTest::keyClicks(field, QString::fromUtf8(text));
    }

    // Declared before form, so it is destroyed after it and outlives any box the form may still
    // ask for.
    RecordingPrompter prompter;
    std::unique_ptr<TForm1> form;
};

TEST_F(Form1Test, FocusStartsOnButton1AndTabWalksTheFieldsIntoTheMemo) {
    // Edit5 needs some text before the walk, or the check that arriving by Tab selects it would
    // have nothing to see.
    form->Edit5->SetText("2010-02-22 15:00:00");
    ShowActive();
    EXPECT_EQ(QApplication::focusWidget(), form->Button1);
    const QWidget* order[] = {form->Edit3, form->Edit4, form->Edit5,   form->Edit6,
                              form->Edit7, form->Edit8, form->Button2, form->Memo1};
    for (const QWidget* next : order) {
        // The key goes to whatever holds the focus now, so a step starts where the last one ended.
        // The ASSERT below stops at the first wrong stop, as the later ones would be wrong too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
        if (next == form->Edit5) {
            EXPECT_EQ(form->Edit5->selectedText(), "2010-02-22 15:00:00");
        }
    }
    // Inside the memo Tab types a tab character and the focus stays.
    form->Memo1->SetCursorPosition(0);
    QTest::keyClick(form->Memo1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Memo1);
    EXPECT_EQ(form->Memo1->Lines().Line(0), "\t");
    // Then the buttons under the memo, in their own order.
    form->Button3->setFocus(Qt::TabFocusReason);
    // Button3 was focused by hand because Tab cannot leave the memo. The walk ends on Button1,
    // where the window started, which closes the circle.
    const QWidget* bottom[] = {form->Button4, form->Button5, form->Button6, form->Button1};
    for (const QWidget* next : bottom) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
}

TEST_F(Form1Test, ReadOnlyFieldsTakeTheFocusButNoTyping) {
    ShowActive();
    for (TEdit* field : {form->Edit3, form->Edit4, form->Edit5, form->Edit8}) {
        // Focus is given with the Tab reason, as a user reaching the field by keyboard would give
        // it; being read-only must not take a field out of the focus order.
        field->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(field, "123");
        EXPECT_EQ(field->Text(), "") << field->objectName().toStdString();
    }
}

TEST_F(Form1Test, EnterInAnInputFieldConvertsNothing) {
    ShowActive();
    Type(form->Edit6, "1266822000");
    QTest::keyClick(form->Edit6, Qt::Key_Return);
    // Key_Return is the main key and Key_Enter the one on the keypad. Qt reports them separately,
    // so both are tried.
    QTest::keyClick(form->Edit6, Qt::Key_Enter);
    Type(form->Edit7, "2010-02-22 15:00:00");
    QTest::keyClick(form->Edit7, Qt::Key_Return);
    EXPECT_EQ(form->Edit5->Text(), "");
    EXPECT_EQ(form->Edit8->Text(), "");
    // Empty outputs alone could also mean a conversion that failed; no box shows that none was
    // attempted with bad input.
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(Form1Test, TypedUnixTimeConvertsWhenButton1IsClickedOrPressed) {
    ShowActive();
    Type(form->Edit6, "1266822000");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // 1266822000 is 07:00:00 UTC on that day, and Beijing time is eight hours ahead, hence
    // 15:00:00.
    EXPECT_EQ(form->Edit5->Text(), "2010-02-22 15:00:00");
    EXPECT_EQ(form->Edit6->Text(), "1266822000");
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // The output is emptied on each round, so a key that does nothing cannot pass on the
        // result of the key before it. Unix time 0 then has to give 08:00:00, midnight UTC plus
        // eight hours.
        form->Edit5->SetText("");
        form->Edit6->SetText("0");
        form->Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form->Button1, key);
        EXPECT_EQ(form->Edit5->Text(), "1970-01-01 08:00:00") << "key " << key;
    }
    EXPECT_TRUE(prompter.boxes.empty());
    // A negative time with a fraction lies in the second before its whole part.
    form->Edit6->SetText("-194706954.21");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The time is rounded down, not towards zero: -194706954.21 belongs to second -194706955,
    // which ends in :05. Cutting off the fraction would give :06.
    EXPECT_EQ(form->Edit5->Text(), "1963-10-31 18:44:05");
}

TEST_F(Form1Test, TypedBeijingTimeConvertsWhenButton2IsClicked) {
    ShowActive();
    Type(form->Edit7, "2010-02-22 15:00:00");
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    // The way back takes the eight hours off again: 15:00:00 in Beijing is 07:00:00 UTC, second
    // 1266822000.
    EXPECT_EQ(form->Edit8->Text(), "1266822000");
    EXPECT_TRUE(prompter.boxes.empty());
}

// One row of the bad input test: a good input with its result, then a bad input with the message
// it must bring up. Fields and buttons are pointers to members, so the table names them without
// being tied to one form.
struct BadInputCase {
    const char* what;
    TEdit* TForm1::*input;
    TButton* TForm1::*button;
    TEdit* TForm1::*output;
    const char* good;
    const char* goodResult;
    const char* bad;
    // The whole message, with the rejected input quoted in it exactly as typed.
    const char* shown;
};

TEST_F(Form1Test, BadInputShowsTheErrorBoxAndKeepsTheEarlierResult) {
    // Successive rows that share Edit5 have different good results, so none can pass on what an
    // earlier row left there. The last row shows that "2010-02-22" is refused as a whole and not
    // read as 2010 up to its first dash.
    const BadInputCase cases[] = {
        {"letters as Unix time", &TForm1::Edit6, &TForm1::Button1, &TForm1::Edit5, "1266822000", "2010-02-22 15:00:00",
         "abc", "'abc' is not a valid floating point value."},
        {"empty Unix time", &TForm1::Edit6, &TForm1::Button1, &TForm1::Edit5, "1", "1970-01-01 08:00:01", "",
         "'' is not a valid floating point value."},
        {"letters as Beijing time", &TForm1::Edit7, &TForm1::Button2, &TForm1::Edit8, "2010-02-22 15:00:00",
         "1266822000", "abc", "'abc' is not a valid date and time."},
        {"a date as Unix time", &TForm1::Edit6, &TForm1::Button1, &TForm1::Edit5, "0", "1970-01-01 08:00:00",
         "2010-02-22", "'2010-02-22' is not a valid floating point value."},
    };
    ShowActive();
    for (const BadInputCase& c : cases) {
        TEdit* input = form.get()->*c.input;
        TEdit* output = form.get()->*c.output;
        TButton* button = form.get()->*c.button;
        input->clear();
        Type(input, c.good);
        QTest::mouseClick(button, Qt::LeftButton);
        // This puts a known result in the output. Without it, the later check that a failure keeps
        // the result could pass on an empty field.
        ASSERT_EQ(output->Text(), c.goodResult) << c.what;

        input->clear();
        Type(input, c.bad);
        // Cleared just before the bad clicks, so the comparison below covers these two clicks
        // alone.
        prompter.boxes.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        // The second click shows that a failure leaves the button working and the input in place:
        // it must bring up the same box again.
        QTest::mouseClick(button, Qt::LeftButton);
        const Box box{c.shown, Application->Title(), kErrorFlags};
        EXPECT_EQ(prompter.boxes, (std::vector<Box>{box, box})) << c.what;
        EXPECT_EQ(output->Text(), c.goodResult) << c.what;
        EXPECT_EQ(input->Text(), c.bad) << c.what;
    }
}

TEST_F(Form1Test, ConvertingTheSameInputAgainRewritesNothing) {
    ShowActive();
    Type(form->Edit6, "1266822000");
    QSignalSpy changes(form->Edit5, &QLineEdit::textChanged);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // The first click changes the field from empty to the result, and the second sets an equal
    // text, which QLineEdit does not signal. A handler that emptied the field before filling it
    // would count three.
    EXPECT_EQ(changes.count(), 1);
}

struct TickCase {
    std::int64_t unixMillis;
    const char* beijing;
    const char* unix;
};

// Both clock fields come from one reading: Edit4 is the Unix time of the
// second that Edit3 shows, whatever the milliseconds.
TEST_F(Form1Test, AClockTickFillsBothFieldsFromOneReading) {
    // The rows around a second's edge show rounding down: 999 ms stays in its second, and
    // 1266821999500 is still 14:59:59. At -1 ms the second is -1, not 0 as cutting towards zero
    // would give. The last row is the final second that fits a signed 32-bit count.
    const TickCase cases[] = {
        {1266822000000, "2010-02-22 15:00:00", "1266822000"},
        {1266822000001, "2010-02-22 15:00:00", "1266822000"},
        {1266822000999, "2010-02-22 15:00:00", "1266822000"},
        {1266821999500, "2010-02-22 14:59:59", "1266821999"},
        {0, "1970-01-01 08:00:00", "0"},
        {-1, "1970-01-01 07:59:59", "-1"},
        {2147483647999, "2038-01-19 11:14:07", "2147483647"},
    };
    for (const TickCase& c : cases) {
        SetClockTo(c.unixMillis);
        // The handler is called directly, so no event loop runs and no real second has to pass for
        // a row.
        form->Timer1Timer(form->Timer1);
        EXPECT_EQ(form->Edit3->Text(), c.beijing) << c.unixMillis;
        EXPECT_EQ(form->Edit4->Text(), c.unix) << c.unixMillis;
    }
}

TEST_F(Form1Test, TheTimerFillsBothClockFieldsInTheSameTick) {
    EXPECT_EQ(form->Edit3->Text(), "");
    EXPECT_EQ(form->Edit4->Text(), "");
    std::atomic<int> readings = 0;
    SetClock([&readings] {
        ++readings;
        return std::int64_t{1266822000750};
    });
    ShowActive();
    std::string edit4AtFirstChange;
    QObject::connect(form->Edit3, &QLineEdit::textChanged, form.get(), [&] {
        // The brackets tell two cases apart: "()" means Edit3 changed while Edit4 was still empty,
        // and an empty string means no change was seen at all.
        if (edit4AtFirstChange.empty()) edit4AtFirstChange = "(" + form->Edit4->Text() + ")";
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Edit4->Text().empty(); }, 10000));
    EXPECT_EQ(form->Edit3->Text(), "2010-02-22 15:00:00");
    EXPECT_EQ(form->Edit4->Text(), "1266822000");
    // Edit3 is written first, and Edit4 follows in the same tick.
    EXPECT_EQ(edit4AtFirstChange, "()");
    // A single reading shows that both fields came from the same one. It also shows that the wait
    // ended before a second tick.
    EXPECT_EQ(readings.load(), 1);
}

// The system clock's milliseconds into its second.
int MillisecondsIntoTheSecond() {
    // This reads the real system clock and not the one given to SetClock, since the test measures
    // when ticks happen and not what they show.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<int>(now.count() % 1000);
}

// The clock changes with the second it shows: every tick lands just after a
// whole second of the system clock, also when the timer was restarted
// mid-second and after a tick that held the thread past the next second.
TEST_F(Form1Test, TheClockTicksJustAfterEachWholeSecond) {
    constexpr int kLateAtMost = 200;  // ms: a busy test machine, far from the half second it started at
    EXPECT_EQ(form->Timer1->Interval(), 1000);
    std::vector<int> phases;
    bool holdOnce = true;
    QObject::connect(form->Edit3, &QLineEdit::textChanged, form.get(), [&] {
        // With the system clock in use, the text differs from one second to the next, so a change
        // of Edit3 marks a tick and its phase is noted here.
        phases.push_back(MillisecondsIntoTheSecond());
        // Holds the thread during the second tick. Entered at .020, it sleeps 1000 - 20 + 500 =
        // 1480 ms and wakes at .500, a whole second having passed unserved. The flag keeps it to
        // one hold.
        if (phases.size() == 2 && holdOnce) {
            holdOnce = false;
            // Busy past the next second, to half way into the one after.
            QTest::qSleep(1000 - MillisecondsIntoTheSecond() + 500);
        }
    });
    // Restarting in the second half matters: a timer that merely counted 1000 ms from its start
    // would then tick at .500 or later, well beyond kLateAtMost.
    ASSERT_TRUE(QTest::qWaitFor([] { return MillisecondsIntoTheSecond() >= 500; }, 2000));
    form->Timer1->SetEnabled(false);
    form->Timer1->SetEnabled(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return phases.size() >= 4; }, 8000));
    // The interval still reads 1000, even though the wait up to the next whole second is shorter
    // after a restart in mid-second.
    EXPECT_EQ(form->Timer1->Interval(), 1000);
    // The tick that comes due while the thread is held runs once it is free;
    // the ones before and after it are on the second.
    for (std::size_t tick : {0u, 1u, 3u})
        EXPECT_LT(phases[tick], kLateAtMost)
            << "tick " << tick << " at ." << phases[tick] << " of " << ::testing::PrintToString(phases);
}

// The real error box: modal for the whole program, with the message, the
// title and the stop icon; the clock goes on ticking underneath it.
TEST_F(Form1Test, TheClockKeepsTickingUnderTheErrorBox) {
    // With no prompter set, the program shows a real QMessageBox, and prompter.boxes stays out of
    // this test.
    toolkit::SetPrompter(nullptr);
    std::int64_t now = 1266822000000;
    // Each reading is one second on from the last, so a tick changes the text of Edit3 and the spy
    // below can count it.
    SetClock([&now] { return now += 1000; });
    ShowActive();
    Type(form->Edit6, "abc");

    QSignalSpy ticks(form->Edit3, &QLineEdit::textChanged);
    // Stays -1 if the closer never finds a box, so the check for at least one tick fails in that
    // case too.
    int ticksWhileOpen = -1;
    QString text, caption;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer closer;
    closer.setSingleShot(true);
    // Runs inside the box's own event loop while the click is still waiting for it. Everything
    // worth checking must be copied out before accept, because the box may be gone once the click
    // returns.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* candidate = qobject_cast<QMessageBox*>(window); candidate && candidate->isVisible())
                box = candidate;
        if (box == nullptr) return;
        ticksWhileOpen = ticks.count();
        text = box->text();
        caption = box->windowTitle();
        icon = box->icon();
        modality = box->windowModality();
        box->accept();
    });
    // 2500 ms spans at least two whole seconds, so asking for one tick leaves room for a slow
    // machine.
    closer.start(2500);
    QTest::mouseClick(form->Button1, Qt::LeftButton);  // returns when the box is closed
    EXPECT_GE(ticksWhileOpen, 1);
    EXPECT_EQ(text, "'abc' is not a valid floating point value.");
    EXPECT_EQ(caption.toStdString(), Application->Title());
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_EQ(form->Edit5->Text(), "");
}

// Each box shows its caption whole and fits the screen, its OK button in
// reach, whatever the length of the message.
TEST_F(Form1Test, BoxesShowTheirCaptionAndFitTheScreen) {
    // One word of 13000 letters has no space to break at and strains the width. The paragraph
    // below is as long but wraps into many lines, and strains the height.
    const std::string longInput(13000, 'x');
    std::string paragraph;
    for (int i = 0; i < 1300; ++i) paragraph += "word word ";
    struct BoxCase {
        const char* what;
        std::string text;
        std::string caption;
        unsigned flags;
    };
    const BoxCase cases[] = {
        {"completion", "处理完毕", "确认", toolkit::MB_OK},
        {"load", "加载文件完毕", "确定", toolkit::MB_OK},
        {"a 13 kB word", "'" + longInput + "' is not a valid date and time.", "tavrolin", toolkit::MB_ICONERROR},
        {"a 13 kB paragraph", "'" + paragraph + "' is not a valid date and time.", "tavrolin", toolkit::MB_ICONERROR},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto box = toolkit::detail::MakeMessageBox(c.text, c.caption, c.flags, form.get());
        // Shown without exec, so the call returns at once and the box has its real geometry to
        // measure.
        box->show();
        QFont titleFont = box->font();
        titleFont.setBold(true);
        // Title bars often use a bold font, so the caption is measured in bold, with 100 pixels
        // more for what else the bar holds.
        EXPECT_GT(box->width(), QFontMetrics(titleFont).horizontalAdvance(QString::fromStdString(c.caption)) + 100);
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        // The last two cases do not name MB_OK in their flags, yet they must get an OK button as
        // well.
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(screen.contains(okOnScreen.center()) || box->height() <= screen.height());
        if (c.text.size() > 1000) {
            // The message itself is kept whole for the details; the shown text keeps its end.
            EXPECT_EQ(box->detailedText().toStdString(), c.text);
            EXPECT_TRUE(box->text().endsWith(QStringLiteral("is not a valid date and time.")));
        } else {
            EXPECT_EQ(box->text().toStdString(), c.text);
            EXPECT_TRUE(box->detailedText().isEmpty());
        }
    }
}

TEST_F(Form1Test, QtsOwnTextsSpeakTheUsersLanguage) {
    // The result is kept in a variable so that it lives until the lookups below are done.
    const auto translations = toolkit::detail::InstallQtTranslations(QLocale(QStringLiteral("zh_CN")));
    ASSERT_NE(translations, nullptr) << "Qt's translations (qt6-translations-l10n) are missing";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

// The program's own texts follow the user's language as Qt's do; the
// window's captions and the list's starting text stay as they are in every
// language.
TEST_F(Form1Test, OurOwnTextsSpeakTheUsersLanguageAndTheCaptionsStay) {
    struct Language {
        const char* locale;
        std::vector<QString> menu;    // the context menu, with the encoding and stamp submenus' titles
        std::vector<QString> stamps;  // the stamp submenu's entries
        QString findLabel, matchCase, notFound, wrapped, encodingTip;
        Box question;
        toolkit::TAnswerTexts answers;
    };
    // All three languages ask with the same buttons and icon; the wording is what differs.
    const unsigned asks = toolkit::MB_YESNOCANCEL | toolkit::MB_ICONQUESTION;
    // The zh_TW row repeats the zh_CN one text for text. In the en_US menu the entry 保存显示的行 stays
    // Chinese, while the entries around it are translated.
    const Language languages[] = {
        {"zh_CN",
         {"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选", "编码(&E)", "跟随文件末尾",
          "转到", "时间线", "筛选…", "保存显示的行", "时间戳"},
         {"行首十位（默认）", "行首 10/13/16/19 位数字（秒至纳秒）", "行内任意位置的独立数字（2000–2099 年）",
          "保留数字，在其后附加时间"},
         "查找：",
         "区分大小写",
         "未找到",
         "已从另一端继续",
         "列表按此编码读取",
         {"列表已更改，是否保存？", "关闭", asks},
         {"保存", "不保存", "取消"}},
        {"zh_TW",
         {"撤销(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选", "编码(&E)", "跟随文件末尾",
          "转到", "时间线", "筛选…", "保存显示的行", "时间戳"},
         {"行首十位（默认）", "行首 10/13/16/19 位数字（秒至纳秒）", "行内任意位置的独立数字（2000–2099 年）",
          "保留数字，在其后附加时间"},
         "查找：",
         "区分大小写",
         "未找到",
         "已从另一端继续",
         "列表按此编码读取",
         {"列表已更改，是否保存？", "关闭", asks},
         {"保存", "不保存", "取消"}},
        {"en_US",
         {"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All", "&Encoding", "Follow End of File",
          "Go To", "Timeline", "Filter…", "保存显示的行", "Time Stamps"},
         {"First ten bytes of a line (default)", "At the line's start: 10/13/16/19 digits (seconds to nanoseconds)",
          "Anywhere in the line, standing alone (years 2000-2099)", "Keep the number and add the time after it"},
         "Find:",
         "Match case",
         "Not found",
         "Wrapped round",
         "The encoding the list is read in",
         {"The list has changed. Save it?", "Close", asks},
         {"Save", "Don't Save", "Cancel"}},
    };
    // The language belongs to the whole program, so it is put back in a destructor: a failing
    // ASSERT returns early from the test, and the tests after it still get English.
    struct Restore {
        ~Restore() { Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    for (const Language& language : languages) {
        SCOPED_TRACE(language.locale);
        Application->SetLanguage(QLocale(QString::fromLatin1(language.locale)));
        // The form is built after the language is set, so its texts are made under that language
        // from the start.
        form = std::make_unique<TForm1>();
        ShowActive();
        TMemo* memo = form->Memo1;

        std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
        std::vector<QString> shown;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator()) shown.push_back(action->text());
        EXPECT_EQ(shown, language.menu);
        // Looked up by object name, because the title changes with the language. The submenu
        // belongs to the menu and goes with it at the reset below.
        const auto* stamps = menu->findChild<QMenu*>(QStringLiteral("stamps"));
        ASSERT_NE(stamps, nullptr);
        shown.clear();
        for (const QAction* action : stamps->actions())
            if (!action->isSeparator()) shown.push_back(action->text());
        EXPECT_EQ(shown, language.stamps);
        menu.reset();
        const auto* indicator = memo->findChild<QToolButton*>(QStringLiteral("encoding"));
        ASSERT_NE(indicator, nullptr);
        EXPECT_EQ(indicator->toolTip(), language.encodingTip);

        memo->Lines().SetText("alpha\r\n");
        // The one "alpha" starts at 0, before the cursor, so the search has to come round to it
        // and report that it did. "omega" is nowhere in the text and gives the other status.
        memo->SetCursorPosition(3);
        memo->OpenFindBar();
        toolkit::TMemoFindBar* bar = memo->FindBar();
        const auto labels = bar->findChildren<QLabel*>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                [&](const QLabel* label) { return label->text() == language.findLabel; }));
        EXPECT_EQ(bar->MatchCase()->text(), language.matchCase);
        bar->Needle()->setText(QStringLiteral("alpha"));
        bar->FindAgain(false);
        EXPECT_EQ(bar->Status(), language.wrapped);
        bar->Needle()->setText(QStringLiteral("omega"));
        bar->FindAgain(false);
        EXPECT_EQ(bar->Status(), language.notFound);

        prompter.boxes.clear();
        // Answering Cancel makes close() return false and keeps the window, which the checks below
        // still use. The question comes up because the memo's text was replaced above.
        prompter.boxAnswers = {toolkit::IDCANCEL};
        EXPECT_FALSE(form->close());
        EXPECT_EQ(prompter.boxes, std::vector<Box>{language.question});
        EXPECT_EQ(prompter.questionAnswers.yes, language.answers.yes);
        EXPECT_EQ(prompter.questionAnswers.no, language.answers.no);
        EXPECT_EQ(prompter.questionAnswers.cancel, language.answers.cancel);

        // The window's own captions, whatever the language.
        EXPECT_EQ(form->Caption(), "Tavrolin");
        EXPECT_EQ(form->Button4->Caption(), "载入文件");
        EXPECT_EQ(form->Label2->Caption(), "UnixTime");
        // A new form is needed to see the starting text, since this one's memo now holds "alpha".
        // From here on memo and bar point into a destroyed form.
        form = std::make_unique<TForm1>();
        EXPECT_TRUE(form->Memo1->Lines().Text().starts_with("\r\nuserful help:\r\n"));
    }
}

TEST_F(Form1Test, Label9KeepsItsRightEdgeWhenItsCaptionGrows) {
    const int right = form->Label9->geometry().right();
    const int width = form->Label9->width();
    form->Label9->SetCaption("1234567");
    // With the right edge fixed and the width larger, the label must have grown to the left.
    EXPECT_EQ(form->Label9->geometry().right(), right);
    EXPECT_GT(form->Label9->width(), width);
}

TEST_F(Form1Test, ASmallWindowScrollsAndMovesNothing) {
    ShowActive();
    const QPoint memoAt = form->Memo1->pos();
    form->resize(400, 300);
    // Lets the resize and the layout that follows it run before the scroll bars are looked at.
    QTest::qWait(50);
    EXPECT_TRUE(form->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(form->verticalScrollBar()->isVisible());
    EXPECT_EQ(form->Memo1->pos(), memoAt);
    form->resize(1400, 900);
    QTest::qWait(50);
    EXPECT_FALSE(form->horizontalScrollBar()->isVisible());
    // The memo keeps its place at both sizes: the window's contents are scrolled, not rearranged
    // or stretched away from where they were.
    EXPECT_EQ(form->Memo1->pos(), memoAt);
}

TEST_F(Form1Test, TheMemoStartsWithTwelveLinesEachEndingInALineBreak) {
    // The text ends in a line break, and that break closes the twelfth line without counting as
    // the start of a thirteenth.
    EXPECT_EQ(form->Memo1->Lines().Count(), 12u);
    const std::string text = form->Memo1->Lines().Text();
    EXPECT_TRUE(text.ends_with(" \r\n")) << text;
}

}  // namespace
}  // namespace tavrolin::ui
