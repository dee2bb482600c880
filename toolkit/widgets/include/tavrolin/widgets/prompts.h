#pragma once
// Every message box and file dialog of the program goes through one seam, so
// that tests can put a double in place of the real Qt windows.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace tavrolin::toolkit {

// Message box flags and answers, in the values the handlers pass and test.
inline constexpr unsigned MB_OK = 0x00;
inline constexpr unsigned MB_YESNOCANCEL = 0x03;  // three answers, worded by the caller (TAnswerTexts)
inline constexpr unsigned MB_YESNO = 0x04;        // two answers, worded by the caller or Qt's Yes and No
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// What a file dialog is opened with. Texts are bytes, like all control text.
struct FileDialogRequest {
    std::string FileName;    // offered in the name field
    std::string InitialDir;  // empty: where the dialog decides
    std::string DefaultExt;  // appended to a name typed without one, e.g. ".log"
};

// The words of the buttons of a MB_YESNOCANCEL or MB_YESNO box, as the
// program puts its question (save, don't save, cancel). Empty: Qt's own Yes,
// No, Cancel.
struct TAnswerTexts {
    std::string yes;
    std::string no;
    std::string cancel;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    // A box modal for the whole program; returns the button that closed it.
    virtual int MessageBox(std::string_view text, std::string_view caption, unsigned flags,
                           const TAnswerTexts& answers) = 0;
    // The confirmed full file name, or nothing when the user cancelled. The
    // open dialog accepts names of files that do not exist; the save dialog
    // replaces an existing file without asking.
    virtual std::optional<std::string> OpenFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> SaveFileName(const FileDialogRequest& request) = 0;
};

namespace detail {
// Sets up Qt's file dialog for a request, as the Qt prompter shows it.
void ConfigureFileDialog(QFileDialog& dialog, bool save, const FileDialogRequest& request);
// The box the Qt prompter shows: sized to show its caption, and within the
// screen however long its text (the whole text in its details).
std::unique_ptr<QMessageBox> MakeMessageBox(std::string_view text, std::string_view caption, unsigned flags,
                                            QWidget* owner, const TAnswerTexts& answers = {});
}  // namespace detail

// The prompter in force: the Qt one unless a test has put its own in place.
Prompter& CurrentPrompter();
// Puts `prompter` in force (not owned); nullptr restores the Qt one.
void SetPrompter(Prompter* prompter);
// The window the Qt prompter's boxes and dialogs open over (the main form),
// not owned; they have no owner until there is one, or once it is gone.
void SetPromptOwner(QWidget* owner);

}  // namespace tavrolin::toolkit
