// The list commands of the main window: load, batch, save and clear, driven
// through their buttons with the dialogs and boxes answered by a double.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "file_faults.h"
#include "list_fixture.h"
#include "tavrolin/text/file_saver.h"
#include "tavrolin/widgets/find_bar.h"
#include "recording_prompter.h"
#include "tavrolin/files.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/button.h"
#include "tavrolin/ui/unit1.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;
using tavrolin::testing::Box;
using tavrolin::testing::Hex;
using tavrolin::testing::RecordingPrompter;
using toolkit::Application;
using toolkit::TextEncoding;

// One file's bytes and what is expected after loading it. The encoding defaults to UTF-8, so the
// cases that name none expect that value, including the ones with UTF-16 or undecodable bytes.
struct LoadCase {
    const char* what;
    std::string file;
    std::string text;  // the list's text after loading, and the file saved from it
    std::size_t lines;
    TextEncoding encoding = TextEncoding::Utf8;  // how the list reads it
};

// Each case is loaded, checked, then saved again and compared with the same expected text, so a
// save must add no conversion of its own. A final break ends its line rather than opening another:
// "a\r\nb\r\nc\r\n" and "a\r\nb\r\nc" both count 3, a lone "\r\n" counts 1 and an empty file 0.
TEST_F(ListCommandsTest, ALoadedFileKeepsEveryByteWithItsLineBreaksMadeCrLf) {
    // Breaks are found byte by byte, as the UTF-16 case shows: in 0D 00 0A 00 the CR and the LF
    // are parted by a NUL, so each is taken as a lone break and becomes CR LF. That gives three
    // lines, the last two of one NUL each. The s suffix keeps literals with an embedded NUL whole,
    // and the byte-order marks are literals of their own so that the digits after them are not
    // read as part of the hex escape.
    const LoadCase cases[] = {
        {"three lines with a final break", "a\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n", 3},
        {"three lines without a final break", "a\r\nb\r\nc", "a\r\nb\r\nc", 3},
        {"CR LF only", "\r\n", "\r\n", 1},
        {"empty", "", "", 0},
        {"lone LF", "a\nb\n", "a\r\nb\r\n", 2},
        {"lone CR", "a\rb", "a\r\nb", 2},
        {"mixed breaks and an empty line", "a\r\n\nb\r", "a\r\n\r\nb\r\n", 3},
        {"UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "1234567890|x\r\n",
         "\xEF\xBB\xBF"
         "1234567890|x\r\n",
         1},
        {"a NUL inside a line", "ab\0cd\r\nef"s, "ab\0cd\r\nef"s, 2},
        {"UTF-16",
         "\xFF\xFE"
         "1\0"
         "2\0\r\0\n\0"s,
         "\xFF\xFE"
         "1\0"
         "2\0\r\n\0\r\n\0"s,
         3},
        {"neither UTF-8 nor GB18030", "\xB1\xB1\xBE\xA9\xFF\r\n", "\xB1\xB1\xBE\xA9\xFF\r\n", 1},
        {"GBK text", "\xB1\xB1\xBE\xA9\n", "\xB1\xB1\xBE\xA9\r\n", 1, TextEncoding::Gb18030},
        {"UTF-8 text", "北京\n", "北京\r\n", 1},
    };
    int i = 0;
    for (const LoadCase& c : cases) {
        prompter.boxes.clear();
        // The number is read here and advanced in the next statement, so in0.log goes with
        // out0.log.
        const std::string out = Path("out" + std::to_string(i) + ".log");
        Load(WriteFile("in" + std::to_string(i++) + ".log", c.file));
        EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded}) << c.what;
        // Compared as hex, so that NULs and invalid bytes can be read in a failure message.
        EXPECT_EQ(Hex(Lines().Text()), Hex(c.text)) << c.what;
        EXPECT_EQ(Lines().Count(), c.lines) << c.what;
        EXPECT_EQ(form->Memo1->Encoding(), c.encoding) << c.what;
        EXPECT_EQ(form->Label9->Caption(), std::to_string(c.lines)) << c.what;
        // A load sets the bar's maximum to the line count and its position to 0; the empty file
        // therefore gives a maximum of 0.
        EXPECT_EQ(form->ProgressBar1->Max(), static_cast<int>(c.lines)) << c.what;
        EXPECT_EQ(form->ProgressBar1->Position(), 0) << c.what;
        // The box this save shows stays in the record until the next case clears it, which is why
        // the boxes are compared before this point.
        Save(out);
        EXPECT_EQ(Hex(ReadAll(out)), Hex(c.text)) << c.what;
    }
}

// An empty file sets the bar's maximum to 0: it must look like an empty bar,
// not Qt's busy indicator, which moves until another file is loaded.
TEST_F(ListCommandsTest, AnEmptyFileLeavesTheBarEmptyAndStill) {
    // The image is taken while the maximum is 0, then the same bar is set to 0 of 100, an ordinary
    // empty bar, and both renderings must match pixel for pixel.
    Load(WriteFile("empty.log", ""));
    ASSERT_EQ(form->ProgressBar1->Max(), 0);
    const QImage loaded = form->ProgressBar1->grab().toImage();
    form->ProgressBar1->SetMax(100);
    form->ProgressBar1->SetPosition(0);
    EXPECT_TRUE(loaded == form->ProgressBar1->grab().toImage()) << "the bar does not look like an empty one";
}

// The bar's change signal serves as a probe into the running batch: at each change it notes the
// position, whether the list is frozen and how deep the update bracket is. The 12 initial lines
// must give positions 0 to 11 in order.
TEST_F(ListCommandsTest, TheBatchConvertsTheInitialLinesWithTheBarMovingOnEachLine) {
    ASSERT_EQ(Lines().Text(), kInitialText);
    // Qt emits valueChanged just when the value differs from the last one, so a bar already at 0
    // would leave the first line without a step.
    form->ProgressBar1->SetPosition(50);  // so that position 0 shows as a change too
    struct Step {
        int position;
        bool frozen;
        int bracket;
    };
    std::vector<Step> steps;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&](int value) {
        // Disabled updates mean that the list does not repaint while its lines change. An update
        // count of 1 means that one bracket is open and none is nested in it.
        steps.push_back({value, !form->Memo1->updatesEnabled(), Lines().UpdateCount()});
    });
    Click(form->Button3);
    EXPECT_EQ(Lines().Text(), kConvertedText);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    // This has to stop the test on a mismatch, since the loop below indexes the first 12 steps.
    ASSERT_EQ(steps.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(steps[i].position, i);
        EXPECT_TRUE(steps[i].frozen) << "line " << i;
        EXPECT_EQ(steps[i].bracket, 1) << "line " << i;
    }
    // The bracket must be closed and painting back on after the batch, or the list would stay
    // frozen on the screen.
    EXPECT_EQ(Lines().UpdateCount(), 0);
    EXPECT_TRUE(form->Memo1->updatesEnabled());
    // The batch moves the position but leaves the maximum and the label alone: both still show
    // their starting 100, although the list has 12 lines.
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->Label9->Caption(), "100");

    // A second run finds no head to convert.
    Click(form->Button3);
    EXPECT_EQ(Lines().Text(), kConvertedText);
    EXPECT_EQ(prompter.boxes, (std::vector<Box>{kConverted, kConverted}));
}

// The bar's end state for a list of a given length. A load sets the maximum to the line count,
// while text put straight into the list keeps the starting maximum of 100.
struct BarCase {
    const char* what;
    bool loaded;  // loaded from a file, or typed into the list
    int lines;
    int max;
    // What the widget's value() reports, which stops at the maximum, whereas Position() keeps the
    // number it was given. With 500 typed lines the position ends at 499 and the value at 100.
    int shown;
};

// The position is the zero-based index of the line in work, so it ends at the count less one: 499
// for 500 lines, 14 for 15.
TEST_F(ListCommandsTest, TheBarEndsOneShortOfTheLineCount) {
    const BarCase cases[] = {
        {"a loaded file of 500 lines", true, 500, 500, 499},
        {"15 typed lines under the starting maximum", false, 15, 100, 14},
        {"500 typed lines fill the bar from line 100 on", false, 500, 100, 100},
    };
    for (const BarCase& c : cases) {
        // A new form for each case brings the maximum back to 100. Without it the 500 set by the
        // loaded file would carry over into the typed cases.
        form = std::make_unique<TForm1>();
        form->show();
        std::string text;
        for (int i = 0; i < c.lines; ++i) text += std::to_string(1266822000 + i) + " line\r\n";
        if (c.loaded) {
            Load(WriteFile("bar.log", text));
        } else {
            // Setting the text directly bypasses the load, so neither the bar's maximum nor the
            // label follows the new line count.
            Lines().SetText(text);
        }
        Click(form->Button3);
        EXPECT_EQ(form->ProgressBar1->Max(), c.max) << c.what;
        EXPECT_EQ(form->ProgressBar1->Position(), c.lines - 1) << c.what;
        EXPECT_EQ(form->ProgressBar1->value(), c.shown) << c.what;
        EXPECT_EQ(Lines().Count(), static_cast<std::size_t>(c.lines)) << c.what;
        // The first head is 1266822000, which is 07:00:00 UTC on that day; the list shows it eight
        // hours ahead, as 15:00:00.
        EXPECT_EQ(Lines().Line(0), "2010-02-22 15:00:00 line") << c.what;
    }
}

// Heads from 2147483648 (2 to the power 31) on must convert, so the seconds cannot be held in a
// signed 32-bit number. The head is the first ten characters: of "-2147483648" the part
// "-214748364" becomes 1963-03-13 19:40:36 and the last "8" stays behind it, giving "19:40:368". A
// byte-order mark before the digits keeps that line from converting. The mark is a literal of its
// own so that its hex escape does not take in the digits.
TEST_F(ListCommandsTest, HexadecimalHeadsPassThroughAndLateHeadsConvert) {
    Lines().SetText(
        "x1f\r\n$FF\r\n 0x1f20|a\r\nXface\r\n$7FFF|abc\r\n2147483648|a\r\n9999999999\r\n-2147483648\r\n"
        "\xEF\xBB\xBF"
        "1234567890\r\n");
    Click(form->Button3);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    EXPECT_EQ(Lines().Text(),
              "x1f\r\n$FF\r\n 0x1f20|a\r\nXface\r\n$7FFF|abc\r\n2038-01-19 11:14:08|a\r\n2286-11-21 01:46:39\r\n"
              "1963-03-13 19:40:368\r\n\xEF\xBB\xBF"
              "1234567890\r\n");
    // Nine lines, so the last index is 8: lines that pass through unconverted move the bar as
    // well.
    EXPECT_EQ(form->ProgressBar1->Position(), 8);
}

// The bar starts at 7 so that a reset to 0 would be noticed. A cancelled dialog must show no box,
// create no file and leave both dialogs without a remembered name.
TEST_F(ListCommandsTest, CancellingEitherDialogChangesNothing) {
    form->ProgressBar1->SetPosition(7);
    Click(form->Button4);  // no answer queued: cancel
    Click(form->Button5);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Lines().Text(), kInitialText);
    EXPECT_EQ(form->Label9->Caption(), "100");
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->ProgressBar1->Position(), 7);
    EXPECT_TRUE(FolderEntries().empty());
    EXPECT_EQ(form->OpenDialog1->FileName(), "");
    EXPECT_EQ(form->SaveDialog1->FileName(), "");
}

// Each button is pressed twice, answered first and cancelled second. The first request shows the
// dialog's own settings, the second the name kept from the answer before it.
TEST_F(ListCommandsTest, TheDialogsAskWithTheirSettingsAndOfferTheLastName) {
    const std::string in = WriteFile("in.log", "a\r\n");
    Load(in);
    Click(form->Button4);  // cancelled
    Save(Path("out"));
    Click(form->Button5);  // cancelled
    // Both counts must hold before the requests are indexed. A cancelled dialog is recorded as a
    // request too, hence two of each.
    ASSERT_EQ(prompter.openRequests.size(), 2u);
    ASSERT_EQ(prompter.saveRequests.size(), 2u);
    // The declared "c:\" is the root of the one file system here.
    EXPECT_EQ(form->OpenDialog1->InitialDir(), "c:\\");
    EXPECT_EQ(prompter.openRequests[0].InitialDir, "/");
    EXPECT_EQ(prompter.openRequests[0].FileName, "");
    EXPECT_EQ(prompter.openRequests[0].DefaultExt, "");
    EXPECT_EQ(prompter.openRequests[1].FileName, in);
    EXPECT_EQ(prompter.saveRequests[0].InitialDir, "");
    EXPECT_EQ(prompter.saveRequests[0].DefaultExt, ".log");
    // The name comes back as it was answered: the default extension is passed on to the dialog,
    // but no ".log" is added to "out" here.
    EXPECT_EQ(prompter.saveRequests[1].FileName, Path("out"));
}

// A text to save and the state of its target beforehand. What the target must hold afterwards is
// the text itself, byte for byte.
struct SaveCase {
    const char* what;
    std::string text;
    bool existing;  // a file of other bytes is there already
};

// Covers bytes that a text-minded writer could alter, such as a NUL, invalid UTF-8 and a missing
// final break, as well as targets that already exist. The closing folder check also catches a
// temporary file left behind by a save.
TEST_F(ListCommandsTest, SavingWritesTheListByteForByteAndReplacesAnExistingFile) {
    const SaveCase cases[] = {
        {"no final break, NUL and invalid UTF-8", "a\0b\r\n\xFF\xFE tail"s, false},
        {"converted lines", "2009-02-14 07:31:30|a\r\n", false},
        {"over an existing file", "new\r\n", true},
        {"an empty list over an existing file", "", true},
    };
    int i = 0;
    for (const SaveCase& c : cases) {
        prompter.boxes.clear();
        const std::string target = Path("saved" + std::to_string(i++) + ".log");
        if (c.existing) {
            // The old content has 26 bytes and "new\r\n" has 5, so a save that overwrote without
            // shortening the file would leave a tail of old bytes.
            WriteFile(std::filesystem::path(target).filename(), "older and longer content\r\n");
            // The mode is set explicitly, so that the umask of the test run has no say in it, and
            // the save has to keep it.
            ASSERT_EQ(chmod(target.c_str(), 0640), 0);
        }
        Lines().SetText(c.text);
        Save(target);
        EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved}) << c.what;
        EXPECT_EQ(Hex(ReadAll(target)), Hex(c.text)) << c.what;
        if (c.existing) {
            struct stat st {};
            ASSERT_EQ(stat(target.c_str(), &st), 0);
            // The mask drops the file type and keeps the permission bits together with
            // set-user-ID, set-group-ID and sticky.
            EXPECT_EQ(st.st_mode & 07777, 0640u) << c.what;
        }
    }
    // Nothing but the targets is left in the folder.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"saved0.log", "saved1.log", "saved2.log", "saved3.log"}));
}

// Clearing empties the list without a box but does not touch the label or the bar, which keep the
// 2 of the loaded file. Saving the empty list must still succeed.
TEST_F(ListCommandsTest, ClearingEmptiesTheListAndSavesAsAnEmptyFile) {
    Load(WriteFile("in.log", "a\r\nb\r\n"));
    prompter.boxes.clear();
    Click(form->Button6);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(Lines().Count(), 0u);
    EXPECT_EQ(form->Label9->Caption(), "2");
    EXPECT_EQ(form->ProgressBar1->Max(), 2);
    Save(Path("empty.log"));
    EXPECT_EQ(ReadAll(Path("empty.log")), "");
}

// A load that fails must leave the list, the label and the bar's maximum at their starting values.
// The box gives the message first and the system's reason below it.
TEST_F(ListCommandsTest, AFileThatCannotBeOpenedChangesNothing) {
    const std::string missing = Path("missing.log");
    Load(missing);
    EXPECT_EQ(prompter.boxes,
              std::vector<Box>{ErrorBox("Cannot open file " + missing + ".\n\nNo such file or directory.")});
    EXPECT_EQ(Lines().Text(), kInitialText);
    EXPECT_EQ(form->Label9->Caption(), "100");
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    // A failed load must not leave an update bracket open, or the list would stop showing later
    // changes.
    EXPECT_EQ(Lines().UpdateCount(), 0);
    // The name stays offered, so that the user can correct it.
    EXPECT_EQ(form->OpenDialog1->FileName(), missing);
}

// A file named on the command line loads once the loop runs, as start-up
// posts it: the same list, label, bar and boxes as through the dialog.
TEST_F(ListCommandsTest, AFileNamedAtStartLoadsAsTheButtonLoadsIt) {
    const std::string good = WriteFile("start.log", "1234567890 a\nb\n");
    const std::string missing = Path("missing.log");
    // The expected outcome of one name: the boxes shown, then the list and the label. For the
    // missing file both stay as at start-up.
    struct Case {
        std::string file;
        std::vector<Box> boxes;
        std::string text;
        std::string label;
    };
    const Case cases[] = {
        {good, {kLoaded}, "1234567890 a\r\nb\r\n", "2"},
        {missing, {ErrorBox("Cannot open file " + missing + ".\n\nNo such file or directory.")}, kInitialText, "100"},
    };
    for (const auto& c : cases) {
        // The new form is built before the old one is destroyed, so two exist for a moment.
        form = std::make_unique<TForm1>();
        form->show();
        prompter.boxes.clear();
        // The form is the timer's context, so the call is dropped if the form goes first. The
        // lambda holds its own copy of the name.
        QTimer::singleShot(0, form.get(), [this, file = c.file] { form->LoadFile(file); });
        // The macro runs the event loop until the counts match, which lets the timer fire. Both
        // cases expect one box and the record was just cleared, so the wait cannot end before the
        // load has answered.
        QTRY_COMPARE(prompter.boxes.size(), c.boxes.size());
        EXPECT_EQ(prompter.boxes, c.boxes) << c.file;
        EXPECT_EQ(Lines().Text(), c.text) << c.file;
        EXPECT_EQ(form->Label9->Caption(), c.label) << c.file;
        EXPECT_TRUE(form->isVisible()) << c.file;
    }
}

// A file dropped on the list loads as the button loads it; of several, the
// first local one. An address of no local file loads nothing: it goes in
// as text, at the drop point, as a browser's dropped link does elsewhere.
TEST_F(ListCommandsTest, AFileDroppedOnTheListLoadsAsTheButtonLoadsIt) {
    const std::string good = WriteFile("dropped.log", "1234567890 a\nb\n");
    const std::string other = WriteFile("other.log", "other\n");
    const std::string missing = Path("missing.log");
    const QUrl web(QStringLiteral("https://example.org/a.log"));
    // Builds a file URL from a plain path; this is what tells a local file from the web address in
    // the same list.
    const auto local = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
    // What is dropped and what must follow. An empty list of boxes means that no load was even
    // tried.
    struct Case {
        const char* what;
        QList<QUrl> urls;
        std::vector<Box> boxes;
        std::string text;
        std::string label;
    };
    const Case cases[] = {
        {"a file", {local(good)}, {kLoaded}, "1234567890 a\r\nb\r\n", "2"},
        {"several: the first", {web, local(good), local(other)}, {kLoaded}, "1234567890 a\r\nb\r\n", "2"},
        {"a missing file",
         {local(missing)},
         {ErrorBox("Cannot open file " + missing + ".\n\nNo such file or directory.")},
         kInitialText,
         "100"},
        {"no local file", {web}, {}, "https://example.org/a.log" + kInitialText, "100"},
    };
    for (const auto& c : cases) {
        form = std::make_unique<TForm1>();
        form->show();
        prompter.boxes.clear();
        // The mime data lives on the stack and must outlast both events, which just point to it.
        QMimeData mime;
        mime.setUrls(c.urls);
        const QPoint point(1, 1);  // the list's start
        // Qt's order for a drag is kept: the enter event comes first, then the drop. Both go to
        // the viewport, the widget inside a scroll area that receives them.
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Memo1->viewport(), &enter);
        QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Memo1->viewport(), &drop);
        EXPECT_EQ(prompter.boxes, c.boxes) << c.what;
        EXPECT_EQ(Lines().Text(), c.text) << c.what;
        EXPECT_EQ(form->Label9->Caption(), c.label) << c.what;
        // A load sets the label and the bar's maximum to the same line count, and both start at
        // 100, so the label's text serves as the expected maximum in each case.
        EXPECT_EQ(form->ProgressBar1->Max(), std::stoi(c.label)) << c.what;
    }
}

// Closing never loses a changed list without a question; a list as it was
// loaded, saved or cleared closes at once.
TEST_F(ListCommandsTest, ClosingAChangedListAsksWhetherToSaveIt) {
    // The title tells the two uses of the question apart: "Close" here, "Load File" when a load
    // would replace the list.
    const Box question{"The list has changed. Save it?", "Close", toolkit::MB_YESNOCANCEL | toolkit::MB_ICONQUESTION};
    const std::string log = WriteFile("in.log", "1234567890 a\r\n");
    // One way to reach a state of the list, the answers queued for the question and the save
    // dialog, and whether the window closes. In the dialog answers nullopt stands for cancelling.
    struct Case {
        const char* what;
        std::function<void()> before;
        std::vector<int> answers;
        std::vector<std::optional<std::string>> dialog;
        bool closes;
        std::vector<Box> boxes;
    };
    // The actions are stored and run later, so they act on the form that exists at that time, not
    // on the one present when the table is built. A save made from the closing question shows no
    // "saved" box, unlike one made with the button: compare the boxes of "converted: save" with
    // those of "converted, then saved".
    const Case cases[] = {
        {"the start-up text", [] {}, {}, {}, true, {}},
        {"a loaded file", [&] { Load(log); }, {}, {}, true, {kLoaded}},
        {"a cleared list", [&] { Click(form->Button6); }, {}, {}, true, {}},
        {"converted, then saved",
         [&] {
             Click(form->Button3);
             Save(Path("saved.log"));
         },
         {},
         {},
         true,
         {kConverted, kSaved}},
        {"converted: cancel", [&] { Click(form->Button3); }, {toolkit::IDCANCEL}, {}, false, {kConverted, question}},
        {"converted: don't save", [&] { Click(form->Button3); }, {toolkit::IDNO}, {}, true, {kConverted, question}},
        {"converted: save",
         [&] { Click(form->Button3); },
         {toolkit::IDYES},
         {Path("on-close.log")},
         true,
         {kConverted, question}},
        {"converted: save, then the dialog cancelled",
         [&] { Click(form->Button3); },
         {toolkit::IDYES},
         {std::nullopt},
         false,
         {kConverted, question}},
        {"typed into", [&] { QTest::keyClicks(form->Memo1, "x"); }, {toolkit::IDNO}, {}, true, {question}},
        {"loaded, then converted",
         [&] {
             Load(log);
             Click(form->Button3);
         },
         {toolkit::IDCANCEL},
         {},
         false,
         {kLoaded, kConverted, question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TForm1>();
        form->show();
        // The typed case needs the keyboard focus in the list.
        form->Memo1->setFocus();
        c.before();
        // Assigning replaces the queues, so an answer that one case left unused cannot reach the
        // next.
        prompter.boxAnswers.assign(c.answers.begin(), c.answers.end());
        prompter.dialogAnswers.assign(c.dialog.begin(), c.dialog.end());
        // close() returns false when the window refuses to close, as it must after a cancelled
        // question or a cancelled save dialog.
        EXPECT_EQ(form->close(), c.closes);
        EXPECT_EQ(prompter.boxes, c.boxes);
        prompter.boxes.clear();
    }
    // Checked after the loop, because two of the cases write these files. Both must hold the
    // converted text, whether it was saved by the button or on the way out.
    EXPECT_EQ(ReadAll(Path("on-close.log")), kConvertedText);
    EXPECT_EQ(ReadAll(Path("saved.log")), kConvertedText);
}

// A load over a changed list asks as closing does: cancel keeps the list,
// save saves it first (a save that fails or is cancelled keeps it), don't
// save loads. The button, a file dropped on the list and a file handed to the
// running window all ask.
TEST_F(ListCommandsTest, LoadingOverAChangedListAsksWhetherToSaveItFirst) {
    const Box question{"The list has changed. Save it?", "Load File",
                       toolkit::MB_YESNOCANCEL | toolkit::MB_ICONQUESTION};
    const std::string loaded = "1234567890 a\r\n";
    const std::string log = WriteFile("in.log", loaded);
    // The caret of a new form stands at the start, so the typed "x" lands in front of the first
    // line.
    const std::string typed = "x" + kInitialText;
    // The folder of this name is not created, so a save to it must fail, and the list must then
    // survive the load.
    const std::string missingFolder = Path("missing/out.log");
    // The button needs a queued name for the open dialog ahead of any save name. The drop and the
    // direct call bring their file with them and leave the dialog queue empty.
    const auto byButton = [&] { Click(form->Button4); };
    const auto byDrop = [&] {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(log))});
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Memo1->viewport(), &enter);
        QDropEvent drop(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Memo1->viewport(), &drop);
    };
    const auto byName = [&] { form->LoadFile(log); };
    // One way of loading with the answers it meets, then the text that must be in the list:
    // "typed" where the load was given up, "loaded" where it went through.
    struct Case {
        const char* what;
        std::function<void()> load;
        std::vector<int> answers;
        std::vector<std::optional<std::string>> dialogs;  // the open dialog's (for the button), then the save dialog's
        std::string text;
        std::vector<Box> boxes;
    };
    const Case cases[] = {
        {"cancel", byButton, {toolkit::IDCANCEL}, {log}, typed, {question}},
        {"don't save", byButton, {toolkit::IDNO}, {log}, loaded, {question, kLoaded}},
        {"save", byButton, {toolkit::IDYES}, {log, Path("kept.log")}, loaded, {question, kLoaded}},
        {"save, then the dialog cancelled", byButton, {toolkit::IDYES}, {log, std::nullopt}, typed, {question}},
        {"save, and the save fails",
         byButton,
         {toolkit::IDYES},
         {log, missingFolder},
         typed,
         {question, ErrorBox("Cannot create file " + missingFolder + ".\n\nThe folder does not exist.")}},
        {"a dropped file: cancel", byDrop, {toolkit::IDCANCEL}, {}, typed, {question}},
        {"a dropped file: don't save", byDrop, {toolkit::IDNO}, {}, loaded, {question, kLoaded}},
        {"a file handed to the window: cancel", byName, {toolkit::IDCANCEL}, {}, typed, {question}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        form = std::make_unique<TForm1>();
        form->show();
        form->Memo1->setFocus();
        // One keystroke is enough to make the list count as changed. The record is cleared and the
        // answers are queued after it, so that just the load is measured.
        QTest::keyClicks(form->Memo1, "x");
        prompter.boxes.clear();
        prompter.boxAnswers.assign(c.answers.begin(), c.answers.end());
        prompter.dialogAnswers.assign(c.dialogs.begin(), c.dialogs.end());
        c.load();
        EXPECT_EQ(prompter.boxes, c.boxes);
        EXPECT_EQ(Hex(Lines().Text()), Hex(c.text));
        // The label follows loads alone: the loaded file has one line, while a list that was typed
        // into and kept still shows the starting 100.
        EXPECT_EQ(form->Label9->Caption(), c.text == loaded ? "1" : "100");
        // The captions of the three buttons are passed along with the question, so they can be
        // checked in each case, whatever the answer was.
        EXPECT_EQ(prompter.questionAnswers.yes, "Save");
        EXPECT_EQ(prompter.questionAnswers.no, "Don't Save");
        EXPECT_EQ(prompter.questionAnswers.cancel, "Cancel");
    }
    // The file holds the typed text, not the loaded one, which proves that the save ran before the
    // load replaced the list.
    EXPECT_EQ(ReadAll(Path("kept.log")), typed);
}

// "Changed" follows the undo history: a list taken back to what was loaded
// or saved is unchanged, and neither a load nor closing asks.
TEST_F(ListCommandsTest, AListUndoneBackToItsLoadedOrSavedTextIsUnchanged) {
    const std::string log = WriteFile("in.log", "1234567890 a\r\n");
    // Returns an action instead of typing at once, so that it can stand in the table of steps;
    // within a larger action it is called on the spot.
    const auto type = [&](const char* text) { return [this, text] { QTest::keyClicks(form->Memo1, text); }; };
    const auto undo = [&] { QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [&] { QTest::keyClick(form->Memo1, Qt::Key_Y, Qt::ControlModifier); };
    // Moving the caret ends the current run of typing, so what is typed next becomes an undo step
    // of its own.
    const auto move = [&] { QTest::keyClick(form->Memo1, Qt::Key_Home); };
    struct Step {
        const char* what;
        std::function<void()> act;
        bool changed;
    };
    // The steps run on one form and build on each other, so their order matters. Typing "e"
    // straight after the save joins the same undo step as "cd": one undo goes back past the save
    // and one redo brings "cde" at once, neither of them the saved text. Clearing makes the empty
    // list the unchanged state, so undoing it counts as a change although that text had been
    // saved, and redoing it does not.
    const Step steps[] = {
        {"loaded", [&] { Load(log); }, false},
        {"typed", type("ab"), true},
        {"typed undone", undo, false},
        {"typed redone", redo, true},
        {"undone again", undo, false},
        {"converted", [&] { Click(form->Button3); }, true},
        {"conversion undone", undo, false},
        {"typed and saved",
         [&] {
             type("cd")();
             Save(Path("saved.log"));
         },
         false},
        {"typed on at the same place", type("e"), true},
        {"that undone: before the save", undo, true},
        {"redone: the saved text no longer exists as a state", redo, true},
        {"typed after a move, then undone",
         [&] {
             // The move makes "f" a step of its own, so the undo returns to "cde". That text was
             // never saved, so the list still counts as changed.
             move();
             type("f")();
             undo();
         },
         true},
        {"saved again", [&] { Save(Path("saved.log")); }, false},
        {"typed, then undone",
         [&] {
             type("g")();
             undo();
         },
         false},
        {"cleared", [&] { Click(form->Button6); }, false},
        {"clear undone", undo, true},
        {"clear redone", redo, false},
    };
    form->Memo1->setFocus();
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(Lines().Changed(), step.changed) << step.what;
    }
    // Back at the loaded text: a new load asks nothing, and closing neither.
    Load(log);
    type("z")();
    undo();
    prompter.boxes.clear();
    Load(log);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_TRUE(form->close());
    // The record was not cleared after the load, so the same single box shows that closing asked
    // nothing.
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
}

TEST_F(ListCommandsTest, AFileAboveTheCapacityChangesNothing) {
    // A sparse file past what the list once took whole: now read as needed,
    // it loads (one line of NUL bytes).
    const std::string huge = Path("huge.log");
    const int fd = open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // Extends the file without writing data: 268,435,457 bytes that read as NUL and take up next
    // to no disk space.
    ASSERT_EQ(ftruncate(fd, (off_t{256} << 20) + 1), 0);
    close(fd);
    Load(huge);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_EQ(form->Label9->Caption(), "1");
    EXPECT_EQ(Lines().Line(0).size(), (std::size_t{256} << 20) + 1);
    // From here to the change of capacity the start-up state is put back by hand, since the load
    // above set the label and the bar's maximum to 1. Marking the list unchanged keeps the loads
    // below from asking whether to save it.
    Click(form->Button6);
    prompter.boxes.clear();
    form->Label9->SetCaption("100");
    form->ProgressBar1->SetMax(100);
    Lines().SetText(kInitialText);
    Lines().MarkUnchanged();
    // Within the capacity on disk, above it once its lone LFs are CR LF. The
    // message is the same in every language; the hint below it, to convert
    // that file with tavrolin-cli, is in the user's.
    Lines().SetCapacity(12);
    const std::string lf = WriteFile("lf.log", "a\nb\nc\nd\ne\nf\n");
    const std::string quoted = WriteFile("it's.log", "a\nb\nc\nd\ne\nf\n");
    // The name as a shell needs it in the suggested command: wrapped in single quotes, with the
    // apostrophe written as '\''. The sentence before the command shows the plain name, and a name
    // that needs no quoting stays bare in both places.
    const std::string quotedWord = "'" + Path("it'\\''s.log") + "'";
    const struct {
        const char* locale;
        std::string file;
        std::string box;
    } cases[] = {
        {"en_US", lf,
         "Text exceeds memo capacity.\n\nThe list cannot hold the file " + lf +
             " (12 bytes). tavrolin-cli converts files of any size: tavrolin-cli -o OUTPUT " + lf},
        {"zh_CN", lf,
         "Text exceeds memo capacity.\n\n列表容纳不下文件 " + lf +
             "（12 字节）。tavrolin-cli 可以转换任意大小的文件：tavrolin-cli -o 输出文件 " + lf},
        {"en_US", quoted,
         "Text exceeds memo capacity.\n\nThe list cannot hold the file " + quoted +
             " (12 bytes). tavrolin-cli converts files of any size: tavrolin-cli -o OUTPUT " + quotedWord},
    };
    // The language belongs to the whole application, so it is set back when the test ends, also
    // when an assertion leaves it early.
    struct Restore {
        ~Restore() { Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    for (const auto& c : cases) {
        // Set before the load, because the hint is worded while the load fails.
        Application->SetLanguage(QLocale(QString::fromLatin1(c.locale)));
        prompter.boxes.clear();
        Load(c.file);
        EXPECT_EQ(prompter.boxes, (std::vector<Box>{ErrorBox(c.box)})) << c.locale;
        EXPECT_EQ(Lines().Text(), kInitialText);
        EXPECT_EQ(form->Label9->Caption(), "100");
        EXPECT_EQ(form->ProgressBar1->Max(), 100);
        EXPECT_EQ(Lines().UpdateCount(), 0);
    }
}

// A timestamp of 10 digits becomes 19 characters, so the two converted lines need 18 more bytes
// where 10 are free. The batch must then give up as a whole: no line stays converted, the bracket
// is closed and painting is back on.
TEST_F(ListCommandsTest, ABatchResultAboveTheCapacityLeavesTheListAndClosesTheBracket) {
    Lines().SetCapacity(kInitialText.size() + 10);  // two converted lines grow by 9 bytes each
    Click(form->Button3);
    // A list typed or pasted, not loaded: tavrolin-cli for a file or a pipe.
    EXPECT_EQ(prompter.boxes,
              std::vector<Box>{ErrorBox("Text exceeds memo capacity.\n\ntavrolin-cli converts text of "
                                        "any size, from a file or a pipe: tavrolin-cli -o OUTPUT FILE")});
    EXPECT_EQ(Lines().Text(), kInitialText);
    // The bar is not put back: it stays at index 11, the last of the 12 lines, so the batch had
    // gone through the whole list when the result was refused.
    EXPECT_EQ(form->ProgressBar1->Position(), 11);
    EXPECT_EQ(Lines().UpdateCount(), 0);
    EXPECT_TRUE(form->Memo1->updatesEnabled());
    // The list still takes changes, and a later batch completes.
    Lines().SetCapacity(toolkit::MemoCapacityBytes);
    prompter.boxes.clear();
    Click(form->Button3);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    EXPECT_EQ(Lines().Text(), kConvertedText);
}

// A target that cannot be created and the reason expected for it; the message above the reason is
// the same apart from the name.
struct CreateFailure {
    const char* what;
    std::string target;
    std::string reason;  // below the message
};

TEST_F(ListCommandsTest, AFileThatCannotBeCreatedIsNotWritten) {
    std::filesystem::create_directory(Path("folder"));
    // Building this table also creates the file "plain", so the folder holds "folder" and "plain"
    // from the first case on.
    const CreateFailure cases[] = {
        {"a missing folder", Path("no-such-folder/out.log"), "The folder does not exist."},
        {"a folder as the target", Path("folder"), "The name is that of a folder."},
        {"a file as a folder", WriteFile("plain", "x") + "/out.log", "A part of the name is not a folder."},
    };
    for (const CreateFailure& c : cases) {
        prompter.boxes.clear();
        Save(c.target);
        EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Cannot create file " + c.target + ".\n\n" + c.reason)})
            << c.what;
        // A refused save must leave no temporary file, neither beside the target nor, as the next
        // check shows, inside the folder that was named as the target.
        EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"folder", "plain"})) << c.what;
        EXPECT_TRUE(std::filesystem::is_empty(Path("folder"))) << c.what;
    }
    EXPECT_EQ(Lines().Text(), kInitialText);
}

// The save follows the target's kind: nodes stay what they are, a FIFO nobody
// reads is refused at once rather than freezing the window, a second name of
// the file keeps seeing it.
TEST_F(ListCommandsTest, SavingOntoANodeOrALinkedFileKeepsItWhatItIs) {
    // Opening a FIFO for writing normally blocks until a reader appears, so the refusal has to
    // come from an open that does not wait.
    const std::string fifo = Path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Save(fifo);
    EXPECT_EQ(prompter.boxes,
              std::vector<Box>{ErrorBox("Cannot create file " + fifo + ".\n\nNo program is reading the FIFO.")});
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    // Two names for one file. Putting a new file in place of linked.log would leave
    // second-name.log with "old", so the save has to write into the existing file.
    const std::string linked = WriteFile("linked.log", "old");
    std::filesystem::create_hard_link(linked, Path("second-name.log"));
    prompter.boxes.clear();
    Save(linked);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
    EXPECT_EQ(ReadAll(Path("second-name.log")), kInitialText);

    if (geteuid() != 0) return;  // a device node needs root
    const std::string null = Path("null");
    ASSERT_EQ(mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    prompter.boxes.clear();
    Save(null);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
    // The save must write to the device, not put a regular file in its place.
    EXPECT_TRUE(std::filesystem::is_character_file(null));
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"fifo", "linked.log", "null", "second-name.log"}));
}

// The write fails after the save has begun. The old content must survive whole, no partial file
// may stay in the folder, and the list keeps its text for another try.
TEST_F(ListCommandsTest, AWriteThatFailsPartWayLeavesTheOldFileWhole) {
    const std::string target = WriteFile("keep.log", "the user's old file\r\n");
    // The replacement applies to later writes in the process as well, so it is taken out right
    // after the save, before the checks.
    detail::SetWriteFunction(&testing::FullAfter<5>);  // then a full disk
    Save(target);
    detail::SetWriteFunction(nullptr);
    EXPECT_EQ(prompter.boxes, std::vector<Box>{ErrorBox("Stream write error.\n\nThe disk is full.")});
    EXPECT_EQ(ReadAll(target), "the user's old file\r\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"keep.log"});
    EXPECT_EQ(Lines().Text(), kInitialText);
}

TEST_F(ListCommandsTest, CtrlZTakesBackAClearAndABatch) {
    struct UndoCase {
        const char* what;
        // A pointer to the member, not to a button, because the table is built once while each
        // case makes a new form.
        TButton* TForm1::*button;
        std::string after;
    };
    // The first line does not begin with its number, so the batch leaves it alone; the second one
    // does and converts.
    const std::string typed = "typed 1234567890\r\n1266822000 kept\r\n";
    const UndoCase cases[] = {
        {"clear", &TForm1::Button6, ""},
        {"batch", &TForm1::Button3, "typed 1234567890\r\n2010-02-22 15:00:00 kept\r\n"},
    };
    for (const UndoCase& c : cases) {
        form = std::make_unique<TForm1>();
        form->show();
        Lines().SetText(typed);
        (form.get()->*c.button)->click();
        ASSERT_EQ(Lines().Text(), c.after) << c.what;
        // One undo must take back the whole clear or batch, not a line at a time. The line count
        // has to follow the text back to 2.
        QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Lines().Text(), typed) << c.what;
        EXPECT_EQ(Lines().Count(), 2u) << c.what;
        QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);  // and redo
        EXPECT_EQ(Lines().Text(), c.after) << c.what;
    }
}

// Undo goes back through every step since the load, in order, and redo
// (Ctrl+Y) forward again.
TEST_F(ListCommandsTest, UndoAndRedoGoThroughEveryStepSinceTheLoad) {
    const std::string loaded = "1234567890 a\r\n";
    Load(WriteFile("in.log", loaded));
    form->Memo1->setFocus();
    // The texts in the order they arise, beginning with the loaded one; undo then walks this list
    // backwards and redo forwards.
    std::vector<std::string> states{Lines().Text()};
    const auto step = [&](const std::function<void()>& action) {
        action();
        states.push_back(Lines().Text());
    };
    step([&] {
        // The loaded text ends with a break, so Ctrl+End puts the caret on the empty line after it
        // and the typing becomes the second line.
        QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form->Memo1, "1266822000 b");
    });
    step([&] { Click(form->Button3); });
    step([&] { Click(form->Button6); });
    step([&] { QTest::keyClicks(form->Memo1, "typed"); });
    // Fixes the five states before the walk, so that an undo error is not confused with a step
    // that did something else.
    ASSERT_EQ(states, (std::vector<std::string>{loaded, loaded + "1266822000 b",
                                                "2009-02-14 07:31:30 a\r\n2010-02-22 15:00:00 b\r\n", "", "typed"}));
    // Five states make four undos, to the indexes 3, 2, 1 and 0. The index is tested before it is
    // lowered, so the unsigned value is not used after passing 0.
    for (std::size_t i = states.size() - 1; i-- > 0;) {
        QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Lines().Text(), states[i]) << "undo to step " << i;
    }
    // An undo too many must change nothing, and it must not cost the redo steps that the next loop
    // needs.
    QTest::keyClick(form->Memo1, Qt::Key_Z, Qt::ControlModifier);  // nothing before the load
    EXPECT_EQ(Lines().Text(), loaded);
    for (std::size_t i = 1; i < states.size(); ++i) {
        QTest::keyClick(form->Memo1, Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(Lines().Text(), states[i]) << "redo to step " << i;
    }
}

}  // namespace
}  // namespace tavrolin::ui

namespace tavrolin::ui {
namespace {

using namespace fixtures;

// A long search takes the bar over while it runs and gives it back as it was.
TEST_F(ListCommandsTest, ALongSearchMovesTheBarAndGivesItBack) {
    // Eight slices without a match keep the search going after the key press returns, so that its
    // running state can be observed.
    Lines().SetText(std::string(8 * toolkit::TMemo::kFindSliceBytes, 'x'), toolkit::TEditHistory::Fresh);
    form->ProgressBar1->SetMax(100);
    // Neither value is one the search would leave by itself, so finding 40 of 100 afterwards means
    // that the bar was restored.
    form->ProgressBar1->SetPosition(40);
    QTest::keyClick(form->Memo1, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(form->Memo1->FindBar()->Needle(), "no such text");
    QTest::keyClick(form->Memo1->FindBar()->Needle(), Qt::Key_Return);
    ASSERT_TRUE(form->Memo1->Finding());
    // While it runs, the search sets its own maximum of 1000, whatever the length of the text.
    EXPECT_EQ(form->ProgressBar1->Max(), 1000);
    // Ends on either event, so a search that finished without moving the bar does not hold the
    // test for the full ten seconds; the next check tells which of the two it was.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->ProgressBar1->Position() > 0 || !form->Memo1->Finding(); }, 10000));
    EXPECT_TRUE(form->Memo1->Finding());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->Memo1->Finding(); }, 20000));
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->ProgressBar1->Position(), 40);
    EXPECT_TRUE(prompter.boxes.empty());
}

}  // namespace
}  // namespace tavrolin::ui

namespace tavrolin::ui {
namespace {

using namespace fixtures;

// A save goes a slice at a time: the window answers in between (a timer
// ticks), the bar shows how far and comes back; Escape cancels it, the target
// and the folder as they were and no box.
TEST_F(ListCommandsTest, ASaveLetsTheWindowAnswerAndEscapeCancelsIt) {
    // At least four slices of text, so that the event loop gets its turn while the save is still
    // under way.
    std::string text;
    while (text.size() < 4 * toolkit::FileSaver::kSliceBytes) text += "1266822000 a line of the list to save\r\n";
    Lines().SetText(text, toolkit::TEditHistory::Fresh);
    form->ProgressBar1->SetMax(100);
    form->ProgressBar1->SetPosition(40);
    const std::string target = WriteFile("target.log", "the old file\n");

    QTimer escape;
    escape.setSingleShot(true);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        // Posted rather than sent: it arrives through the event loop, as a real key press would,
        // and the queue takes ownership of the event.
        QCoreApplication::postEvent(form->Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // A zero timer fires when the event loop next runs, which is inside the save below, so the
    // Escape meets a save in progress.
    escape.start(0);
    Save(target);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(ReadAll(target), "the old file\n");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"target.log"});
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    EXPECT_EQ(form->ProgressBar1->Position(), 40);
    // A cancelled save must not mark the list as saved, or closing would drop the text without a
    // question.
    EXPECT_TRUE(Lines().Changed());

    int ticks = 0;
    // The bar is back at its old maximum by the time the save returns, so the larger one has to be
    // caught from a tick in between.
    int barMax = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        barMax = std::max(barMax, form->ProgressBar1->Max());
    });
    ticker.start(0);
    Save(target);
    ticker.stop();
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kSaved});
    EXPECT_GT(ticks, 0) << "the event loop ran while the list was saved";
    EXPECT_EQ(barMax, 1000);
    EXPECT_EQ(form->ProgressBar1->Max(), 100);
    // Compared as a plain truth value, so that a failure does not print the whole text twice.
    EXPECT_TRUE(ReadAll(target) == text);
    EXPECT_FALSE(Lines().Changed());
}


// A batch on the window's thread goes a slice at a time: the window answers
// in between (a timer ticks) and takes no edit of the list meanwhile; Escape
// ends it with the list, its history and the bar as they were, and no box.
TEST_F(ListCommandsTest, ABatchLetsTheWindowAnswerAndEscapeCancelsIt) {
    std::string text;
    std::string converted;
    // A million lines of 42 bytes, growing to 51 when converted: enough work for the Escape and
    // the ticks to arrive during the batch.
    for (int i = 0; i < 1000000; ++i) {
        text += "1266822000 a line of the list to convert\r\n";
        converted += "2010-02-22 15:00:00 a line of the list to convert\r\n";
    }
    Lines().SetText(text, toolkit::TEditHistory::Fresh);
    // Gives the check after the Escape its meaning: the list must still count as unchanged, with
    // nothing to undo.
    Lines().MarkUnchanged();
    Lines().SetStreamThreshold(text.size() + 1);  // converted in memory, on the window's thread
    form->ProgressBar1->SetMax(100);
    form->ProgressBar1->SetPosition(40);

    QTimer escape;
    escape.setSingleShot(true);
    QObject::connect(&escape, &QTimer::timeout, [&] {
        QCoreApplication::postEvent(form->Memo1, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    });
    // Fires once the batch lets the event loop run, so the Escape reaches a conversion that has
    // already begun.
    escape.start(0);
    Click(form->Button3);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_TRUE(Lines().Text() == text);
    EXPECT_FALSE(Lines().Changed());
    EXPECT_FALSE(form->Memo1->IsUndoAvailable());
    EXPECT_EQ(form->ProgressBar1->Position(), 40);

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Types into the list once, in the middle of the batch. The counter goes up before the
        // typing, so a tick that arrives meanwhile does not type again. Had the edit been taken,
        // the text compared below would differ.
        if (ticks++ == 0) QTest::keyClicks(form->Memo1, "typed");
    });
    ticker.start(0);
    Click(form->Button3);
    ticker.stop();
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kConverted});
    EXPECT_GT(ticks, 0) << "the event loop ran while the list was converted";
    EXPECT_TRUE(Lines().Text() == converted);
    // The index of the last of a million lines. The position goes past the bar's maximum of 100,
    // which the batch leaves as it was.
    EXPECT_EQ(form->ProgressBar1->Position(), 999999);
}

}  // namespace
}  // namespace tavrolin::ui
