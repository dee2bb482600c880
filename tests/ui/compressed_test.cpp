// A compressed log loaded through 载入文件, as a user does it: the box at the
// end of the load, Label9's count, and a cut stream told in the user's
// language with the lines read before the cut kept.

#include "list_fixture.h"

#include <string>

#include "compressed.h"
#include "tavrolin/lines.h"

namespace tavrolin::ui {
namespace {

using namespace fixtures;
using tavrolin::testing::Compressed;

std::string LogText(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(1266822000 + i) + " request " + std::to_string(i) + "\n";
    return text;
}

using CompressedTest = ListCommandsTest;

TEST_F(CompressedTest, ACompressedLogLoadsAsThePlainOneWould) {
    const std::string text = LogText(50000);
    Load(WriteFile("app.log.2.gz", Compressed(Compression::Gzip, text)));
    EXPECT_EQ(prompter.boxes, std::vector<Box>{kLoaded});
    EXPECT_TRUE(Lines().Text() == ToCrLf(text));
    EXPECT_EQ(form->Label9->Caption(), "50000");
}

TEST_F(CompressedTest, ACutStreamIsToldInTheUsersLanguageAndItsLinesStay) {
    const std::string text = LogText(200000);
    std::string bytes = Compressed(Compression::Zstd, text);
    bytes.resize(bytes.size() * 2 / 3);
    const std::string path = WriteFile("app.log.zst", bytes);
    struct Case {
        const char* locale;
        const char* hint;  // up to the count of bytes
    } const cases[] = {
        {"en_US", "The lines decompressed before that point ("},
        {"zh_CN", "在此之前解压出的行（"},
    };
    struct Restore {
        ~Restore() { Application->SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        Application->SetLanguage(QLocale(QString::fromLatin1(c.locale)));
        prompter.boxes.clear();
        Load(path);
        ASSERT_EQ(prompter.boxes.size(), 1U);
        const Box& box = prompter.boxes.front();
        EXPECT_EQ(box.flags, kErrorFlags);
        EXPECT_TRUE(box.text.starts_with("Cannot read file " + path + ": the zstd data is cut short")) << box.text;
        const std::string shown = Lines().Text();
        const std::string kept = shown.substr(0, shown.rfind("\r\n") + 2);
        EXPECT_NE(box.text.find(c.hint), std::string::npos) << box.text;
        EXPECT_GT(Lines().Count(), 1000U);
        EXPECT_LT(Lines().Count(), 200000U);
        EXPECT_TRUE(ToCrLf(text).starts_with(kept));
        EXPECT_EQ(form->Label9->Caption(), std::to_string(Lines().Count())) << "the lines read are in the list";
    }
}

// The list reads its own copy, so saving over the compressed file loses
// nothing of it; but the file then holds plain text, which is asked first.
TEST_F(CompressedTest, SavingOverTheCompressedFileAsksFirstAndWritesPlainText) {
    const std::string text = LogText(1000);
    const std::string bytes = Compressed(Compression::Xz, text);
    const std::string path = WriteFile("app.log.xz", bytes);
    Load(path);
    const Box question{"The file " + path +
                           " is the xz file the list was loaded from. Saving the list over it writes plain text in "
                           "its place, which is no longer xz. Save anyway?",
                       "Save File", toolkit::MB_YESNO | toolkit::MB_ICONQUESTION};
    struct Case {
        int answer;
        std::string after;
        std::vector<Box> boxes;
    } const cases[] = {
        {toolkit::IDNO, bytes, {question}},
        {toolkit::IDYES, ToCrLf(text), {question, kSaved}},
    };
    for (const Case& c : cases) {
        prompter.boxes.clear();
        prompter.boxAnswers = {c.answer};
        Save(path);
        EXPECT_EQ(prompter.boxes, c.boxes);
        EXPECT_TRUE(ReadAll(path) == c.after) << c.answer;
        EXPECT_TRUE(Lines().Text() == ToCrLf(text));
    }
}

}  // namespace
}  // namespace tavrolin::ui
