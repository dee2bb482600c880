#include "tavrolin/errors.h"

namespace tavrolin {

std::string FormatMessage(std::string_view pattern, std::string_view argument) {
    const auto at = pattern.find("%s");
    if (at == std::string_view::npos) return std::string(pattern);
    std::string text;
    text.reserve(pattern.size() + argument.size());
    text.append(pattern.substr(0, at)).append(argument).append(pattern.substr(at + 2));
    return text;
}

std::string ErrorDisplayText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace tavrolin
