// The memo as a user drives it: keys over multi-byte characters, line breaks
// and selections, and the places of characters on long lines while they are
// being edited.

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "crlf_lines.h"
#include "recording_prompter.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/clipboard.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Hex;

struct Press {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* typed = nullptr;  // typed text instead of a key
};

// Types UTF-8 text key by key; QTest knows keys for ASCII only, so other
// characters come as key events that carry just their text.
void Type(QWidget* widget, const char* utf8) {
    for (const QChar c : QString::fromUtf8(utf8)) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, char(c.unicode()));
        } else {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(widget, &press);
        }
    }
}

void Send(QWidget* widget, const Press& press) {
    if (press.typed != nullptr) {
        Type(widget, press.typed);
    } else {
        QTest::keyClick(widget, press.key, press.modifiers);
    }
}

struct KeyCase {
    const char* what;
    std::string text;
    std::size_t cursor;
    std::vector<Press> presses;
    std::string after;
    std::size_t cursorAfter;
};

TEST(TMemoKeys, EditAndMoveByWholeCharactersAndBreaks) {
    const Press backspace{Qt::Key_Backspace}, del{Qt::Key_Delete}, right{Qt::Key_Right}, down{Qt::Key_Down},
        home{Qt::Key_Home}, end{Qt::Key_End}, enter{Qt::Key_Return};
    const Press shiftRight{Qt::Key_Right, Qt::ShiftModifier};
    const KeyCase cases[] = {
        {"Backspace takes a whole UTF-8 character",
         "a\xE4\xB8\xAD"
         "b",
         4,
         {backspace},
         "ab",
         1},
        {"Backspace at a line's start takes its CR LF", "ab\r\ncd", 4, {backspace}, "abcd", 2},
        {"Delete before a break takes the CR LF", "ab\r\ncd", 2, {del}, "abcd", 2},
        {"a cut sequence goes byte by byte", "a\xE4\xB8x", 3, {backspace}, "a\xE4x", 2},
        {"Right steps over CR LF at once", "ab\r\ncd", 2, {right, {.typed = "X"}}, "ab\r\nXcd", 5},
        {"typing replaces the selection", "abcd", 1, {shiftRight, shiftRight, {.typed = "X"}}, "aXd", 2},
        {"Down keeps the column over a short line",
         "abcdef\r\nx\r\nabcdef",
         4,
         {down, down, {.typed = "|"}},
         "abcdef\r\nx\r\nabcd|ef",
         16},
        {"Home and End stay on the line",
         "abc\r\ndef",
         5,
         {home, {.typed = "<"}, end, {.typed = ">"}},
         "abc\r\n<def>",
         10},
        {"Enter breaks the line with CR LF", "ab", 1, {enter}, "a\r\nb", 3},
        {"Ctrl+A then Delete empties", "ab\r\ncd\r\n", 3, {{Qt::Key_A, Qt::ControlModifier}, del}, "", 0},
        {"typed text comes back in one undo", "x", 1, {{.typed = "abc"}, {Qt::Key_Z, Qt::ControlModifier}}, "x", 1},
        {"a typed CJK character",
         "ab",
         1,
         {{.typed = "\xE4\xB8\xAD"}},
         "a\xE4\xB8\xAD"
         "b",
         4},
        {"Ctrl+Y redoes",
         "x",
         1,
         {{.typed = "ab"}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Y, Qt::ControlModifier}},
         "xab",
         3},
        {"Ctrl+Shift+Z redoes",
         "x",
         1,
         {{.typed = "ab"}, {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier}},
         "xab",
         3},
    };
    for (const KeyCase& c : cases) {
        TMemo memo(nullptr);
        memo.resize(300, 200);
        memo.show();
        memo.Lines().SetText(c.text, TEditHistory::Fresh);
        memo.setFocus();
        memo.SetCursorPosition(c.cursor);
        for (const Press& press : c.presses) Send(&memo, press);
        EXPECT_EQ(Hex(memo.Lines().Text()), Hex(c.after)) << c.what;
        EXPECT_EQ(memo.CursorPosition(), c.cursorAfter) << c.what;
    }
}

// Other programs here take LF: a copy gives them LF, and pasting it back
// gives the list its CR LF again.
TEST(TMemoClipboard, CopiesWithLfAndPastesBackWithCrLf) {
    const std::string text = "1266822000 a\r\nb\xE4\xB8\xAD\r\n\r\nd";
    TMemo memo(nullptr);
    memo.resize(300, 200);
    memo.show();
    memo.Lines().SetText(text, TEditHistory::Fresh);
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "1266822000 a\nb\xE4\xB8\xAD\n\nd");
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Hex(memo.Lines().Text()), Hex(text + text));
}

// A copy keeps the pieces of the text, not its bytes: the clipboard must
// still give what was copied after the list changes, and what was pasted
// back must be those bytes.
TEST(TMemoClipboard, ACopyStaysWhatWasCopiedWhileTheListChanges) {
    const std::string text = "1266822000 a\r\nb\xE4\xB8\xAD\r\nc";
    TMemo memo(nullptr);
    memo.resize(300, 200);
    memo.show();
    memo.Lines().SetText(text, TEditHistory::Fresh);
    memo.setFocus();
    memo.SetCursorPosition(11);
    memo.SetCursorPosition(text.size() - 1, true);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    // Typed over the copied bytes, then everything replaced.
    memo.SetCursorPosition(12);
    Type(&memo, "xyz");
    memo.Lines().SetText("other", TEditHistory::Fresh);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "a\nb\xE4\xB8\xAD\n");
    QTest::keyClick(&memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Hex(memo.Lines().Text()), Hex("othera\r\nb\xE4\xB8\xAD\r\n"));
}

// A large copy is made text a stretch at a time: wherever the stretches are
// cut (characters, CR LF and stray bytes across every place), the text and
// its UTF-8 are those of the whole made text at once.
TEST(TMemoClipboard, ALargeCopyIsTheTextOfTheWholeSelection) {
    struct Case {
        const char* what;
        TextEncoding encoding;
        std::string unit;  // repeated past a few stretches, each time one byte further along
    } const cases[] = {
        {"UTF-8 characters and breaks", TextEncoding::Utf8, "\xE4\xB8\xAD\xF0\x9F\x98\x80 1266822000\r\n"},
        {"one long UTF-8 line", TextEncoding::Utf8, "\xE4\xB8\xAD\xF0\x9F\x98\x80"},
        {"stray bytes and NUL", TextEncoding::Utf8, std::string("\xE4\xB8\xFF\x80\0\r\n\xC3", 8)},
        {"GB18030 characters and breaks", TextEncoding::Gb18030, "\xD6\xD0\xCE\xC4\x81\x30\x81\x30\r\n"},
        {"one long GB18030 line", TextEncoding::Gb18030, "\xD6\xD0\xCE\xC4\x81\x30\x81\x30"},
        {"GB18030 with stray bytes", TextEncoding::Gb18030,
         std::string("\xD6\xD0"
                     "a\x81\x30\0\r\n\xFF\x81",
                     10)},
    };
    for (const Case& c : cases) {
        std::string bytes = "x";
        while (bytes.size() < (std::size_t{3} << 20) + 7) bytes += c.unit + (bytes.size() % 7 == 0 ? "y" : "");
        MemoText text;
        text.SetEncoding(c.encoding);
        text.Assign(bytes, false);
        const ClipboardBytes copy(text.Slice(1, bytes.size() - 2), c.encoding);
        const QString whole = BytesToQString(ToLf(std::string_view(bytes).substr(1, bytes.size() - 2)), c.encoding);
        EXPECT_TRUE(copy.text() == whole) << c.what;
        EXPECT_TRUE(copy.data(QStringLiteral("text/plain;charset=utf-8")) == whole.toUtf8()) << c.what;
        EXPECT_TRUE(copy.data(QStringLiteral("text/plain")) == whole.toUtf8()) << c.what;
    }
}

// A copy from a loaded file that another program then writes over is not
// offered as what was copied.
TEST(TMemoClipboard, ACopyOfAFileWrittenOverSinceIsNotOffered) {
    const tavrolin::testing::ScratchFolder folder("tavrolin-clipboard");
    const std::string path = folder.Path("log.log");
    std::string bytes;
    for (int i = 0; i < 50000; ++i) bytes += "1266822000 line " + std::to_string(i) + "\n";
    std::ofstream(path, std::ios::binary) << bytes;
    TMemo memo(nullptr);
    memo.Lines().LoadFromFile(path);
    memo.Lines().WaitLoaded({});
    memo.SelectAll();
    memo.Copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), bytes.substr(0, bytes.size() - 1) + "\n");
    {
        std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(0);
        file << "XXXXXXXXXX";
    }
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
}

// Control bytes show as framed names drawn by the memo, whatever fonts are
// installed: inside the frame there is ink (a font without the control
// pictures would draw an empty box).
TEST(TMemoPaint, ControlBytesAreDrawnAsNamedMarks) {
    TMemo memo(nullptr);
    memo.resize(300, 80);
    memo.show();
    const QColor background = memo.viewport()->palette().base().color();
    // Inked pixels of the first row strictly inside the bounding box of its ink.
    const auto inkInside = [&](const std::string& text) {
        memo.Lines().SetText(text, TEditHistory::Fresh);
        const QImage image = memo.viewport()->grab().toImage();
        const int rows = std::min(image.height(), 20);
        QRect ink;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != background) ink |= QRect(x, y, 1, 1);
        int inside = 0;
        for (int y = ink.top() + 2; y < ink.bottom() - 1; ++y)
            for (int x = ink.left() + 2; x < ink.right() - 1; ++x)
                inside += image.pixelColor(x, y) != background ? 1 : 0;
        return inside;
    };
    EXPECT_EQ(inkInside(""), 0) << "the empty row is blank";
    for (const std::string& text : {std::string(1, '\0'), std::string("\x1b"), std::string("\x7f")}) {
        EXPECT_GT(inkInside(text), 5) << Hex(text);
    }
}

// Dropped text goes in where it is dropped, with CR LF breaks, as one step
// that a single undo takes back; a drop of no text changes nothing.
TEST(TMemoDrop, DroppedTextIsInsertedAtTheDropPointAsOneStep) {
    struct DropCase {
        const char* what;
        QString dropped;
        std::string after;
    };
    const DropCase cases[] = {
        {"a word", QStringLiteral("XY"), "abXY\r\ncd"},
        {"lines, LF broken", QStringLiteral("X\nY\n"), "abX\r\nY\r\n\r\ncd"},
        {"CJK", QString::fromUtf8("\xE4\xB8\xAD"), "ab\xE4\xB8\xAD\r\ncd"},
        {"nothing", QString(), "ab\r\ncd"},
    };
    for (const DropCase& c : cases) {
        TMemo memo(nullptr);
        memo.resize(300, 200);
        memo.show();
        memo.Lines().SetText("ab\r\ncd", TEditHistory::Fresh);
        memo.SetCursorPosition(6);
        QMimeData mime;
        mime.setText(c.dropped);
        // Right of the first line's end: the drop lands at that end.
        const QPoint point(250, 3);
        QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), !c.dropped.isEmpty()) << c.what;
        QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(memo.viewport(), &drop);
        EXPECT_EQ(Hex(memo.Lines().Text()), Hex(c.after)) << c.what;
        memo.Undo();
        EXPECT_EQ(Hex(memo.Lines().Text()), Hex("ab\r\ncd")) << c.what;
    }
}

// A line long enough that its places are remembered every few kilobytes.
std::string LongLine(std::size_t size) {
    std::string line;
    while (line.size() < size) line += "1266822000 \xE4\xB8\xAD\t\xFFwide W ";
    return line;
}

// Edits anywhere on long lines keep every x the memo computes equal to the
// x of a memo that measured the same text afresh.
TEST(TMemoPlaces, EditsOnLongLinesKeepEveryPlaceRight) {
    TMemo memo(nullptr);
    memo.resize(400, 200);
    memo.show();
    memo.setFocus();
    memo.Lines().SetText("short\r\n" + LongLine(40000) + "\r\n" + LongLine(20000), TEditHistory::Fresh);
    TMemo fresh(nullptr);
    fresh.resize(400, 200);

    std::mt19937 random(20261215);
    const auto boundaryNear = [&](const TMemo& m) {
        std::size_t at = std::uniform_int_distribution<std::size_t>(0, m.Text().Size())(random);
        while (at < m.Text().Size() && m.Text().PreviousBoundary(m.Text().NextBoundary(at)) != at) ++at;
        return at;
    };
    const Press edits[] = {{.typed = "x\t\xE4\xB8\xAD"},     {Qt::Key_Backspace}, {Qt::Key_Delete},
                           {Qt::Key_Z, Qt::ControlModifier}, {Qt::Key_Return},    {.typed = "W"}};
    for (int step = 0; step < 300; ++step) {
        // Measure far along first, so that the places to keep or drop exist.
        memo.XOf(boundaryNear(memo));
        memo.SetCursorPosition(boundaryNear(memo));
        const Press& press = edits[std::uniform_int_distribution<std::size_t>(0, std::size(edits) - 1)(random)];
        Send(&memo, press);
        fresh.Lines().SetText(memo.Lines().Text(), TEditHistory::Fresh);
        for (int probe = 0; probe < 5; ++probe) {
            const std::size_t at = boundaryNear(memo);
            ASSERT_DOUBLE_EQ(memo.XOf(at), fresh.XOf(at)) << "step " << step << ", offset " << at;
        }
    }
}

// The horizontal range still reaches the end of a line after edits that
// join it to a long line, or type into one.
TEST(TMemoPlaces, TheEndOfAnEditedLongLineCanBeScrolledTo) {
    struct JoinCase {
        const char* what;
        std::size_t cursor;  // where the key is pressed, in "short\r\n" + long line
        Press press;
    };
    const std::string shortLine(3000, 'W');
    const std::string text = shortLine + "\r\n" + LongLine(100000);
    const JoinCase cases[] = {
        {"Delete at the end of the short line", shortLine.size(), {Qt::Key_Delete}},
        {"Backspace at the start of the long line", shortLine.size() + 2, {Qt::Key_Backspace}},
        {"typing at the start of the long line", shortLine.size() + 2, {.typed = "WWWW\tWWWW"}},
    };
    for (const JoinCase& c : cases) {
        TMemo memo(nullptr);
        memo.resize(400, 200);
        memo.show();
        memo.setFocus();
        memo.Lines().SetText(text, TEditHistory::Fresh);
        memo.SetCursorPosition(c.cursor);
        Send(&memo, c.press);
        QTest::keyClick(&memo, Qt::Key_End);
        const QRect cursor = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_TRUE(memo.viewport()->geometry().contains(cursor)) << c.what;
    }
}

// A click lands on the character boundary drawn nearest to it, far along a
// long line as at its start.
TEST(TMemoPlaces, AClickPutsTheCursorWhereItPoints) {
    TMemo memo(nullptr);
    memo.resize(400, 200);
    memo.show();
    const std::string line = LongLine(100000);
    memo.Lines().SetText("first\r\n" + line, TEditHistory::Fresh);
    for (const std::size_t target : {std::size_t{7 + 11}, std::size_t{7 + 50000}, std::size_t{7 + 99990}}) {
        std::size_t at = target;
        while (memo.Text().PreviousBoundary(memo.Text().NextBoundary(at)) != at) ++at;
        memo.SetCursorPosition(at);  // brings it into view
        const QRect place = memo.inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Two characters back: still in view, as the view scrolls only to show `at`.
        memo.SetCursorPosition(memo.Text().PreviousBoundary(memo.Text().PreviousBoundary(at)));
        const QPoint click = place.center() - memo.viewport()->pos();
        QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, click);
        EXPECT_EQ(memo.CursorPosition(), at) << "target " << target;
    }
}

bool OnBoundary(const MemoText& text, std::size_t at) {
    return at == 0 || (at <= text.Size() && text.NextBoundary(text.PreviousBoundary(at)) == at);
}

// Whatever the user presses or clicks, in any order: the cursor and the
// selection stay on character boundaries inside the text, its breaks stay
// CR LF, the lines stay those of its bytes, and drawing never fails.
TEST(TMemoRobustness, RandomKeysAndClicksKeepTheTextWhole) {
    TMemo memo(nullptr);
    memo.resize(300, 160);
    memo.show();
    memo.setFocus();
    const std::string start = "1266822000 \xE4\xB8\xAD\t\xFF\x01 end\r\n\r\n" + LongLine(9000) + "\r\nlast";
    memo.Lines().SetText(start, TEditHistory::Fresh);
    const Press presses[] = {
        {Qt::Key_Left},
        {Qt::Key_Right},
        {Qt::Key_Up},
        {Qt::Key_Down},
        {Qt::Key_Home},
        {Qt::Key_End},
        {Qt::Key_PageUp},
        {Qt::Key_PageDown},
        {Qt::Key_Left, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ShiftModifier},
        {Qt::Key_Down, Qt::ShiftModifier},
        {Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_Right, Qt::ControlModifier},
        {Qt::Key_Left, Qt::ControlModifier},
        {Qt::Key_Home, Qt::ControlModifier},
        {Qt::Key_End, Qt::ControlModifier},
        {Qt::Key_Backspace},
        {Qt::Key_Delete},
        {Qt::Key_Backspace, Qt::ControlModifier},
        {Qt::Key_Delete, Qt::ControlModifier},
        {Qt::Key_Return},
        {Qt::Key_Tab},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {.typed = "1234567890"},
        {.typed = "\xE4\xB8\xAD\xF0\x9F\x95\x92"},
        {.typed = "a b"},
    };
    std::mt19937 random(5);
    const auto pick = [&](int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random); };
    for (int step = 0; step < 3000; ++step) {
        const int action = pick(static_cast<int>(std::size(presses)) + 3);
        const QPoint point(pick(memo.viewport()->width()), pick(memo.viewport()->height()));
        if (action < static_cast<int>(std::size(presses))) {
            Send(&memo, presses[action]);
        } else if (action == static_cast<int>(std::size(presses))) {
            QTest::mouseClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        } else if (action == static_cast<int>(std::size(presses)) + 1) {
            QTest::mouseDClick(memo.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        } else {
            QTest::mousePress(memo.viewport(), Qt::LeftButton, Qt::NoModifier, point);
            QTest::mouseMove(memo.viewport(), QPoint(pick(memo.viewport()->width()), pick(memo.viewport()->height())));
            QTest::mouseRelease(memo.viewport(), Qt::LeftButton, Qt::NoModifier, point);
        }
        const MemoText& text = memo.Text();
        const auto [begin, end] = memo.Selection();
        ASSERT_TRUE(OnBoundary(text, begin) && OnBoundary(text, end) && end <= text.Size())
            << "step " << step << ": selection " << begin << ".." << end << " of " << text.Size();
        ASSERT_EQ(NormalizeLineBreaks(text.Copy()), text.Copy()) << "step " << step;
        ASSERT_EQ(memo.Lines().Count(), tavrolin::testing::CrLfLines(text.Copy()).size()) << "step " << step;
        if (step % 50 == 0) memo.viewport()->repaint();
        // Ctrl+A and an edit empty it now and then: give it long lines again.
        if (text.Size() < 1000) memo.Lines().SetText(start);
    }
}

}  // namespace
}  // namespace tavrolin::toolkit

namespace tavrolin::toolkit {
namespace {

// A selection above the copy limit is neither copied nor cut: the box says
// so, the clipboard keeps what it held and the list stays; at the limit it is.
TEST(TMemoClipboard, ASelectionAboveTheLimitIsNotCopiedNorCut) {
    tavrolin::testing::RecordingPrompter prompter;
    TMemo memo(nullptr);
    memo.Lines().SetText("1266822000 first\r\n1266822001 second\r\n", TEditHistory::Fresh);
    memo.SetCopyLimit(18);
    QGuiApplication::clipboard()->setText(QStringLiteral("held before"));
    memo.SelectAll();
    memo.Copy();
    memo.Cut();
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text,
              "The selection of 37 bytes is larger than the clipboard takes (18 bytes), so it was not copied. Save "
              "the list with 文件另存为 instead.");
    EXPECT_EQ(prompter.boxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("held before"));
    EXPECT_EQ(memo.Lines().Count(), 2u);
    memo.SetCopyLimit(37);
    memo.Cut();
    EXPECT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1266822000 first\n1266822001 second\n"));
    EXPECT_EQ(memo.Lines().Count(), 0u);
}

}  // namespace
}  // namespace tavrolin::toolkit
