#include "tavrolin/batch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "tavrolin/datetime.h"
#include "tavrolin/posix_io.h"

namespace tavrolin {

bool detail::OtherHeadUnixSeconds(std::string_view head, std::int64_t& seconds) {
    std::int64_t value = 0;  // at most ten digits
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
    seconds = negative ? -value : value;
    return true;
}

bool HeadToBeijingText(std::string_view line, char* out) {
    std::int64_t value = 0;
    if (!HeadUnixSeconds(line, value)) return false;
    // Heads run from -999999999 to 9999999999, Beijing 1938 to 2286; the serial
    // value of such a second always shows exactly that second, so the text is
    // written from the whole number directly. Lines in a row mostly share
    // their minute: one writer per thread keeps it.
    thread_local BeijingTextWriter texts(RegionalSettings().TimeSep);
    if (texts.TimeSep() != RegionalSettings().TimeSep) texts = BeijingTextWriter(RegionalSettings().TimeSep);
    texts.Write(value, out);
    return true;
}

std::uint64_t BeijingTextWriter::StartMinute(std::int64_t unixSeconds) {
    // Beijing minutes start with Unix minutes, so the seconds are those of
    // the Unix time (counted forward from the minute's start when negative).
    static_assert(BeijingOffsetSeconds % 60 == 0);
    const std::int64_t second = (unixSeconds % 60 + 60) % 60;
    minuteStart_ = unixSeconds - second;
    detail::WriteBeijingSecondsText(minuteStart_ + BeijingOffsetSeconds, timeSep_, minuteText_);
    return static_cast<std::uint64_t>(second);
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
    AdviseHugePages(out.data(), out.capacity());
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
