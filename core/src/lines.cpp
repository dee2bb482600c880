/*
 * Converts line breaks in text between CR LF and LF. ToCrLf scans with IsCrLfText first and
 * rebuilds the text through NormalizeLineBreaks only when some break is not CR LF, while ToLf goes
 * the other way.
 */
#include "tavrolin/lines.h"

#include <cstring>
#include <utility>

#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {
constexpr std::string_view kBreak = "\r\n";
}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    // Each lone CR or LF adds one byte: 160 bytes with 10 of them become 170, which just fits.
    // With more, the string reallocates.
    out.reserve(text.size() + text.size() / 16);
    AdviseHugePages(out.data(), out.capacity());
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t at = text.find_first_of("\r\n", from);
        if (at == std::string_view::npos) {
            out.append(text.substr(from));
            break;
        }
        out.append(text.substr(from, at - from));
        out.append(kBreak);
        // CR LF is one break; a lone CR or a lone LF is one break too.
        from = at + ((text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1);
    }
    return out;
}

bool IsCrLfText(std::string_view text) {
    // Every LF follows a CR and every CR comes before an LF.
    if (text.empty()) return true;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
        if (p == begin || p[-1] != '\r') return false;
    // The first loop passes "a\rb", which has no LF, so lone CRs need this second scan.
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
        if (p + 1 == end || p[1] != '\n') return false;
    return true;
}

std::string ToCrLf(std::string_view text) { return IsCrLfText(text) ? std::string(text) : NormalizeLineBreaks(text); }

// Text already in CR LF form is moved out, not copied.
std::string ToCrLf(std::string&& text) { return IsCrLfText(text) ? std::move(text) : NormalizeLineBreaks(text); }

// Only whole pairs are replaced, so a lone CR stays: "a\r\nb\rc" becomes "a\nb\rc".
std::string ToLf(std::string_view text) {
    std::string lf;
    lf.reserve(text.size());
    for (std::size_t at = 0;;) {
        const std::size_t cr = text.find("\r\n", at);
        lf.append(text.substr(at, cr == std::string_view::npos ? std::string_view::npos : cr - at));
        if (cr == std::string_view::npos) return lf;
        lf += '\n';
        at = cr + 2;
    }
}

}  // namespace tavrolin
