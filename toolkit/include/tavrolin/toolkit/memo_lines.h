#pragma once
// The memo's lines as the commands see them: counted and read straight from
// the bytes the memo shows, replaced whole, loaded and saved. It knows the
// control only through TMemoDisplay, so it is built and tested without widgets.

#include <cstddef>
#include <string>
#include <string_view>

#include "tavrolin/line_source.h"
#include "tavrolin/toolkit/memo_text.h"

namespace tavrolin::toolkit {

// The most text the memo takes, in bytes. A file or a batch result above it
// is refused whole, so that the list and the undo history stay within memory.
inline constexpr std::size_t MemoCapacityBytes = std::size_t{256} << 20;

// How a replacement of the memo's whole text meets the undo history.
enum class TEditHistory {
    Undoable,  // one edit that Ctrl+Z takes back; earlier edits are forgotten
    Fresh,     // the history starts anew, as for a newly opened file
};

// What the list needs of the control that shows it: the text to read, the
// one way to replace it whole, and a display that can be held still.
class TMemoDisplay {
public:
    virtual const MemoText& Text() const = 0;
    // The whole text replaced by `crlfText`, whose breaks are all CR LF, read
    // in `encoding` from now on.
    virtual void ReplaceText(std::string crlfText, TEditHistory history, TextEncoding encoding) = 0;
    // Stops redrawing, or starts again with one redraw at once.
    virtual void HoldDisplay(bool held) = 0;

protected:
    ~TMemoDisplay() = default;
};

// The memo's lines: one byte text whose lines are separated by CR LF, a final
// empty piece not counted. Count and line i are read straight from the bytes
// the memo shows, so a batch that asks for the count before every line costs
// nothing extra.
class TMemoLines final : public LineSource {
public:
    explicit TMemoLines(TMemoDisplay& display) : display_(display) {}

    std::size_t Count() const override;
    // The line without its CR LF, whatever its length; valid until the memo
    // next changes.
    std::string_view Line(std::size_t index) const override;
    std::string Text() const;

    // Every line break becomes CR LF, then the text replaces the whole memo,
    // read in the memo's encoding; an equal text changes nothing. Throws EInvalidOperation "Text exceeds
    // memo capacity" when the result is above Capacity(), changing nothing.
    void SetText(std::string_view text, TEditHistory history = TEditHistory::Undoable);
    // The same, taking over a text the caller no longer needs (no copy of it).
    void SetText(std::string&& text, TEditHistory history = TEditHistory::Undoable);
    void SetText(const char* text, TEditHistory history = TEditHistory::Undoable) {
        SetText(std::string_view(text), history);
    }
    // Empties the list, as an edit that can be undone.
    void Clear();
    // The file's bytes as the new text (SetText with a fresh history: undoing
    // a load would keep the whole earlier text in memory), read in the
    // encoding DetectEncoding finds. Throws EFOpenError "Cannot open file
    // NAME" or EInvalidOperation; nothing changes then.
    void LoadFromFile(const std::string& name);
    // Replaces the file with the text byte for byte, all or nothing. Throws
    // EFCreateError "Cannot create file NAME" or EWriteError "Stream write error".
    void SaveToFile(const std::string& name) const;

    // The update bracket: the display stops redrawing when the count goes from
    // 0 to 1 and is redrawn at once when it comes back to 0. Brackets nest.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    std::size_t Capacity() const { return capacity_; }
    // A lower limit than MemoCapacityBytes, for tests of a full memo.
    void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

    // Whether the text differs from what it was when last loaded, saved or
    // cleared, or at MarkUnchanged (for a text the program put there itself),
    // by the undo history: edits undone back to that text are no change.
    bool Changed() const;
    void MarkUnchanged() const;

private:
    void Assign(std::string crlfText, TEditHistory history, TextEncoding encoding);

    TMemoDisplay& display_;
    mutable std::uint64_t unchangedState_ = 0;
    int updateCount_ = 0;
    std::size_t capacity_ = MemoCapacityBytes;
};

// Holds a list's update bracket open for its own lifetime, so that it closes
// on every way out of a command.
class TUpdateBracket {
public:
    explicit TUpdateBracket(TMemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }
    ~TUpdateBracket() { lines_.EndUpdate(); }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    TMemoLines& lines_;
};

}  // namespace tavrolin::toolkit
