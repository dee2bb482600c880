#include "tavrolin/batch.h"

#include <algorithm>
#include <cstdint>

#include "tavrolin/datetime.h"

namespace tavrolin {

bool HeadToBeijingText(std::string_view line, char* out) {
    const std::string_view head = line.substr(0, std::min(line.size(), BatchHeadBytes));
    std::size_t i = 0;
    while (i < head.size() && head[i] == ' ') ++i;
    bool negative = false;
    if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
    if (i == head.size()) return false;
    std::int64_t value = 0;  // at most ten digits
    for (; i < head.size(); ++i) {
        const char c = head[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value == 0) return false;
    // Heads run from -999999999 to 9999999999, Beijing 1938 to 2286; the serial
    // value of such a second always shows exactly that second, so the text is
    // written from the whole number directly.
    detail::WriteBeijingSecondsText((negative ? -value : value) + BeijingOffsetSeconds,
                                    RegionalSettings().TimeSep, out);
    return true;
}

void AppendConvertedLine(std::string& out, std::string_view line) {
    char text[BeijingTextBytes];
    if (HeadToBeijingText(line, text)) {
        out.append(text, BeijingTextBytes);
        if (line.size() > BatchHeadBytes) out.append(line.substr(BatchHeadBytes));
    } else {
        out.append(line);
    }
}

std::string ConvertLine(std::string_view line) {
    std::string out;
    AppendConvertedLine(out, line);
    return out;
}

std::string ConvertLines(const LineSource& source, const ProgressCallback& progress) {
    std::string out;
    for (std::size_t i = 0; i < source.Count(); ++i) {
        AppendConvertedLine(out, source.Line(i));
        out += "\r\n";
        if (progress) progress(i);
    }
    return out;
}

}  // namespace tavrolin
