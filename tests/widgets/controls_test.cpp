// The controls as a form uses them: any bytes survive a field, an equal text
// changes nothing, the label's size, the progress bar and the file dialog.

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "crlf_lines.h"
#include "recording_prompter.h"
#include "tavrolin/lines.h"
#include "tavrolin/widgets/edit.h"
#include "tavrolin/widgets/file_dialog.h"
#include "tavrolin/widgets/label.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/progress_bar.h"
#include "tavrolin/widgets/save_dialog.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Hex;
using tavrolin::testing::RecordingPrompter;
using namespace std::string_literals;

struct BytesCase {
    const char* what;
    std::string bytes;
};

// Byte strings that a naive conversion would change.
const BytesCase kAwkwardBytes[] = {
    {"empty", ""},
    {"NUL inside",
     "12\0"
     "34"s},
    {"NUL only", "\0"s},
    {"invalid UTF-8", "\xFF\xFE\x80"},
    {"GBK text", "\xB1\xB1\xBE\xA9\xCA\xB1\xBC\xE4"},
    {"overlong", "\xC0\xAF"},
    {"encoded surrogates", "\xED\xA0\x80\xED\xB2\x80"},
    {"truncated", "ab\xE4\xB8"},
    {"four-byte", "\xF0\x9F\x95\x92 clock"},
    {"no-break space",
     "a\xC2\xA0"
     "b"},
    {"paragraph separator",
     "a\xE2\x80\xA9"
     "b"},
    {"line separator",
     "a\xE2\x80\xA8"
     "b"},
    {"frame marks", "\xEF\xB7\x90x\xEF\xB7\x91"},
    {"object replacement", "\xEF\xBF\xBC"},
    {"tab and controls", "\t\x01\x1F\x7F"},
};

TEST(TEdit, AnyByteStringSurvivesTheField) {
    TEdit edit(nullptr);
    for (const BytesCase& c : kAwkwardBytes) {
        edit.SetText(c.bytes);
        EXPECT_EQ(Hex(edit.Text()), Hex(c.bytes)) << c.what;
    }
}

TEST(TMemoLines, AnyByteStringSurvivesTheMemoWithItsLineBreaksMadeCrLf) {
    TMemo memo(nullptr);
    for (const BytesCase& c : kAwkwardBytes) {
        for (const std::string& text : {c.bytes, c.bytes + "\r\n" + c.bytes, "\n" + c.bytes + "\r"}) {
            memo.Lines().SetText(text);
            const std::string expected = NormalizeLineBreaks(text);
            EXPECT_EQ(Hex(memo.Lines().Text()), Hex(expected)) << c.what;
            EXPECT_EQ(memo.Lines().Count(), tavrolin::testing::CrLfLines(expected).size()) << c.what;
        }
    }
}

TEST(TMemoLines, LinesFollowWhatTheUserTypes) {
    TMemo memo(nullptr);
    memo.Lines().SetText("first\r\nsecond\r\n");
    ASSERT_EQ(memo.Lines().Count(), 2u);
    memo.show();
    memo.setFocus();
    memo.SetCursorPosition(memo.Text().Size());
    QTest::keyClicks(&memo, "third");
    QTest::keyClick(&memo, Qt::Key_Return);
    QTest::keyClick(&memo, Qt::Key_Tab);
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);  // Shift+Enter breaks the line too
    QTest::keyClicks(&memo, "x");
    EXPECT_EQ(memo.Lines().Text(), "first\r\nsecond\r\nthird\r\n\t\r\nx");
    ASSERT_EQ(memo.Lines().Count(), 5u);
    EXPECT_EQ(memo.Lines().Line(2), "third");
    EXPECT_EQ(memo.Lines().Line(3), "\t");
}

// Rewriting the text a control holds sends no change notice.
TEST(ControlText, AnEqualRewriteChangesNothing) {
    TEdit edit(nullptr);
    QSignalSpy editChanges(&edit, &QLineEdit::textChanged);
    edit.SetText(
        "\xFF"
        "abc");
    edit.SetText(
        "\xFF"
        "abc");
    EXPECT_EQ(editChanges.count(), 1);

    TMemo memo(nullptr);
    const auto before = memo.Text().Version();
    memo.Lines().SetText("a\nb\n");
    const auto afterFirst = memo.Text().Version();
    memo.Lines().SetText("a\r\nb\r\n");  // the same text once its breaks are CR LF
    EXPECT_GT(afterFirst, before);
    EXPECT_EQ(memo.Text().Version(), afterFirst);

    TLabel label(nullptr);
    label.SetCaption("100");
    label.SetCaption("100");
    EXPECT_EQ(label.Caption(), "100");
}

TEST(TLabel, AutoSizedRightAlignedLabelGrowsToTheLeft) {
    QWidget canvas;
    TLabel label(&canvas);
    label.setGeometry(967, 552, 18, 13);
    label.SetAlignment(TAlignment::RightJustify);
    label.SetAutoSize(true);
    label.SetCaption("100");
    const int right = label.geometry().right();
    const int width = label.width();
    label.SetCaption("123456789");
    EXPECT_EQ(label.geometry().right(), right);
    EXPECT_GT(label.width(), width);
    label.SetCaption("7");
    EXPECT_EQ(label.geometry().right(), right);
    EXPECT_LT(label.width(), width);
}

struct BarCase {
    std::int32_t max;
    std::int32_t position;
    int shown;
};

TEST(TProgressBar, KeepsItsPositionAndShowsItWithinTheRange) {
    const BarCase cases[] = {{100, 14, 14},
                             {100, 499, 100},
                             {0, 5, 0},
                             {100, -3, 0},
                             {2147483647, 2147483647, 2147483647}};
    for (const BarCase& c : cases) {
        TProgressBar bar(nullptr);
        bar.SetMax(c.max);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.Position(), c.position) << c.max << " " << c.position;
        EXPECT_EQ(bar.value(), c.shown) << c.max << " " << c.position;
    }
}

// Qt shows a busy indicator for the range 0..0; the bar must never look busy,
// and an empty range shows nothing filled.
TEST(TProgressBar, AnEmptyRangeShowsAnEmptyStillBar) {
    const struct {
        const char* what;
        std::int32_t min;
        std::int32_t max;
        std::int32_t position;
    } cases[] = {
        {"0..0", 0, 0, 0},
        {"0..0, position past it", 0, 0, 7},
        {"5..5", 5, 5, 5},
        {"max set below min", 9, 3, 3},
        {"at the top of the 32-bit range", 2147483647, 2147483647, 2147483647},
    };
    for (const auto& c : cases) {
        TProgressBar bar(nullptr);
        bar.SetMin(c.min);
        bar.SetMax(c.max);
        bar.SetPosition(c.position);
        EXPECT_EQ(bar.Min(), std::min(c.min, c.max)) << c.what;
        EXPECT_EQ(bar.Max(), c.max) << c.what;
        EXPECT_EQ(bar.Position(), c.position) << c.what;
        EXPECT_LT(bar.minimum(), bar.maximum()) << c.what << ": busy";
        EXPECT_EQ(bar.value(), bar.minimum()) << c.what << ": not empty";
    }
    // A range again after an empty one shows the position in it.
    TProgressBar bar(nullptr);
    bar.SetMax(0);
    bar.SetMax(10);
    bar.SetPosition(4);
    EXPECT_EQ(bar.minimum(), 0);
    EXPECT_EQ(bar.maximum(), 10);
    EXPECT_EQ(bar.value(), 4);
}

// Counts the bar's paints and the value each one showed.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QProgressBar* bar) : bar_(bar) { bar->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) shown.push_back(bar_->value());
        return false;
    }
    std::vector<int> shown;

private:
    QProgressBar* bar_;
};

// A long command holds the event loop and moves the bar a step per line: the
// bar must not paint on each of its thousand visible steps, yet every step
// shows, and the last one once the loop runs again.
TEST(TProgressBar, PaintsAtMostOnceAFrameAndShowsTheLastStepLater) {
    TProgressBar bar(nullptr);
    bar.setGeometry(0, 0, 977, 17);
    bar.SetMax(200000);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    QCoreApplication::processEvents();
    PaintCounter paints(&bar);
    QSignalSpy steps(&bar, &QProgressBar::valueChanged);
    const QElapsedTimer elapsed = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    for (std::int32_t line = 1; line < 199999; ++line) bar.SetPosition(line);
    const qint64 frames = elapsed.elapsed() / 16 + 1;
    EXPECT_GE(steps.count(), 900) << "a step per pixel of the bar";
    EXPECT_LE(static_cast<qint64>(paints.shown.size()), frames)
        << steps.count() << " steps in " << elapsed.elapsed() << " ms";
    EXPECT_GE(bar.value(), 199998 - 200000 / 977) << "within a pixel of the position";
    // The step left unpainted is painted by the event loop.
    paints.shown.clear();
    QCoreApplication::processEvents();
    ASSERT_FALSE(paints.shown.empty());
    EXPECT_EQ(paints.shown.back(), bar.value());
    // The end of the range is painted at once, however soon.
    paints.shown.clear();
    bar.SetPosition(200000);
    EXPECT_EQ(paints.shown, std::vector<int>{200000});
}

TEST(TFileDialog, ExecuteKeepsTheConfirmedNameAndOffersItAgain) {
    RecordingPrompter prompter;
    TSaveDialog dialog(nullptr);
    dialog.SetDefaultExt(".log");
    prompter.dialogAnswers = {"/tmp/out.log", std::nullopt};
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/tmp/out.log");
    EXPECT_FALSE(dialog.Execute());  // cancelled: the name stays
    EXPECT_EQ(dialog.FileName(), "/tmp/out.log");
    ASSERT_EQ(prompter.saveRequests.size(), 2u);
    EXPECT_EQ(prompter.saveRequests[0].DefaultExt, ".log");
    EXPECT_EQ(prompter.saveRequests[1].FileName, "/tmp/out.log");
    EXPECT_TRUE(prompter.openRequests.empty());
}

}  // namespace
}  // namespace tavrolin::toolkit
