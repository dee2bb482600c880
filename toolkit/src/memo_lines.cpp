/*
 * Gives access to the memo's text by line or as a whole, and replaces, loads and saves it. New
 * text is brought to CR LF and passes through Assign, which checks the capacity and skips a
 * replacement that would change nothing. Whether the text counts as changed is told by comparing
 * its state id with the one last noted by MarkUnchanged.
 */
#include "tavrolin/toolkit/memo_lines.h"

#include <stdexcept>
#include <utility>

#include "tavrolin/toolkit/encoding.h"
#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/lines.h"

namespace tavrolin::toolkit {
namespace {

// Room a loaded text keeps for typing: without it the first key typed
// would move the whole text to a larger buffer.
constexpr std::size_t kSpareBytes = std::size_t{1} << 20;

}  // namespace

std::size_t TMemoLines::Count() const { return display_.Text().LineCount(); }

std::string_view TMemoLines::Line(std::size_t index) const {
    if (index >= Count()) throw std::out_of_range("memo line index out of range");
    return display_.Text().Piece(index);
}

std::string TMemoLines::Text() const { return display_.Text().Bytes(); }

void TMemoLines::SetText(std::string_view text, TEditHistory history) {
    Assign(ToCrLf(text), history, display_.Text().Encoding());
}

void TMemoLines::SetText(std::string&& text, TEditHistory history) {
    Assign(ToCrLf(std::move(text)), history, display_.Text().Encoding());
}

void TMemoLines::Assign(std::string crlfText, TEditHistory history, TextEncoding encoding) {
    // The size is measured after conversion: "a\nb" counts as 4 bytes. Throwing here leaves the
    // old text in place.
    if (crlfText.size() > capacity_) throw EInvalidOperation(std::string(messages::kMemoCapacity));
    // Equal bytes in another encoding still go through, as they read as different characters.
    if (crlfText == display_.Text().Bytes() && encoding == display_.Text().Encoding()) return;
    TUpdateBracket bracket(*this);
    display_.ReplaceText(std::move(crlfText), history, encoding);
}

void TMemoLines::Clear() {
    SetText(std::string());
    MarkUnchanged();
}

void TMemoLines::LoadFromFile(const std::string& name) {
    std::string bytes = ReadFileBytes(name, capacity_, kSpareBytes);
    // Must come before the bytes are moved from below.
    const TextEncoding encoding = DetectEncoding(bytes);
    Assign(ToCrLf(std::move(bytes)), TEditHistory::Fresh, encoding);
    MarkUnchanged();
}

void TMemoLines::SaveToFile(const std::string& name) const {
    WriteFileBytes(name, display_.Text().Bytes());
    // Reached once the write has returned, so if it throws the text still counts as changed.
    MarkUnchanged();
}

bool TMemoLines::Changed() const { return display_.Text().StateId() != unchangedState_; }

void TMemoLines::MarkUnchanged() const { unchangedState_ = display_.Text().StateId(); }

void TMemoLines::BeginUpdate() {
    // Calls nest: the first holds the display, and the matching last EndUpdate releases it.
    if (updateCount_++ == 0) display_.HoldDisplay(true);
}

void TMemoLines::EndUpdate() {
    // A surplus call is ignored, keeping the count from dropping below zero.
    if (updateCount_ == 0) return;
    if (--updateCount_ > 0) return;
    display_.HoldDisplay(false);
}

}  // namespace tavrolin::toolkit
