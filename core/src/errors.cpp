// The error family's message pattern, and the display's rule for a closing period.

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
    // A message of our own in Chinese ends its sentence itself: a period
    // after its full stop would be a second one.
    for (const std::string_view end : {"\xE3\x80\x82" /* 。 */, "\xEF\xBC\x81" /* ！ */, "\xEF\xBC\x9F" /* ？ */})
        if (text.ends_with(end)) return text;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

}  // namespace tavrolin
