// The line list on any bytes. Properties:
// - NormalizeLineBreaks leaves no lone CR or LF, keeps every other byte in
//   order, makes one CR LF of each break (CR LF, lone CR, lone LF) and changes
//   nothing in its own output;
// - on any text, normalized or not, CountLines, LineStarts and LineAt agree:
//   the lines joined with CR LF give the text less one final CR LF.

#include <string>
#include <vector>

#include "fuzz_settings.h"
#include "tavrolin/lines.h"

namespace {

using namespace tavrolin;

std::string WithoutBreaks(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r' && c != '\n') out += c;
    }
    return out;
}

std::size_t CountBreaks(std::string_view text) {
    std::size_t breaks = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            ++breaks;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return breaks;
}

bool HasLoneBreak(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) return true;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return true;
    }
    return false;
}

void CheckLineModel(std::string_view text) {
    const std::size_t count = CountLines(text);
    const std::vector<std::size_t> starts = LineStarts(text);
    if (starts.size() != count) fuzz::Fail("LineStarts size differs from CountLines", text);
    std::string joined;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view line = LineAt(text, starts, i);
        if (line.find("\r\n") != std::string_view::npos) fuzz::Fail("a line holds CR LF", text);
        if (i > 0) joined += "\r\n";
        joined += line;
    }
    const std::string_view expected = text.ends_with("\r\n") ? text.substr(0, text.size() - 2) : text;
    if (joined != expected) fuzz::Fail("joined lines differ from the text", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = NormalizeLineBreaks(input);
    if (HasLoneBreak(text)) fuzz::Fail("lone CR or LF after NormalizeLineBreaks", input);
    if (WithoutBreaks(text) != WithoutBreaks(input)) fuzz::Fail("bytes other than breaks changed", input);
    if (CountBreaks(text) != CountBreaks(input)) fuzz::Fail("number of breaks changed", input);
    if (NormalizeLineBreaks(text) != text) fuzz::Fail("NormalizeLineBreaks not idempotent", input);
    const std::size_t expectedLines =
        CountBreaks(input) + (input.empty() || input.back() == '\n' || input.back() == '\r' ? 0 : 1);
    if (CountLines(text) != expectedLines) fuzz::Fail("line count of the normalized text", input);
    CheckLineModel(input);
    CheckLineModel(text);
    return 0;
}
