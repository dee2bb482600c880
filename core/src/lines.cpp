#include "tavrolin/lines.h"

#include <cstring>
#include <utility>

#include "tavrolin/posix_io.h"

namespace tavrolin {

namespace {
constexpr std::string_view kBreak = "\r\n";

bool EndsWithBreak(std::string_view text) { return text.ends_with(kBreak); }
}  // namespace

std::string NormalizeLineBreaks(std::string_view text) {
    std::string out;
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
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
        if (p + 1 == end || p[1] != '\n') return false;
    return true;
}

std::string ToCrLf(std::string_view text) { return IsCrLfText(text) ? std::string(text) : NormalizeLineBreaks(text); }

std::string ToCrLf(std::string&& text) { return IsCrLfText(text) ? std::move(text) : NormalizeLineBreaks(text); }

std::size_t CountLines(std::string_view text) {
    if (text.empty()) return 0;
    std::size_t breaks = 0;
    for (std::size_t at = text.find(kBreak); at != std::string_view::npos; at = text.find(kBreak, at + 2)) ++breaks;
    return EndsWithBreak(text) ? breaks : breaks + 1;
}

std::vector<std::size_t> LineStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    if (text.empty()) return starts;
    starts.push_back(0);
    for (std::size_t at = text.find(kBreak); at != std::string_view::npos; at = text.find(kBreak, at + 2)) {
        if (at + 2 < text.size()) starts.push_back(at + 2);
    }
    return starts;
}

std::string_view LineAt(std::string_view text, const std::vector<std::size_t>& starts, std::size_t index) {
    const std::size_t begin = starts[index];
    std::size_t end = 0;
    if (index + 1 < starts.size()) {
        end = starts[index + 1] - kBreak.size();
    } else {
        end = EndsWithBreak(text) ? text.size() - kBreak.size() : text.size();
    }
    return text.substr(begin, end - begin);
}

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
