#pragma once
// The file dialogs' common part: the name, folder and extension they offer.
// Nothing shows until Execute; the dialog keeps the last confirmed name and
// offers it again next time.

#include <QObject>

#include <optional>
#include <string>
#include <string_view>

#include "tavrolin/widgets/prompts.h"

namespace tavrolin::toolkit {

class TFileDialog : public QObject {
public:
    std::string FileName() const { return request_.FileName; }
    void SetFileName(std::string_view name) { request_.FileName = name; }
    std::string InitialDir() const { return request_.InitialDir; }
    void SetInitialDir(std::string_view dir) { request_.InitialDir = dir; }
    std::string DefaultExt() const { return request_.DefaultExt; }
    void SetDefaultExt(std::string_view ext) { request_.DefaultExt = ext; }

    // True when the user confirmed a name (then in FileName), false on cancel.
    // The initial folder is handed on as SystemFolder of InitialDir.
    bool Execute();

protected:
    explicit TFileDialog(QObject* owner) : QObject(owner) {}
    virtual std::optional<std::string> Ask(const FileDialogRequest& request) = 0;

private:
    FileDialogRequest request_;
};

namespace detail {
// A folder named with a drive letter ("c:\", "C:\logs") as the folder it
// stands for here: the drive's root is the file system's root "/", and
// backslashes are separators. Any other name is kept as it is.
std::string SystemFolder(std::string_view folder);
}  // namespace detail

}  // namespace tavrolin::toolkit
