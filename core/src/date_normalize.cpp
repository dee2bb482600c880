// A pasted date-time text made plain: spaces, full-width forms and brackets.

#include "date_normalize.h"

namespace tavrolin::detail {

// Rewrites the text in one pass, looking up to three bytes ahead for the UTF-8 forms it replaces,
// and finds a bracketed stamp as a view into its argument, so the normalized string must outlive
// that view.
std::string Normalize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        // Past the end the value is 0, which matches none of the sequences below, so a cut-off
        // character is copied as it is.
        const auto b1 = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0U;
        const auto b2 = i + 2 < text.size() ? static_cast<unsigned char>(text[i + 2]) : 0U;
        if (b0 == '\t') {
            out += ' ';
        } else if (b0 == 0xC2 && b1 == 0xA0) {  // U+00A0
            out += ' ';
            i += 1;
        } else if ((b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) || (b0 == 0xE2 && b1 == 0x80 && b2 == 0xAF)) {
            out += ' ';  // U+3000, U+202F
            i += 2;
        } else if (b0 == 0xEF && b1 == 0xBC && b2 >= 0x81 && b2 <= 0xBF) {  // U+FF01..U+FF3F
            // For example １ is EF BC 91: 0x91 - 0x81 + 0x21 = 0x31, "1".
            out += static_cast<char>(b2 - 0x81 + 0x21);
            i += 2;
        } else if (b0 == 0xEF && b1 == 0xBD && b2 >= 0x80 && b2 <= 0x9E) {  // U+FF40..U+FF5E
            // The second byte changes after U+FF3F, hence a range of its own.
            out += static_cast<char>(b2 - 0x80 + 0x60);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string_view InsideBrackets(std::string_view text) {
    const std::size_t open = text.find_first_not_of(' ');
    if (open == std::string_view::npos || text[open] != '[') return text;
    const std::size_t close = text.find(']', open);
    return close == std::string_view::npos ? text : text.substr(open + 1, close - open - 1);
}

}  // namespace tavrolin::detail
