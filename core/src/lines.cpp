// The line list's text: every break made CR LF, and back to LF for other programs.

#include "tavrolin/lines.h"

#include <utility>

#include "tavrolin/line_breaks.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {
constexpr std::string_view kBreak = "\r\n";
}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
    // Room for one added byte in 16: 1600 bytes of text reserve 1700, enough for 100 lone breaks.
    // With more, the string reallocates.
    out.reserve(text.size() + text.size() / 16);
    AdviseHugePages(out.data(), out.capacity());
    const char* from = text.data();
    const char* const end = from + text.size();
    // Between breaks, text is copied unchanged, and from moves past the whole break, so a CR LF is
    // not doubled: "a\nb\r\n" gives "a\r\nb\r\n".
    for (const char* at = FindBreak(from, end); at != end; at = FindBreak(from, end)) {
        out.append(from, static_cast<std::size_t>(at - from));
        out.append(kBreak);
        from = at + BreakLength(at, end);
    }
    out.append(from, static_cast<std::size_t>(end - from));
    return out;
}

bool IsCrLfText(std::string_view text) {
    // Every break is a CR LF: no LF alone, no CR alone.
    const char* p = text.data();
    const char* const end = p + text.size();
    for (const char* at = FindBreak(p, end); at != end; at = FindBreak(p, end)) {
        // A lone LF fails the first test, a lone CR the second. Text without a break passes.
        if (*at != '\r' || BreakLength(at, end) != 2) return false;
        p = at + 2;
    }
    return true;
}

std::string ToCrLf(std::string_view text) { return IsCrLfText(text) ? std::string(text) : NormalizeLineBreaks(text); }

// Text already in CR LF form is moved out, not copied.
std::string ToCrLf(std::string&& text) { return IsCrLfText(text) ? std::move(text) : NormalizeLineBreaks(text); }

std::string ToLf(std::string_view text) {
    std::string lf;
    lf.reserve(text.size());
    // Only CR LF pairs change, a lone CR or LF stays: "a\r\nb\rc" gives "a\nb\rc". The result is
    // never longer than the text, so the reserve suffices.
    for (std::size_t at = 0;;) {
        const std::size_t cr = text.find("\r\n", at);
        lf.append(text.substr(at, cr == std::string_view::npos ? std::string_view::npos : cr - at));
        if (cr == std::string_view::npos) return lf;
        lf += '\n';
        at = cr + 2;
    }
}

}  // namespace tavrolin
