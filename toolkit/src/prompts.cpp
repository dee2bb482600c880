#include "tavrolin/toolkit/prompts.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include "tavrolin/toolkit/application.h"
#include "tavrolin/toolkit/bytetext.h"

namespace tavrolin::toolkit {
namespace {

// The main form owns every box and dialog so that they open over it; before
// there is one, they have no owner.
QWidget* OwnerWindow() {
    return Application != nullptr ? Application->MainForm() : nullptr;
}

QMessageBox::Icon IconOf(unsigned flags) {
    return (flags & 0xF0) == MB_ICONERROR ? QMessageBox::Critical : QMessageBox::NoIcon;
}

std::optional<std::string> RunFileDialog(QFileDialog::AcceptMode mode, const FileDialogRequest& request) {
    QFileDialog dialog(OwnerWindow());
    detail::ConfigureFileDialog(dialog, mode == QFileDialog::AcceptSave, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QStringToBytes(dialog.selectedFiles().constFirst());
}

class QtPrompter final : public Prompter {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags) override {
        // The box runs its own event loop: timers keep firing while it is open,
        // and application modality keeps every other window from taking input.
        QMessageBox box(IconOf(flags), BytesToQString(caption), BytesToQString(text), QMessageBox::Ok,
                        OwnerWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.setTextFormat(Qt::PlainText);
        QPointer<QWidget> previous = QApplication::activeWindow();
        box.exec();
        if (previous) previous->activateWindow();
        return IDOK;
    }
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override {
        return RunFileDialog(QFileDialog::AcceptOpen, request);
    }
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override {
        return RunFileDialog(QFileDialog::AcceptSave, request);
    }
};

QtPrompter qtPrompter;
Prompter* current = &qtPrompter;

}  // namespace

void detail::ConfigureFileDialog(QFileDialog& dialog, bool save, const FileDialogRequest& request) {
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name is accepted, an existing file or not; opening it is the caller's.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, so that it behaves the same on every desktop; no filter
    // and no title of ours. Qt strips a leading period of the default suffix.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    const QString initialDir = BytesToQString(request.InitialDir);
    if (!initialDir.isEmpty() && QDir(initialDir).exists()) dialog.setDirectory(initialDir);
    if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(BytesToQString(request.DefaultExt));
    // A full name also opens its folder.
    if (!request.FileName.empty()) dialog.selectFile(BytesToQString(request.FileName));
}

Prompter& CurrentPrompter() { return *current; }

void SetPrompter(Prompter* prompter) { current = prompter != nullptr ? prompter : &qtPrompter; }

}  // namespace tavrolin::toolkit
