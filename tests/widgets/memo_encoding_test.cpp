// The memo reading its bytes as GB18030: what the user types, pastes, copies
// and finds is in that encoding, the reading can be changed without changing
// a byte, and the encoding in force is shown and offered.
//   \xD6\xD0 U+4E2D, \xCE\xC4 U+6587, \x94\x39\xFC\x36 U+1F600

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "recording_prompter.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/widgets/memo.h"

namespace tavrolin::toolkit {
namespace {

using tavrolin::testing::Hex;
using namespace std::string_literals;

class MemoEncodingTest : public ::testing::Test {
protected:
    void SetUp() override {
        memo = std::make_unique<TMemo>(nullptr);
        memo->resize(400, 200);
        memo->show();
        memo->setFocus();
    }
    // `bytes` as the list's text, read in GB18030.
    void SetGb18030(const std::string& bytes) {
        memo->SetEncoding(TextEncoding::Gb18030);
        memo->Lines().SetText(bytes, TEditHistory::Fresh);
    }
    std::string Bytes() const { return memo->Lines().Text(); }
    QToolButton* Indicator() const { return memo->findChild<QToolButton*>(QStringLiteral("encoding")); }

    std::unique_ptr<TMemo> memo;
};

void TypeText(QWidget* widget, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
}

TEST_F(MemoEncodingTest, TypedAndComposedTextIsWrittenInGb18030) {
    SetGb18030("a\xD6\xD0");
    memo->SetCursorPosition(3);
    TypeText(memo.get(), QString::fromUtf8("文"));
    QInputMethodEvent composed(QString(), {});
    composed.setCommitString(QString::fromUtf8("😀"));
    QApplication::sendEvent(memo.get(), &composed);
    EXPECT_EQ(Hex(Bytes()), Hex("a\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"));
    // Backspace takes the emoji's four bytes, then the two of U+6587.
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    QTest::keyClick(memo.get(), Qt::Key_Backspace);
    EXPECT_EQ(Hex(Bytes()), Hex("a\xD6\xD0"));
    QTest::keyClick(memo.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Hex(Bytes()), Hex("a\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"));
}

TEST_F(MemoEncodingTest, ACopyIsUnicodeAndPastesBackAsTheSameBytes) {
    const std::string text = "1266822000 \xD6\xD0\xCE\xC4\r\n\x94\x39\xFC\x36\xFF";
    SetGb18030(text);
    QTest::keyClick(memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_C, Qt::ControlModifier);
    // The byte that is no character stays an escape, so that it comes back.
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromUtf8("1266822000 中文\n😀") + QChar(0xDCFF));
    QTest::keyClick(memo.get(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Hex(Bytes()), Hex(text + text));
}

struct PasteCase {
    const char* what;
    TextEncoding list;
    std::string raw;    // what the other program offers as text/plain, no charset
    std::string after;  // the list's bytes after the paste into an empty list
};

TEST_F(MemoEncodingTest, RawPastedTextIsReadAsALoadedFileWouldBe) {
    const PasteCase cases[] = {
        {"GB18030 into a UTF-8 list", TextEncoding::Utf8, "\xD6\xD0\xCE\xC4", "中文"},
        {"GB18030 into a GB18030 list", TextEncoding::Gb18030, "\xD6\xD0\xCE\xC4", "\xD6\xD0\xCE\xC4"},
        {"UTF-8 into a GB18030 list", TextEncoding::Gb18030, "中文", "\xD6\xD0\xCE\xC4"},
        {"UTF-8 into a UTF-8 list", TextEncoding::Utf8, "中文", "中文"},
    };
    for (const PasteCase& c : cases) {
        memo->Lines().SetText("", TEditHistory::Fresh);
        memo->SetEncoding(c.list);
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(c.raw));
        QApplication::clipboard()->setMimeData(mime);
        memo->Paste();
        EXPECT_EQ(Hex(Bytes()), Hex(c.after)) << c.what;
    }
}

TEST_F(MemoEncodingTest, FindMatchesWholeCharactersOnly) {
    // 'A' ends U+4E04 (81 41) before the A that stands alone; D0 D6 is the
    // middle of U+4E2D U+4E2D as well as a character of its own.
    SetGb18030(
        "\x81\x41"
        "A \xD6\xD0\xD6\xD0 \xD0\xD6");
    EXPECT_EQ(memo->Find("A", false, true).at, 2u);
    EXPECT_EQ(memo->Find("A", false, true).at, 2u);  // round again: still the only one
    memo->SetCursorPosition(0);
    EXPECT_EQ(memo->Find("\xD0\xD6", false, true).at, 9u);
    EXPECT_EQ(memo->Find("\xD0\xD6", true, true).at, 9u);
}

TEST_F(MemoEncodingTest, ChangingTheReadingKeepsEveryByteAndMovesTheCursorToABoundary) {
    const std::string text = "\xD6\xD0\xD6\xD0 1266822000\r\n\x94\x39\xFC\x36";
    memo->Lines().SetText(text, TEditHistory::Fresh);
    memo->Lines().MarkUnchanged();
    memo->SetCursorPosition(3);  // a boundary while the bytes are read as UTF-8, each on its own
    memo->SetCursorPosition(1, true);
    ASSERT_EQ(memo->Encoding(), TextEncoding::Utf8);
    memo->SetEncoding(TextEncoding::Gb18030);
    EXPECT_EQ(memo->Selection(), std::make_pair(std::size_t{0}, std::size_t{2}));
    EXPECT_EQ(memo->SelectedText(), "\xD6\xD0");
    memo->SetEncoding(TextEncoding::Utf8);
    memo->SetEncoding(TextEncoding::Gb18030);
    EXPECT_EQ(Hex(Bytes()), Hex(text));
    EXPECT_FALSE(memo->IsUndoAvailable());
    EXPECT_FALSE(memo->Lines().Changed());
}

TEST_F(MemoEncodingTest, TheEncodingIsShownAndOfferedInTheContextMenu) {
    ASSERT_NE(Indicator(), nullptr);
    EXPECT_TRUE(Indicator()->isVisible());
    EXPECT_EQ(Indicator()->text(), QStringLiteral("UTF-8"));
    memo->Lines().SetText("\xD6\xD0", TEditHistory::Fresh);
    const std::unique_ptr<QMenu> menu(memo->CreateContextMenu());
    QMenu* encodings = nullptr;
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr && action->text() == QStringLiteral("&Encoding")) encodings = action->menu();
    ASSERT_NE(encodings, nullptr);
    const auto checked = [&] {
        QMetaObject::invokeMethod(encodings, "aboutToShow");
        QStringList names;
        for (QAction* action : encodings->actions())
            if (action->isChecked()) names << action->text();
        return names;
    };
    EXPECT_EQ(checked(), QStringList{QStringLiteral("UTF-8")});
    for (QAction* action : encodings->actions())
        if (action->text() == QStringLiteral("GB18030")) action->trigger();
    EXPECT_EQ(memo->Encoding(), TextEncoding::Gb18030);
    EXPECT_EQ(checked(), QStringList{QStringLiteral("GB18030")});
    EXPECT_EQ(Indicator()->text(), QStringLiteral("GB18030"));
    EXPECT_EQ(Hex(Bytes()), Hex("\xD6\xD0"));
    // The indicator's own menu offers the same choice.
    ASSERT_NE(Indicator()->menu(), nullptr);
    EXPECT_EQ(Indicator()->menu()->actions().size(), 2);
}

}  // namespace
}  // namespace tavrolin::toolkit
