// The line list on any bytes. Properties:
// - NormalizeLineBreaks leaves no lone CR or LF, keeps every other byte in
//   order, makes one CR LF of each break (CR LF, lone CR, lone LF) and changes
//   nothing in its own output;
// - ToCrLf gives the same text, IsCrLfText tells a text that needs no
//   change, and ToLf of the result normalizes back to it.

#include <string>
#include <vector>

#include "crlf_lines.h"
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

void CheckConversions(std::string_view input, const std::string& text) {
    if (ToCrLf(input) != text) fuzz::Fail("ToCrLf differs from NormalizeLineBreaks", input);
    if (IsCrLfText(input) != (text == input)) fuzz::Fail("IsCrLfText", input);
    if (!IsCrLfText(text)) fuzz::Fail("IsCrLfText of a normalized text", input);
    if (NormalizeLineBreaks(ToLf(text)) != text) fuzz::Fail("ToLf does not normalize back", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string text = NormalizeLineBreaks(input);
    if (HasLoneBreak(text)) fuzz::Fail("lone CR or LF after NormalizeLineBreaks", input);
    if (WithoutBreaks(text) != WithoutBreaks(input)) fuzz::Fail("bytes other than breaks changed", input);
    if (CountBreaks(text) != CountBreaks(input)) fuzz::Fail("number of breaks changed", input);
    if (NormalizeLineBreaks(text) != text) fuzz::Fail("NormalizeLineBreaks not idempotent", input);
    const std::size_t expectedLines = CountBreaks(input) +
                                      (input.empty() || input.back() == '\n' || input.back() == '\r' ? 0 : 1);
    if (testing::CrLfLines(text).size() != expectedLines) fuzz::Fail("line count of the normalized text", input);
    CheckConversions(input, text);
    return 0;
}
