// The stamp rules on any bytes. The first byte picks the time separator in
// force (':' or '.'), the rule, the annotation and the zone; the rest is one
// line, and also a list of lines.
// For the head and any rules:
// - the output is the line with each stamp run's text put over it (or, when
//   annotating, after it) and no other byte changed; the runs are those a
//   plain walk over the line finds, and each text is the calendar's text of
//   the run's seconds in the zone, with the run's fraction;
// - the any rule scanned in pieces, as a stream does, gives the same output.
// For the batch rule (head10), as the converter and its rule object run it:
// - the converter, the rule object and a plain model (tests/support) agree
//   on each line, and the measured length is the converted line's;
// - a line whose head is not a non-zero decimal comes out byte for byte;
// - a converted line is the 19-byte Beijing text of its head (the same text the
//   single conversion gives) followed by the bytes after the tenth;
// - ConvertLines gives one output line per input line, each the converted
//   input line followed by CR LF, and reports every line once, in order.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "crlf_lines.h"
#include "batch_model.h"
#include "fuzz_settings.h"
#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/lines.h"
#include "tavrolin/stamps.h"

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

// The batch rule as users run it: the converter the window's batch uses, and
// its rule object, which the command line's stream calls.
void CheckLine(std::string_view line, char timeSep) {
    const std::string_view head = line.substr(0, std::min(line.size(), BatchHeadBytes));
    StampConverter rule(StampOptions{}, timeSep);
    FoundStamp found;
    const bool converted = rule.FindStamp(line, found);
    if (converted != IsNonZeroDecimalHead(head)) fuzz::Fail("which heads convert", line);
    if (converted != Head10Stamps::Find(line, found)) fuzz::Fail("the rule object and the converter disagree", line);
    std::string out;
    rule.AppendLine(out, line);
    if (rule.ConvertedLength(line) != out.size()) fuzz::Fail("the measured length is not the converted one", line);
    std::string model;
    AppendConvertedLine(model, line);
    if (out != model) fuzz::Fail("the batch rule differs from its plain model", line);
    char text[BeijingTextBytes];
    if (!converted) {
        if (out != line) fuzz::Fail("a line that is not converted changed", line);
        return;
    }
    if (found.begin != 0 || found.end != head.size() || found.time.nanos != 0)
        fuzz::Fail("the stamp found is not the head", line);
    BeijingTextWriter texts(timeSep);
    Head10Stamps::Write(texts, line.data(), found, text);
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

// The plain model's line.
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWord(char c) { return IsDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsHigh(char c) { return static_cast<unsigned char>(c) >= 0x81 && static_cast<unsigned char>(c) <= 0xFE; }

// The neighbours of the run [begin, end) of `line` let it stand alone.
bool StandsAlone(std::string_view line, std::size_t begin, std::size_t end) {
    const auto at = [line](std::size_t i, std::size_t back) { return i >= back ? line[i - back] : '\n'; };
    const char b1 = at(begin, 1);
    const char b2 = at(begin, 2);
    if (IsWord(b1) || (b1 == '.' && IsDigit(b2)) || ((b1 == '+' || b1 == '-') && !IsWord(b2))) return false;
    if (IsHigh(b1) && IsDigit(b2) && IsHigh(at(begin, 3))) return false;
    const char a1 = end < line.size() ? line[end] : '\n';
    const char a2 = end + 1 < line.size() ? line[end + 1] : '\n';
    return !IsWord(a1) && !(a1 == '.' && IsDigit(a2));
}

// The text for a run: its seconds through the serial value and the pattern
// formatter, the rule's own writer left aside.
std::string RunText(std::string_view run, const StampOptions& options) {
    std::int64_t seconds = 0;
    for (std::size_t i = 0; i < 10; ++i) seconds = seconds * 10 + (run[i] - '0');
    std::string text = FormatDateTime(DateTimePattern, BeijingSecondsToSerial(static_cast<long double>(
                                                           seconds + options.zoneOffsetSeconds)));
    if (run.size() > 10) text += "." + std::string(run.substr(10));
    return options.annotate ? " [" + text + "]" : text;
}

void CheckRule(std::string_view line, const StampOptions& options, std::size_t piece) {
    StampConverter converter(options, RegionalSettings().TimeSep);
    const std::string out = converter.ConvertLine(line);
    std::string expected;
    std::size_t done = 0;
    std::size_t i = 0;
    if (options.rule == StampRule::Any)
        while (i < line.size() && !IsDigit(line[i])) ++i;
    while (i < line.size() && IsDigit(line[i])) {
        std::size_t end = i;
        while (end < line.size() && IsDigit(line[end])) ++end;
        const std::string_view run = line.substr(i, end - i);
        const bool length = run.size() == 10 || run.size() == 13 || run.size() == 16 || run.size() == 19;
        bool stamp = length && run.find_first_not_of('0') != std::string_view::npos;
        if (stamp && options.rule == StampRule::Any) {
            const std::string text = RunText(run, {StampRule::Any, false, options.zoneOffsetSeconds, 1, 9999});
            const int year = std::stoi(text.substr(0, 4));
            stamp = StandsAlone(line, i, end) && year >= options.fromYear && year <= options.toYear;
        }
        if (stamp) {
            const std::size_t from = options.annotate ? end : i;
            expected.append(line.substr(done, from - done));
            expected += RunText(run, options);
            done = end;
        }
        i = end;
        while (i < line.size() && !IsDigit(line[i])) ++i;
        if (options.rule == StampRule::Head) break;
    }
    expected.append(line.substr(done));
    if (out != expected) fuzz::Fail("a stamp rule changed other bytes or missed a run", line);

    if (options.rule != StampRule::Any) return;
    class Collect final : public StampConverter::Sink {
    public:
        Collect(StampConverter& rule, const char* start) : rule_(rule), pending_(start) {}
        void Stamp(const char* begin, const char* end) override {
            out.append(pending_, rule_.Any().From(begin, end));
            char text[MaxStampTextBytes];
            out.append(text, rule_.Head().WriteRun(rule_.Texts(), begin, static_cast<std::size_t>(end - begin), text));
            pending_ = end;
        }
        void To(const char* end) {
            out.append(pending_, end);
            pending_ = end;
        }
        std::string out;

    private:
        StampConverter& rule_;
        const char* pending_;
    };
    const char* const begin = line.data();
    const char* const end = begin + line.size();
    Collect sink(converter, begin);
    const char* from = begin;
    for (const char* stop = begin; stop < end;) {
        stop += std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(piece), end - stop);
        const char* const context = from - std::min<std::ptrdiff_t>(from - begin, 3);
        const char* const settled = converter.ScanAny(context, from, stop, stop == end, sink);
        if (stop - settled > static_cast<std::ptrdiff_t>(MaxStampDigits + 2)) fuzz::Fail("too much unsettled", line);
        sink.To(settled);
        from = std::max(from, settled);
    }
    sink.To(end);
    if (sink.out != out) fuzz::Fail("the any rule in pieces differs", line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    TRegionalSettings settings = IsoRegionalSettings();
    settings.TimeSep = (data[0] & 1) ? '.' : ':';
    SetRegionalSettings(settings);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const unsigned rule = (data[0] >> 1) % 3;
    if (rule == 0) {
        CheckLine(bytes, settings.TimeSep);
        CheckLines(bytes);
        return 0;
    }
    static constexpr int kZones[] = {BeijingOffsetSeconds, 0, MaxZoneOffsetSeconds, -MaxZoneOffsetSeconds};
    StampOptions options;
    options.rule = rule == 1 ? StampRule::Head : StampRule::Any;
    options.annotate = (data[0] & 8) != 0;
    options.zoneOffsetSeconds = kZones[(data[0] >> 4) & 3];
    if (data[0] & 64) {
        options.fromYear = 1;
        options.toYear = 9999;
    }
    CheckRule(bytes, options, 1 + (size % 23));
    return 0;
}
