// The batch rule on any bytes. The first byte picks the time separator in force
// (':' or '.'); the rest is one line, and also a list of lines. Properties:
// - a line whose head is not a non-zero decimal comes out byte for byte;
// - a converted line is the 19-byte Beijing text of its head (the same text the
//   single conversion gives) followed by the bytes after the tenth;
// - ConvertLines gives one output line per input line, each the converted
//   input line followed by CR LF, and reports every line once, in order.

#include <string>
#include <vector>

#include "crlf_lines.h"
#include "fuzz_settings.h"
#include "tavrolin/batch.h"
#include "tavrolin/lines.h"

namespace {

using namespace tavrolin;

// Spaces, an optional sign, then only decimal digits, not all zero.
bool IsNonZeroDecimalHead(std::string_view head) {
    head.remove_prefix(std::min(head.find_first_not_of(' '), head.size()));
    if (!head.empty() && (head[0] == '+' || head[0] == '-')) head.remove_prefix(1);
    if (head.empty() || head.find_first_not_of("0123456789") != std::string_view::npos) return false;
    return head.find_first_not_of('0') != std::string_view::npos;
}

bool HasShape(std::string_view text, char timeSep) {
    const std::string shape = std::string("dddd-dd-dd dd") + timeSep + "dd" + timeSep + "dd";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
    }
    return true;
}

void CheckLine(std::string_view line, char timeSep) {
    const std::string_view head = line.substr(0, std::min(line.size(), BatchHeadBytes));
    char text[BeijingTextBytes];
    const bool converted = HeadToBeijingText(line, text);
    if (converted != IsNonZeroDecimalHead(head)) fuzz::Fail("which heads convert", line);
    std::string out;
    AppendConvertedLine(out, line);
    if (!converted) {
        if (out != line) fuzz::Fail("a line that is not converted changed", line);
        return;
    }
    const std::string_view beijing(text, BeijingTextBytes);
    if (!HasShape(beijing, timeSep)) fuzz::Fail("converted head has the wrong shape", line);
    const std::string_view tail = line.size() > BatchHeadBytes ? line.substr(BatchHeadBytes) : "";
    if (out != std::string(beijing) + std::string(tail)) fuzz::Fail("converted line is not text + tail", line);
    if (UnixTextToBeijingText(head) != beijing) fuzz::Fail("batch and single conversion disagree", line);
}

class TextLines : public LineSource {
public:
    explicit TextLines(std::string_view text) : lines_(testing::CrLfLines(text)) {}
    std::size_t Count() const override { return lines_.size(); }
    std::string_view Line(std::size_t index) const override { return lines_[index].text; }

private:
    std::vector<testing::TextLine> lines_;
};

std::string Converted(std::string_view line) {
    std::string out;
    AppendConvertedLine(out, line);
    return out;
}

void CheckLines(std::string_view data) {
    const std::string text = NormalizeLineBreaks(data);
    const TextLines lines(text);
    std::size_t nextProgress = 0;
    const std::string out = ConvertLines(lines, [&](std::size_t index) {
        if (index != nextProgress++) fuzz::Fail("progress out of order", data);
    });
    if (nextProgress != lines.Count()) fuzz::Fail("progress count", data);
    const std::vector<testing::TextLine> outLines = testing::CrLfLines(out);
    if (outLines.size() != lines.Count()) fuzz::Fail("ConvertLines changed the line count", data);
    if (lines.Count() == 0 ? !out.empty() : !out.ends_with("\r\n")) fuzz::Fail("output end", data);
    for (std::size_t i = 0; i < lines.Count(); ++i) {
        if (outLines[i].text != Converted(lines.Line(i))) fuzz::Fail("output line", data);
    }
    // A second run over the result sees the same number of lines.
    if (testing::CrLfLines(ConvertLines(TextLines(out))).size() != lines.Count()) fuzz::Fail("second run", data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TRegionalSettings settings = IsoRegionalSettings();
    settings.TimeSep = (data[0] & 1) ? '.' : ':';
    SetRegionalSettings(settings);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckLine(bytes, settings.TimeSep);
    CheckLines(bytes);
    return 0;
}
