#pragma once
// The line list: one text whose lines are separated by CR LF, a final empty
// piece not counted. Any byte may appear in a line, NUL included.

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrolin {

// Every line break (line_breaks.h) made CR LF: CR LF stays, a lone CR or a
// lone LF becomes CR LF.
std::string NormalizeLineBreaks(std::string_view text);
// True when every line break of `text` is already CR LF.
bool IsCrLfText(std::string_view text);
// The text with CR LF breaks: a text that has them already is taken as it is
// (moved, or copied once), so the usual case costs one scan and no new text.
std::string ToCrLf(std::string_view text);
std::string ToCrLf(std::string&& text);
// The list's CR LF breaks as LF, as other programs on this system take text
// (the clipboard); any other CR stays.
std::string ToLf(std::string_view text);

}  // namespace tavrolin
