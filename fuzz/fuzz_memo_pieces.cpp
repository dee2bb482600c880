// The list's storage over real files against a plain string: the input is a
// run of commands (loads of files written to a scratch folder, edits, batches
// in memory and through a temporary file, a batch stopped by an error, saves
// to another file and over the loaded one, undo, redo, clear, a whole new
// text), applied to the list and to the string alike. Properties, after every
// command:
// - the list's bytes are the string's; its line count, every line's start,
//   end and bytes are those of the string's CR LF lines;
// - a save writes exactly the string's bytes, and the list still reads the
//   bytes it loaded when the save went over its own file;
// - a loaded file is read in the encoding its whole text has;
// - a batch stopped by an error leaves the list as it was.

#include <fuzzer/FuzzedDataProvider.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "crlf_lines.h"
#include "batch_model.h"
#include "plain_display.h"
#include "fuzz_settings.h"
#include "tavrolin/batch.h"
#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/stamps.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/memo_text.h"

namespace {

using tavrolin::NormalizeLineBreaks;
using tavrolin::fuzz::Fail;
using tavrolin::testing::PlainDisplay;
using tavrolin::toolkit::LineNumber;
using tavrolin::toolkit::MemoText;
using tavrolin::toolkit::TEditKind;
using tavrolin::toolkit::TextEncoding;
using tavrolin::toolkit::TMemoLines;


// Pieces of log text: stamps, a head the batch below refuses, every kind of
// break, NUL, GB18030 and UTF-8 characters, and stray bytes.
const std::string_view kTokens[] = {
    "1266822000",       " -12",         "0x0000001F", "word", "\n",       "\r\n", "\r", {"\0", 1}, "\xD6\xD0\xCE\xC4",
    "\x81\x30\x81\x30", "\xE4\xB8\xAD", "\xFF",       "\t",   "\r\r\n\n", "\xD6",
};

std::string MakeText(FuzzedDataProvider& provider, int most) {
    std::string text;
    const int tokens = provider.ConsumeIntegralInRange(0, most);
    for (int i = 0; i < tokens && provider.remaining_bytes() > 0; ++i) {
        const auto choice = provider.ConsumeIntegral<std::uint8_t>();
        if (choice < 200) {
            text += kTokens[choice % std::size(kTokens)];
        } else if (choice < 250) {
            text += provider.ConsumeIntegral<char>();
        } else if (choice < 253) {  // a line too long for the index's 16-bit distances
            text.append(70000 + provider.ConsumeIntegralInRange(0, 300), 'L');
        } else {  // lines enough for several blocks of the index
            for (int line = 0; line < 150; ++line) text += line % 3 == 0 ? "1266822000 x\r\n" : "y\n";
        }
    }
    return text;
}

// The batch's rule, with one more: a line that starts with "0x" stops it.
void Convert(std::string& out, std::string_view line) {
    if (line.starts_with("0x")) throw tavrolin::EConvertError("stopped at " + std::string(line.substr(0, 10)));
    tavrolin::AppendConvertedLine(out, line);
}

// Its measure, as the rules that take the stamp at the head give one: the
// same stop, and the converted length without the bytes.
std::size_t Measure(std::string_view line) {
    if (line.starts_with("0x")) throw tavrolin::EConvertError("stopped at " + std::string(line.substr(0, 10)));
    static const tavrolin::StampConverter rule(tavrolin::StampOptions{}, ':');
    return rule.ConvertedLength(line);
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void CheckSame(const MemoText& text, const std::string& model, std::string_view input) {
    if (text.Size() != model.size() || !text.Equals(model) || text.Copy() != model) Fail("the bytes differ", input);
    const std::vector<tavrolin::testing::TextLine> lines = tavrolin::testing::CrLfLines(model);
    if (text.LineCount() != lines.size()) Fail("line count", input);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const LineNumber line(i);
        if (text.PieceStart(line) != lines[i].start) Fail("line start", input);
        if (text.PieceEnd(line) != lines[i].start + lines[i].text.size()) Fail("line end", input);
        if (text.Piece(line) != lines[i].text) Fail("line bytes", input);
        if (text.PieceOf(lines[i].start) != line) Fail("line of an offset", input);
    }
}

std::string scratch;

void RemoveScratch() {
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);  // for the timer of a load still indexing
    const char* env = std::getenv("TMPDIR");
    std::string pattern = std::string(env != nullptr && *env != '\0' ? env : "/tmp") + "/tavrolin-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    scratch = pattern;
    std::atexit(RemoveScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider provider(data, size);
    PlainDisplay display;
    MemoText& text = display.text;
    std::string model;
    std::vector<std::string> history{model};  // the model of every state undo goes back to
    std::vector<std::string> undone;          // and of every state redo brings back
    std::string loaded;                       // the file loaded last, while it is there
    const auto changed = [&](std::string now) {
        if (now == model) return;
        model = std::move(now);
        history.push_back(model);
        undone.clear();
    };
    int files = 0;
    {
        TMemoLines lines(display);
        for (int command = 0; command < 48 && provider.remaining_bytes() > 0; ++command) {
            switch (provider.ConsumeIntegralInRange(0, 10)) {
            case 0: {  // a load
                const std::string bytes = MakeText(provider, 40);
                loaded = scratch + "/load-" + std::to_string(files++) + ".log";
                std::ofstream(loaded, std::ios::binary | std::ios::trunc) << bytes;
                lines.LoadFromFile(loaded);
                lines.WaitLoaded({});
                if (text.Encoding() != tavrolin::toolkit::DetectEncoding(bytes)) Fail("the encoding of a load", input);
                model = NormalizeLineBreaks(bytes);
                history.assign(1, model);
                undone.clear();
                break;
            }
            case 1: {  // a batch, in memory or through a temporary file
                lines.SetStreamThreshold(provider.ConsumeBool() ? 0 : std::numeric_limits<std::size_t>::max());
                std::string converted;
                bool stopped = false;
                try {
                    for (const auto& line : tavrolin::testing::CrLfLines(model)) {
                        Convert(converted, line.text);
                        converted += "\r\n";
                    }
                } catch (const tavrolin::EConvertError&) {
                    stopped = true;
                }
                try {
                    const bool measured = provider.ConsumeBool();
                    lines.ConvertAll(Convert, {}, measured ? tavrolin::toolkit::LineMeasure(Measure) : nullptr);
                    if (stopped) Fail("a batch went past the line that stops it", input);
                    changed(std::move(converted));
                } catch (const tavrolin::EConvertError&) {
                    if (!stopped) Fail("a batch stopped where nothing stops it", input);
                }
                break;
            }
            case 2: {  // a save to another file
                const std::string target = scratch + "/saved.log";
                lines.SaveToFile(target);
                if (ReadAll(target) != model) Fail("the saved bytes", input);
                break;
            }
            case 3: {  // a save over the file loaded last; with a second name it is written in place
                if (loaded.empty()) break;
                const bool linked = provider.ConsumeBool();
                const std::string link = loaded + ".link-" + std::to_string(files++);
                if (linked && ::link(loaded.c_str(), link.c_str()) != 0) Fail("a second name", input);
                lines.SaveToFile(loaded);
                if (ReadAll(loaded) != model) Fail("the bytes saved over the loaded file", input);
                if (linked && ReadAll(link) != model) Fail("the bytes saved in place", input);
                break;
            }
            case 4:
                if (text.CanUndo() != (history.size() > 1)) Fail("what there is to undo", input);
                if (text.CanUndo()) {
                    text.Undo();
                    undone.push_back(history.back());
                    history.pop_back();
                    model = history.back();
                }
                break;
            case 5:
                if (text.CanRedo() != !undone.empty()) Fail("what there is to redo", input);
                if (text.CanRedo()) {
                    text.Redo();
                    history.push_back(undone.back());
                    undone.pop_back();
                    model = history.back();
                }
                break;
            case 6:
                lines.Clear();
                changed({});
                break;
            case 7: {  // a whole new text, undoable
                const std::string bytes = MakeText(provider, 12);
                lines.SetText(bytes);
                changed(NormalizeLineBreaks(bytes));
                break;
            }
            default: {  // an edit between character boundaries
                const std::size_t at = text.BoundaryAtOrBefore(
                    provider.ConsumeIntegralInRange<std::size_t>(0, text.Size()));
                const std::size_t end = text.BoundaryAtOrBefore(
                    std::min(text.Size(), at + provider.ConsumeIntegralInRange<std::size_t>(0, 40)));
                const std::string bytes = NormalizeLineBreaks(MakeText(provider, 4));
                if (end == at && bytes.empty()) break;
                if (text.Replace(at, end - at, bytes, TEditKind::Separate) != at + bytes.size())
                    Fail("the end of an edit", input);
                std::string now = model;
                now.replace(at, end - at, bytes);
                model = std::move(now);
                history.push_back(model);
                undone.clear();
                break;
            }
            }
            CheckSame(text, model, input);
        }
        // Every state of the history is still there, back and forth.
        while (text.CanUndo()) text.Undo();
        if (text.Copy() != history.front()) Fail("undoing everything", input);
        while (text.CanRedo()) text.Redo();
        const std::string& latest = undone.empty() ? history.back() : undone.front();
        if (text.Copy() != latest) Fail("redoing everything", input);
    }
    for (const auto& entry : std::filesystem::directory_iterator(scratch)) std::filesystem::remove(entry.path());
    return 0;
}
