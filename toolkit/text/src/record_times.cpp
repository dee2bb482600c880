// Looking back from a line for the stamps around it, a line at a time.

#include "tavrolin/text/record_times.h"

#include "tavrolin/text/line_time.h"

namespace tavrolin::toolkit {
namespace {

// The nearest stamped line at or before `last`, within kRecordLookBackLines lines.
std::optional<StampedLine> StampedAtOrBefore(const MemoText& text, std::size_t last) {
    const std::size_t stop = last >= kRecordLookBackLines ? last - kRecordLookBackLines + 1 : 0;
    for (std::size_t line = last + 1; line-- > stop;) {
        if (const std::optional<StampTime> time = LineTime(text.Piece(LineNumber(line))))
            return StampedLine{LineNumber(line), *time};
    }
    return std::nullopt;
}

}  // namespace

std::optional<StampedLine> RecordStart(const MemoText& text, LineNumber line) {
    if (line.value() >= text.PieceCount()) return std::nullopt;
    return StampedAtOrBefore(text, line.value());
}

std::optional<StampedLine> StampedBefore(const MemoText& text, LineNumber line) {
    if (line.value() == 0) return std::nullopt;
    return StampedAtOrBefore(text, std::min(line.value(), text.PieceCount()) - 1);
}

}  // namespace tavrolin::toolkit
