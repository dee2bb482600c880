#include "tavrolin/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tavrolin/datetime.h"

namespace tavrolin {

namespace {

// The value of ten decimal digits, or -1 when any byte is not a digit. Eight
// bytes are tested and added at once (the usual head is a full stamp).
std::int64_t TenDigitsValue(const char* p) {
    std::uint64_t eight;
    std::memcpy(&eight, p, 8);
    const std::uint64_t digits = eight - 0x3030303030303030ULL;
    // A byte is a digit when it is at least '0' and, after adding 0x46, still
    // below 0x80: both tests show up in the high bit of each byte.
    if (((eight + 0x4646464646464646ULL) | digits) & 0x8080808080808080ULL) return -1;
    const unsigned ninth = static_cast<unsigned char>(p[8]) - '0';
    const unsigned tenth = static_cast<unsigned char>(p[9]) - '0';
    if (ninth > 9 || tenth > 9) return -1;
    // Pairs, then quads, then the eight digits (first byte most significant).
    std::uint64_t v = (digits * 10 + (digits >> 8)) & 0x00FF00FF00FF00FFULL;
    v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFULL;
    v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFULL;
    return static_cast<std::int64_t>(v * 100 + std::uint64_t{ninth} * 10 + tenth);
}

}  // namespace

bool HeadToBeijingText(std::string_view line, char* out) {
    std::int64_t value = 0;  // at most ten digits
    if (line.size() >= BatchHeadBytes && line[0] >= '0' && line[0] <= '9') {
        value = TenDigitsValue(line.data());
        if (value <= 0) return false;
    } else {
        const std::string_view head = line.substr(0, std::min(line.size(), BatchHeadBytes));
        std::size_t i = 0;
        while (i < head.size() && head[i] == ' ') ++i;
        bool negative = false;
        if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
        if (i == head.size()) return false;
        for (; i < head.size(); ++i) {
            const char c = head[i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value == 0) return false;
        if (negative) value = -value;
    }
    // Heads run from -999999999 to 9999999999, Beijing 1938 to 2286; the serial
    // value of such a second always shows exactly that second, so the text is
    // written from the whole number directly.
    detail::WriteBeijingSecondsText(value + BeijingOffsetSeconds, RegionalSettings().TimeSep, out);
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
    std::size_t count = source.Count();
    // Room for the whole result at once: a converted head adds nine bytes and
    // every line gains CR LF. Growing a string of many megabytes step by step
    // costs far more than this pass over the lines.
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i) {
        room += std::max(source.Line(i).size(), BatchHeadBytes) + BeijingTextBytes - BatchHeadBytes + 2;
    }
    std::string out;
    out.reserve(room);
    // The count is asked anew before every line: a source that shrinks ends the run.
    for (std::size_t i = 0; i < count; count = source.Count()) {
        AppendConvertedLine(out, source.Line(i));
        out += "\r\n";
        if (progress) progress(i);
        ++i;
    }
    return out;
}

}  // namespace tavrolin
