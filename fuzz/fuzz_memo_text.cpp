// The memo's text under any sequence of edits, undos, redos and whole
// replacements read from the input. Properties:
// - every line break stays CR LF, and the piece starts always equal those
//   computed afresh from the bytes;
// - character steps are inverse and never stop inside CR LF, whichever
//   encoding the bytes are read in, and every offset rounds down to the
//   boundary before it;
// - from the latest step of the history, undoing everything gives back the
//   text the history started from, and redoing everything that text again.

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

#include "crlf_lines.h"
#include "fuzz_settings.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/memo_text.h"

namespace {

using tavrolin::NormalizeLineBreaks;
using tavrolin::fuzz::Fail;
using tavrolin::toolkit::LineNumber;
using tavrolin::toolkit::MemoText;
using tavrolin::toolkit::TEditKind;
using tavrolin::toolkit::TextEncoding;

void CheckPieces(const MemoText& text, std::string_view input) {
    const std::string& bytes = text.Copy();
    if (NormalizeLineBreaks(bytes) != bytes) Fail("a line break is not CR LF", input);
    // The lines, and the empty piece after a final break or of an empty text.
    const std::vector<tavrolin::testing::TextLine> lines = tavrolin::testing::CrLfLines(bytes);
    std::vector<std::size_t> expected;
    for (const auto& line : lines) expected.push_back(line.start);
    if (bytes.empty() || bytes.ends_with("\r\n")) expected.push_back(bytes.size());
    if (text.PieceCount() != expected.size()) Fail("piece count", input);
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (text.PieceStart(LineNumber(i)) != expected[i]) Fail("piece start", input);
    if (text.LineCount() != lines.size()) Fail("line count", input);
}

// The boundary `steps` characters on from `at`.
std::size_t Walk(const MemoText& text, std::size_t at, std::size_t steps) {
    while (steps-- > 0 && at < text.Size()) at = text.NextBoundary(at);
    return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider provider(data, size);
    MemoText text;
    text.SetEncoding(provider.ConsumeBool() ? TextEncoding::Gb18030 : TextEncoding::Utf8);
    text.Assign(NormalizeLineBreaks(provider.ConsumeRandomLengthString(256)), false);
    std::string base = text.Copy();  // what undoing everything must give back
    int operations = 0;
    while (provider.remaining_bytes() > 0 && ++operations < 64) {
        switch (provider.ConsumeIntegralInRange(0, 6)) {
        case 0:
        case 1: {
            const std::size_t at = Walk(text, 0, provider.ConsumeIntegralInRange<std::size_t>(0, 64));
            const std::size_t end = Walk(text, at, provider.ConsumeIntegralInRange<std::size_t>(0, 8));
            const std::string bytes = NormalizeLineBreaks(provider.ConsumeRandomLengthString(16));
            const auto kind = static_cast<TEditKind>(provider.ConsumeIntegralInRange(0, 2));
            if (text.Replace(at, end - at, bytes, kind) != at + bytes.size()) Fail("end of an edit", input);
            break;
        }
        case 2:
            if (text.CanUndo()) text.Undo();
            break;
        case 3:
            if (text.CanRedo()) text.Redo();
            break;
        case 4: text.CloseStep(); break;
        case 5:  // read the bytes the other way: no byte and no step changes
            text.SetEncoding(text.Encoding() == TextEncoding::Utf8 ? TextEncoding::Gb18030 : TextEncoding::Utf8);
            break;
        default: {
            const bool undoable = provider.ConsumeBool();
            text.Assign(NormalizeLineBreaks(provider.ConsumeRandomLengthString(64)), undoable);
            // An undoable replacement is one more step: undoing everything
            // still goes back to the start. Otherwise the history starts here.
            if (!undoable) base = text.Copy();
            break;
        }
        }
        CheckPieces(text, input);
    }
    for (std::size_t at = 0; at < text.Size(); at = text.NextBoundary(at)) {
        const std::size_t next = text.NextBoundary(at);
        if (next <= at || text.PreviousBoundary(next) != at) Fail("character steps are not inverse", input);
        if (text.Copy()[next - 1] == '\r') Fail("a step stops inside CR LF", input);
        for (std::size_t p = at; p < next; ++p)
            if (text.BoundaryAtOrBefore(p) != at) Fail("an offset does not round down to its boundary", input);
    }
    while (text.CanRedo()) text.Redo();
    const std::string latest = text.Copy();
    while (text.CanUndo()) text.Undo();
    if (text.Copy() != base) Fail("undoing everything", input);
    while (text.CanRedo()) text.Redo();
    if (text.Copy() != latest) Fail("redoing everything", input);
    CheckPieces(text, input);
    return 0;
}
