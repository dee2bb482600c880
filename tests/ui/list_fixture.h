/*
 * Drives the real main window through its buttons while a recording double answers the dialogs and
 * boxes, so a test can load, convert and save without a user. The fixture makes a temporary folder
 * and a shown, active form before each test and removes both afterwards. Helpers queue a dialog
 * answer, click, and leave the outcome in the form's lines and the double's recorded boxes, which
 * tests compare with the expected boxes and texts defined here.
 */
#pragma once
// The main window with its dialogs and boxes answered by a double, and a
// folder of its own for the files a test loads and saves.

#include <unistd.h>

#include <QApplication>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "recording_prompter.h"
#include "tavrolin/files.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/button.h"
#include "tavrolin/ui/unit1.h"

namespace tavrolin::ui {
namespace fixtures {

using tavrolin::testing::Box;
using tavrolin::testing::Hex;
using tavrolin::testing::RecordingPrompter;
using toolkit::Application;
using namespace std::string_literals;

inline constexpr unsigned kErrorFlags = toolkit::MB_OK | toolkit::MB_ICONERROR;
inline const Box kLoaded{"加载文件完毕", "确定", toolkit::MB_OK};
// The second string here is 确认, where the load and save boxes have 确定.
inline const Box kConverted{"处理完毕", "确认", toolkit::MB_OK};
inline const Box kSaved{"成功保存文件", "确定", toolkit::MB_OK};

// The memo's first twelve lines, before and after a batch.
inline const std::string kInitialText =
    "\r\nuserful help:\r\nload text ways;\r\n1.paste your text in this zone or load from file.\r\n"
    "2.this tool is only convert before 10 chars.\r\n\r\nExamples for text:\r\n"
    "1234567890|abcbdklskd\r\n1234455566abcdklkslkdl\r\n。。。。。\r\n\r\n \r\n";
// Only a line's first ten bytes are replaced, in Beijing time, and the rest follows unspaced:
// 1234455566abcd… becomes 2009-02-13 00:19:26abcd….
inline const std::string kConvertedText =
    "\r\nuserful help:\r\nload text ways;\r\n1.paste your text in this zone or load from file.\r\n"
    "2.this tool is only convert before 10 chars.\r\n\r\nExamples for text:\r\n"
    "2009-02-14 07:31:30|abcbdklskd\r\n2009-02-13 00:19:26abcdklkslkdl\r\n。。。。。\r\n\r\n \r\n";

// A function, not a constant, so the title is read when a test asks rather than during static
// initialization.
inline Box ErrorBox(const std::string& text) { return {text, Application->Title(), kErrorFlags}; }

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRegionalSettings(IsoRegionalSettings());
        // A writable array, because mkdtemp replaces the X's in place.
        char folder[] = "/tmp/tavrolin-list-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        detail::SetWriteFunction(nullptr);
        // The window goes before the folder its loaded files lie in.
        form.reset();
        std::filesystem::remove_all(dir);
    }

    std::string Path(const std::string& name) const { return dir + "/" + name; }
    std::string WriteFile(const std::string& name, const std::string& bytes) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(Path(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }
    std::vector<std::string> FolderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        // Directory iteration has no set order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    void Click(TButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Chooses the file and, as a user waits for the box, lets a load that
    // indexes in the background run to its end.
    void Load(const std::string& path) {
        // Queued before the click, which opens the dialog that takes it.
        prompter.dialogAnswers.push_back(path);
        Click(form->Button4);
        while (Lines().Loading()) QTest::qWait(10);
    }
    void Save(const std::string& path) {
        prompter.dialogAnswers.push_back(path);
        Click(form->Button5);
    }
    // Looked up through form at each call, so it stays right when a test replaces the window.
    toolkit::TMemoLines& Lines() { return form->Memo1->Lines(); }

    // Declared before form, so it is constructed first and destroyed last.
    RecordingPrompter prompter;
    std::string dir;
    std::unique_ptr<TForm1> form;
};

}  // namespace fixtures
}  // namespace tavrolin::ui
