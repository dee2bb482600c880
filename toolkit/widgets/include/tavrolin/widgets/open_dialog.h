#pragma once
// The dialog that asks for a file to open.

#include <optional>
#include <string>

#include "tavrolin/widgets/file_dialog.h"

namespace tavrolin::toolkit {

// Accepts the name of a file that does not exist; opening it is the caller's.
class TOpenDialog final : public TFileDialog {
public:
    explicit TOpenDialog(QObject* owner) : TFileDialog(owner) {}

private:
    std::optional<std::string> Ask(const FileDialogRequest& request) override {
        return CurrentPrompter().OpenFileName(request);
    }
};

}  // namespace tavrolin::toolkit
