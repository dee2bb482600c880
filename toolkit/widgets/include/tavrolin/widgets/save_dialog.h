#pragma once
// The dialog that asks for a file to save to.

#include <optional>
#include <string>

#include "tavrolin/widgets/file_dialog.h"

namespace tavrolin::toolkit {

// Replaces an existing file without asking.
class TSaveDialog final : public TFileDialog {
public:
    explicit TSaveDialog(QObject* owner) : TFileDialog(owner) {}

private:
    std::optional<std::string> Ask(const FileDialogRequest& request) override {
        return CurrentPrompter().SaveFileName(request);
    }
};

}  // namespace tavrolin::toolkit
