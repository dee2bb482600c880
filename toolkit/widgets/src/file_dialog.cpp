// The file dialogs' Execute, asked through the prompter, and a Windows-style
// folder (C:\logs) read as a path of this system.

#include "tavrolin/widgets/file_dialog.h"

#include <algorithm>

namespace tavrolin::toolkit {

bool TFileDialog::Execute() {
    FileDialogRequest request = request_;
    request.InitialDir = detail::SystemFolder(request_.InitialDir);
    std::optional<std::string> name = Ask(request);
    if (!name) return false;
    request_.FileName = std::move(*name);
    return true;
}

namespace detail {

std::string SystemFolder(std::string_view folder) {
    const bool driveLetter = folder.size() >= 2 && folder[1] == ':' &&
                             ((folder[0] >= 'a' && folder[0] <= 'z') || (folder[0] >= 'A' && folder[0] <= 'Z'));
    if (!driveLetter) return std::string(folder);
    std::string path(folder.substr(2));
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.starts_with('/')) path.insert(path.begin(), '/');
    return path;
}

}  // namespace detail

}  // namespace tavrolin::toolkit
