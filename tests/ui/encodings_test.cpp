// A log written on a Chinese system, in GB18030: loaded, read, converted,
// edited and saved through the window, every byte it did not change kept.

#include <QApplication>
#include <QKeyEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "list_fixture.h"
#include "tavrolin/text/byte_text.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;
using toolkit::TextEncoding;

// Three lines in GB18030 with CR LF: stamps at two line starts, 北京时间,
// 中文 and U+20000 (four bytes), and 日志 before a stamp that is not a head.
const std::string kGbLog =
    "1266822000 \xB1\xB1\xBE\xA9\xCA\xB1\xBC\xE4 ok\r\n"
    "1266822001|\xD6\xD0\xCE\xC4\x95\x32\x82\x36\r\n"
    "\xC8\xD5\xD6\xBE 1266822002\r\n";
const char* const kGbLogLines[] = {"1266822000 北京时间 ok", "1266822001|中文𠀀", "日志 1266822002"};
const std::string kGbLogConverted =
    "2010-02-22 15:00:00 \xB1\xB1\xBE\xA9\xCA\xB1\xBC\xE4 ok\r\n"
    "2010-02-22 15:00:01|\xD6\xD0\xCE\xC4\x95\x32\x82\x36\r\n"
    "\xC8\xD5\xD6\xBE 1266822002\r\n";

class EncodingsTest : public ListCommandsTest {
protected:
    std::vector<QString> ShownLines() {
        std::vector<QString> shown;
        for (std::size_t i = 0; i < Lines().Count(); ++i)
            shown.push_back(toolkit::BytesToQString(Lines().Line(i), form->Memo1->Encoding()));
        return shown;
    }
    static std::vector<QString> Expected(const char* const (&lines)[3]) {
        std::vector<QString> out;
        for (const char* line : lines) out.push_back(QString::fromUtf8(line));
        return out;
    }
};

TEST_F(EncodingsTest, AGb18030LogReadsAsItsCharactersAndItsHeadsConvert) {
    Load(WriteFile("gb.log", kGbLog));
    ASSERT_EQ(form->Memo1->Encoding(), TextEncoding::Gb18030);
    EXPECT_EQ(ShownLines(), Expected(kGbLogLines));
    Click(form->Button3);
    EXPECT_EQ(prompter.boxes.back(), kConverted);
    Save(Path("out.log"));
    EXPECT_EQ(Hex(ReadAll(Path("out.log"))), Hex(kGbLogConverted));
}

TEST_F(EncodingsTest, TypedCharactersAreSavedAsGb18030) {
    Load(WriteFile("gb.log", kGbLog));
    form->Memo1->setFocus();
    QTest::keyClick(form->Memo1, Qt::Key_End, Qt::ControlModifier);
    for (const char* typed : {"中", "文", "😀"}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(typed));
        QApplication::sendEvent(form->Memo1, &press);
    }
    Save(Path("typed.log"));
    EXPECT_EQ(Hex(ReadAll(Path("typed.log"))), Hex(kGbLog + "\xD6\xD0\xCE\xC4\x94\x39\xFC\x36"));
}

TEST_F(EncodingsTest, ReadingTheListOtherwiseAndBackChangesNoByte) {
    Load(WriteFile("gb.log", kGbLog));
    form->Memo1->SetEncoding(TextEncoding::Utf8);
    EXPECT_NE(ShownLines(), Expected(kGbLogLines));
    form->Memo1->SetEncoding(TextEncoding::Gb18030);
    EXPECT_EQ(ShownLines(), Expected(kGbLogLines));
    EXPECT_EQ(Hex(Lines().Text()), Hex(kGbLog));
    Save(Path("same.log"));
    EXPECT_EQ(Hex(ReadAll(Path("same.log"))), Hex(kGbLog));
}

TEST_F(EncodingsTest, EachLoadFindsTheEncodingAfresh) {
    Load(WriteFile("gb.log", kGbLog));
    form->Memo1->SetEncoding(TextEncoding::Utf8);
    Load(Path("gb.log"));  // the same bytes again: read as they were found
    EXPECT_EQ(form->Memo1->Encoding(), TextEncoding::Gb18030);
    Load(WriteFile("utf8.log", "1266822000 北京时间\r\n"));
    EXPECT_EQ(form->Memo1->Encoding(), TextEncoding::Utf8);
}

}  // namespace
}  // namespace tavrolin::ui
