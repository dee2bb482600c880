// The list's layout under any sequence of edits, undos and replacements read
// from the input, with whole-number widths so that sums are exact. Lines are
// made long by repeating the input's bytes, so that remembered places along
// them are built, kept, moved and dropped; the bytes are read as UTF-8 or as
// GB18030, and the reading changes between edits. Properties, after every change:
// - the x of a boundary equals the sum of the advances before it on its line;
// - the boundary nearest to that x is the boundary itself;
// - the horizontal range reaches the end of every line.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <string>

#include "fuzz_settings.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/memo_layout.h"
#include "tavrolin/text/memo_text.h"

namespace {

using tavrolin::NormalizeLineBreaks;
using tavrolin::fuzz::Fail;
using tavrolin::toolkit::GlyphAt;
using tavrolin::toolkit::MemoLayout;
using tavrolin::toolkit::MemoText;
using tavrolin::toolkit::TEditKind;
using tavrolin::toolkit::TextEncoding;

double Width(char32_t shown) { return shown < 0x80 ? 1 + shown % 3 : 2 + shown % 5; }

// The bytes read, repeated up to `copies` times.
std::string Repeated(FuzzedDataProvider& provider, std::size_t maxLength, std::size_t copies) {
    const std::string unit = provider.ConsumeRandomLengthString(maxLength);
    std::string out;
    for (std::size_t n = provider.ConsumeIntegralInRange<std::size_t>(1, copies); n > 0; --n) out += unit;
    return NormalizeLineBreaks(out);
}

// The first boundary at or after `at`.
std::size_t BoundaryNear(const MemoText& text, std::size_t at) {
    const std::size_t before = text.BoundaryAtOrBefore(at);
    return before == at ? at : text.NextBoundary(before);
}

void Check(const MemoText& text, const MemoLayout& layout, FuzzedDataProvider& provider, std::string_view input) {
    for (int probe = 0; probe < 4; ++probe) {
        const std::size_t at = BoundaryNear(text, provider.ConsumeIntegralInRange<std::size_t>(0, text.Size()));
        double walked = 0;
        const std::string whole = text.Copy();
        for (std::size_t p = text.PieceStart(text.PieceOf(at)); p < at; p = text.NextBoundary(p)) {
            const auto glyph = GlyphAt(whole, p, text.Encoding());
            walked += glyph.tab ? layout.TabAdvance(walked) : Width(glyph.shown);
        }
        const double x = layout.XOf(at);
        if (x != walked) Fail("x of a boundary", input);
        if (layout.OffsetAtX(text.PieceOf(at), x) != at) Fail("boundary nearest to its own x", input);
    }
    for (tavrolin::toolkit::LineNumber piece(0); piece.value() < text.PieceCount(); ++piece)
        if (layout.Widest() < layout.PieceWidth(piece)) Fail("range short of a line's end", input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    FuzzedDataProvider provider(data, size);
    MemoText text;
    text.SetEncoding(provider.ConsumeBool() ? TextEncoding::Gb18030 : TextEncoding::Utf8);
    MemoLayout layout(text);
    layout.SetMeasure(Width);
    text.Assign(Repeated(provider, 64, 400), false);
    layout.AfterChange();
    int operations = 0;
    while (provider.remaining_bytes() > 0 && ++operations < 32) {
        switch (provider.ConsumeIntegralInRange(0, 4)) {
        case 0:
        case 1: {
            const std::size_t at = BoundaryNear(text, provider.ConsumeIntegralInRange<std::size_t>(0, text.Size()));
            std::size_t end = at;
            for (auto n = provider.ConsumeIntegralInRange(0, 4); n > 0 && end < text.Size(); --n)
                end = text.NextBoundary(end);
            text.Replace(at, end - at, Repeated(provider, 8, 8), TEditKind::Typing);
            break;
        }
        case 2:
            if (text.CanUndo()) text.Undo();
            break;
        case 3:  // the other reading: every width and place measured again
            text.SetEncoding(text.Encoding() == TextEncoding::Utf8 ? TextEncoding::Gb18030 : TextEncoding::Utf8);
            layout.MeasureAll();
            Check(text, layout, provider, input);
            continue;
        default: text.Assign(Repeated(provider, 64, 400), provider.ConsumeBool()); break;
        }
        layout.AfterChange();
        Check(text, layout, provider, input);
    }
    return 0;
}
