/*
 * Asks for a file name and stores the answer, leaving request_ unchanged without one.
 */
#include "tavrolin/toolkit/dialogs.h"

namespace tavrolin::toolkit {

bool TFileDialog::Execute() {
    std::optional<std::string> name = Ask(request_);
    if (!name) return false;
    request_.FileName = std::move(*name);
    return true;
}

}  // namespace tavrolin::toolkit
