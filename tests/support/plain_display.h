/*
 * Forwards what the lines report to a single MemoText, so that a test can drive the lines and then
 * look at the text they produced. A replacement sets the encoding before it hands over the text or
 * shared source, and turns the history into a flag that is true only for Undoable. Growth and
 * arrivals go to the same text, and a cut passes MemoText's result back to the lines.
 */
#pragma once
// The memo's side of the lines without a widget: a MemoText that takes every
// replacement, growth, cut and arrival the lines hand it.

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/memo_text.h"

namespace tavrolin::testing {

class PlainDisplay final : public toolkit::TMemoDisplay {
public:
    const toolkit::MemoText& Text() const override { return text; }
    void ReplaceText(std::string crlfText, toolkit::TEditHistory history, toolkit::TextEncoding encoding) override {
        text.SetEncoding(encoding);
        text.Assign(std::move(crlfText), history == toolkit::TEditHistory::Undoable);
    }
    void ReplaceSource(std::shared_ptr<const toolkit::TextSource> source, toolkit::TEditHistory history,
                       toolkit::TextEncoding encoding) override {
        text.SetEncoding(encoding);
        text.AssignSource(std::move(source), history == toolkit::TEditHistory::Undoable);
    }
    void SourceGrew(const std::shared_ptr<const toolkit::TextSource>& source, std::size_t oldSize,
                    std::size_t newSize) override {
        text.Grow(source, oldSize, newSize);
    }
    void ShowInEncoding(toolkit::TextEncoding encoding) override { text.SetEncoding(encoding); }
    // There is no painting to put off, so changes reach the text at once even while the display is
    // held.
    void HoldDisplay(bool) override {}
    std::size_t CutSource(const toolkit::FileSource* file, std::size_t keep,
                          const toolkit::KeptTail::Frozen* kept) override {
        return text.CutSource(file, keep, kept);
    }
    void AppendArrived(std::string_view crlfBytes) override { text.AppendArrived(crlfBytes); }
    void AppendArrived(std::shared_ptr<const toolkit::TextSource> source, std::size_t from, std::size_t to) override {
        text.AppendArrived(std::move(source), from, to);
    }

    // Public so that tests can reach it directly; Text() returns a reference to this same object,
    // which shows later changes too.
    toolkit::MemoText text;
};

}  // namespace tavrolin::testing
