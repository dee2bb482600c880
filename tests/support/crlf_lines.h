#pragma once
// The lines of a CR LF text as the tests and fuzzers expect them, written out
// plainly to check the list's own splitting against: the pieces between CR LF
// breaks, less a final empty one. A lone CR or LF is part of its line.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrolin::testing {

struct TextLine {
    std::size_t start;
    std::string_view text;
};

inline std::vector<TextLine> CrLfLines(std::string_view text) {
    std::vector<TextLine> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t lineBreak = text.find("\r\n", start);
        const std::size_t end = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        lines.push_back({start, text.substr(start, end - start)});
        if (lineBreak == std::string_view::npos) break;
        start = lineBreak + 2;
    }
    return lines;
}

}  // namespace tavrolin::testing
