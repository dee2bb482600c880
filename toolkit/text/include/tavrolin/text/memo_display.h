#pragma once
// What the memo's lines (TMemoLines) need of the control that shows them, so
// that the lines are built and tested without widgets.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "tavrolin/text/encoding.h"
#include "tavrolin/text/kept_tail.h"

namespace tavrolin::toolkit {

class FileSource;
class MemoText;
class TextSource;
class TextSource;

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
    // What the control shows of it: the same text, or a filter's kept lines.
    virtual const MemoText& ShownText() const { return Text(); }
    // The whole text replaced by `crlfText`, whose breaks are all CR LF, read
    // in `encoding` from now on.
    virtual void ReplaceText(std::string crlfText, TEditHistory history, TextEncoding encoding) = 0;
    // The same with a source's whole text (a file, a batch written to a file).
    virtual void ReplaceSource(std::shared_ptr<const TextSource> source, TEditHistory history,
                               TextEncoding encoding) = 0;
    // The file being loaded has more lines indexed: the text follows it.
    virtual void SourceGrew(const std::shared_ptr<const TextSource>& source, std::size_t oldSize,
                            std::size_t newSize) = 0;
    // The text is read in `encoding` from now on (no byte changes).
    virtual void ShowInEncoding(TextEncoding encoding) = 0;
    // Stops redrawing, or starts again with one redraw at once.
    virtual void HoldDisplay(bool held) = 0;
    // The pieces of `file` from `keep` on dropped, and of the batch results
    // made from them, in the text and its history: that file no longer holds
    // what was loaded there; what `kept` holds of them stays, read from it.
    // Returns how many line breaks stayed so.
    virtual std::size_t CutSource(const FileSource* file, std::size_t keep, const KeptTail::Frozen* kept = nullptr) = 0;
    // Lines that arrived at the end of the followed file (breaks all CR LF),
    // added at the end outside the history.
    virtual void AppendArrived(std::string_view crlfBytes) = 0;
    // The same with a range of a source (lines read from the followed file).
    virtual void AppendArrived(std::shared_ptr<const TextSource> source, std::size_t from, std::size_t to) = 0;

protected:
    ~TMemoDisplay() = default;
};

}  // namespace tavrolin::toolkit
