#pragma once
// Unit1: the main window. Its controls and their settings are declared as data
// in unit1.cpp and applied once, when the window is built.

#include <QString>

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "tavrolin/file_identity.h"
#include "tavrolin/stamps.h"
#include "tavrolin/widgets/button.h"
#include "tavrolin/widgets/edit.h"
#include "tavrolin/widgets/label.h"
#include "tavrolin/widgets/memo.h"
#include "tavrolin/widgets/open_dialog.h"
#include "tavrolin/widgets/progress_bar.h"
#include "tavrolin/widgets/save_dialog.h"
#include "tavrolin/widgets/timer.h"
#include "tavrolin/widgets/forms.h"

class QMenu;

namespace tavrolin::ui {

using toolkit::TButton;
using toolkit::TEdit;
using toolkit::TLabel;
using toolkit::TMemo;
using toolkit::TObject;
using toolkit::TOpenDialog;
using toolkit::TProgressBar;
using toolkit::TSaveDialog;
using toolkit::TTimer;

class TForm1 : public toolkit::TForm {
public:
    // Builds every control, binds the handlers and starts Timer1. Throws
    // EOutOfResources when the system gives no timer.
    explicit TForm1(QWidget* owner = nullptr);

    // Controls, in declared order.
    TButton* Button1 = nullptr;
    TTimer* Timer1 = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* Edit3 = nullptr;
    TLabel* Label2 = nullptr;
    TEdit* Edit4 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit5 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* Edit6 = nullptr;
    TLabel* Label5 = nullptr;
    TEdit* Edit7 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* Edit8 = nullptr;
    TButton* Button2 = nullptr;
    TMemo* Memo1 = nullptr;
    TButton* Button3 = nullptr;
    TLabel* Label7 = nullptr;
    TButton* Button4 = nullptr;
    TButton* Button5 = nullptr;
    TButton* Button6 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    TLabel* Label8 = nullptr;
    TLabel* Label9 = nullptr;

    // Event handlers; each ignores its sender.
    void Button1Click(TObject* Sender);
    void Timer1Timer(TObject* Sender);
    void Button2Click(TObject* Sender);
    void Button3Click(TObject* Sender);
    void Button4Click(TObject* Sender);
    void Button5Click(TObject* Sender);
    void Button6Click(TObject* Sender);

    // What 载入文件 does once a file is chosen: the question when the list has
    // changed, then the list, Label9, the bar's maximum, the box. Also for a
    // file named at start-up or dropped on the list. A large file shows its
    // first lines at once and the rest as it is indexed, the bar moving;
    // Label9, the bar's maximum and the box follow at the end.
    void LoadFile(const std::string& name);
    // Puts back the files that an earlier run (the window's or
    // tavrolin-cli's) left half written in place, each told in a box.
    void TellRecoveredWrites();

    // How Button3 converts a line, and measures one without converting it: by
    // the rule chosen under 时间戳. Lines that
    // arrive at the end of a followed file after a batch are converted by the
    // converter that batch used.
    struct Batch {
        toolkit::LineConverter convert;
        toolkit::LineMeasure measure;
    };
    Batch BatchConverter();

    // Looks at once whether another program cut or wrote over the file the
    // list was loaded from, and tells the user (as the list does every
    // second on its own, when the window is activated, and before a batch
    // or a save).
    void CheckListFile();

protected:
    // The window activated: the list's file is checked.
    void changeEvent(QEvent* event) override;
    // A list changed since it was last loaded, saved or cleared is not lost
    // without a question: save (through SaveDialog1), don't save, or cancel.
    bool CloseQuery() override;

private:
    // Whether the list may be replaced or closed: unchanged, or the user
    // answered 保存 (and it was saved) or 不保存. `caption` names the command.
    bool KeepChangesFirst(const QString& caption);
    // SaveDialog1, then the list written to the chosen file; false when the
    // user cancelled. With `shownOnly`, only the lines a filter shows
    // (保存显示的行), through the same dialog, checks and boxes.
    bool SaveList(bool shownOnly = false);
    // 保存显示的行 of the list's context menu, and its box.
    void SaveShownLines();
    // Label9: the list's lines, or while a filter is on the lines shown of them.
    void ShowListCount();
    // Before the list is saved over the file it was loaded from: when another
    // program appended to that file, wrote over it, or put another file or a
    // link in its place since, the question saying what would be lost; true
    // when the save may go on.
    bool SaveOverLoadedFileAllowed(const std::string& name);
    // While a file is indexed: the bar shows how far, Label9 the lines so far.
    void ShowLoadProgress();
    // The indexing over: the bar shows what it showed before the load.
    void RestoreBar();
    // The list's files were found changed (the list kept the lines still as
    // loaded): the box, once per change, offering to load the file again.
    void TellFilesChanged(const std::vector<std::string>& names);
    // A load has ended: with `error`, shown as any command's; else Label9, the
    // bar's maximum and the box, as for a file loaded at once.
    void EndLoad(const std::exception_ptr& error);
    void FinishLoad();
    // The bar a long command gives back, once a load it overlapped has ended.
    void KeepBarAfterLongCommand();
    // Holds a command that needs every line until the file being loaded is indexed.
    void WaitForLoad();
    // A long search of the list: the bar shows how far while it runs, and
    // what it showed before once it ends.
    void ShowLongCommand(bool running, double done);
    // Saves the list to `name` a slice at a time, the window answering in
    // between and the bar showing how far; false when Escape cancelled it
    // (the file as it was).
    bool SaveAnswering(const std::string& name, bool shownOnly = false);

    // The rule 转换为北京时间 converts the list's lines by, for every line it
    // is given: the one chosen in the list's context menu (the first ten
    // bytes until another is chosen), writing Beijing time with the regional
    // time separator. The choice lasts while the window is open.
    StampConverter& LineRule();
    // The choice of rule, added to the list's context menu each time it opens.
    void AddStampsMenu(QMenu& menu);
    void ChooseStamps(StampRule rule, bool annotate);

    // What the bar and Label9 showed before an indexing load took them over.
    struct Shown {
        std::int32_t max = 0;
        std::int32_t position = 0;
        std::string caption;
    };
    Shown beforeLoad_;
    bool telling_ = false;    // the box about a changed file is open
    std::string loadedName_;  // the file loaded last, as named, and what it was then
    FileIdentity loaded_;
    std::vector<std::string> untold_;  // files found changed meanwhile
    bool indexing_ = false;            // the bar and Label9 show a load's indexing
    std::optional<Shown> beforeLong_;  // the bar before a long search took it over
    bool saving_ = false;              // a save or a batch runs: the list's buttons and closing wait for it

    StampRule stampRule_ = StampRule::Head10;
    bool stampAnnotate_ = false;              // kept while head10, which has no annotation, is chosen
    std::optional<StampConverter> lineRule_;  // made on first use after a choice
};

// The main window, once the application has created it.
extern TForm1* Form1;

}  // namespace tavrolin::ui
