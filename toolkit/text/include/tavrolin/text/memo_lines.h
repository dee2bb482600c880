#pragma once
// The memo's lines as the commands see them: counted and read straight from
// the bytes the memo shows, replaced whole, loaded and saved (by the classes
// it holds for loading, saving, following and watching files), and whether
// they changed. It knows the control only through TMemoDisplay, so it is
// built and tested without widgets.

#include <cstddef>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/batch.h"
#include "tavrolin/errors.h"
#include "tavrolin/line_source.h"
#include "tavrolin/compression.h"
#include "tavrolin/text/converted_source.h"
#include "tavrolin/text/decompression.h"
#include "tavrolin/text/file_following.h"
#include "tavrolin/text/file_loading.h"
#include "tavrolin/text/file_saver.h"
#include "tavrolin/text/file_watch.h"
#include "tavrolin/text/memo_display.h"
#include "tavrolin/text/memo_text.h"
#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/stream_loading.h"
#include "tavrolin/text/timeline_counter.h"
#include "tavrolin/text/update_bracket.h"

namespace tavrolin::toolkit {

// The most text the memo takes, in bytes: no limit of its own. A loaded file
// is read as needed and only its line index is held, so what limits a file
// is the memory its index takes.
inline constexpr std::size_t MemoCapacityBytes = std::numeric_limits<std::size_t>::max();
// What a pipe or a device loaded adds at most: it is held in memory, since it
// cannot be read again.
inline constexpr std::size_t StreamCapacityBytes = std::size_t{1} << 30;

// The memo's lines: one byte text whose lines are separated by CR LF, a final
// empty piece not counted. Count and line i are read straight from the bytes
// the memo shows, so a batch that asks for the count before every line costs
// nothing extra.
class TMemoLines final : public LineSource, private WatchedList {
public:
    explicit TMemoLines(TMemoDisplay& display);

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
    // Empties the list, as an edit that can be undone; or, when the list
    // reads a decompressed temporary file, for good, so that its room on
    // disk is freed at once. A load under way stops.
    void Clear();
    // The file's bytes as the new text (SetText with a fresh history: undoing
    // a load would keep the whole earlier text in memory), read in the
    // encoding DetectEncoding finds. Throws EFOpenError "Cannot open file
    // NAME" (with the reason as its hint) or EInvalidOperation; nothing
    // changes then.
    void LoadFromFile(const std::string& name);
    // A regular file is read as needed: the lines indexed within a moment
    // are shown and the rest is indexed while the window answers (Loading;
    // OnLoadProgress after each step, OnLoadDone at the end with the error
    // that ended it, if any). A pipe, a device or a /proc file is read the
    // same way to its end, its lines arriving as they are read, held in
    // memory up to StreamCapacityBytes (or Capacity(), when lower); one
    // in a compressed format is decompressed as it is read, within the same
    // bound, and ends as a compressed file's load when cut short or corrupt.
    // A regular file in gzip, bzip2, xz or zstd (told by its first bytes)
    // is decompressed in the background into a private temporary file
    // (Decompression), which is loaded as it grows; the load ends with the
    // decompression, with an error when its data is cut short or corrupt
    // or the temporary file's folder fills (LoadKeptPart: the lines read
    // before stay). The temporary file goes once the list no longer reads
    // it: after another load, or Clear.
    bool Loading() const { return loading_.Active() || stream_.Active(); }
    // Whether a file's index is still built (the list grows at its end).
    bool Indexing() const { return loading_.Active(); }
    // Whether the last load ended early with an error that kept the lines
    // read before it (a compressed file's or stream's).
    bool LoadKeptPart() const { return partLoaded_; }
    // Share of the loading file indexed (of a stream: of the bytes it may
    // add), 0 to 1.
    double LoadProgress() const;
    // Stops indexing the file being loaded: the lines found so far stay.
    void CancelLoad();
    // Holds the caller until the file being loaded is indexed, calling `tick`
    // every few hundredths of a second (a command that needs every line).
    void WaitLoaded(const std::function<void()>& tick);
    // The same for a loaded file's index only: a stream (a FIFO whose writer
    // lives may never end) is not waited for. A command that reads the list
    // then acts on the lines in so far; those arriving meanwhile are held
    // back and added after it, converted by a batch's converter when a batch
    // ran, as followed lines are.
    void WaitIndexed(const std::function<void()>& tick);
    std::function<void()> OnLoadProgress;
    std::function<void(std::exception_ptr error)> OnLoadDone;

    // The batch: every line converted by `convert` and followed by CR LF
    // replaces the text, as one undoable step; `progress` after each line.
    // A large text's result is a view over the text it converted, its lines
    // converted again when read (ConvertedSource), so that it is never held
    // whole. Throws EInvalidOperation "Text exceeds memo capacity" (nothing
    // changes). The pass over a large text takes each line's converted length
    // from `measure` where it tells one, rather than converting the line.
    void ConvertAll(const LineConverter& convert, const ProgressCallback& progress, const LineMeasure& measure = {});
    // Texts of at least this many bytes get such a view.
    void SetStreamThreshold(std::size_t bytes) { streamThreshold_ = bytes; }

    // Replaces the file with the text byte for byte, all or nothing. Throws
    // EFCreateError "Cannot create file NAME" or EWriteError "Stream write error".
    // `slice`: as FileSaver::Save's; the list takes no edits and no
    // arriving lines meanwhile (Saving).
    void SaveToFile(const std::string& name, const std::function<void(double done)>& slice = {}) const;
    bool Saving() const { return saving_; }
    // The same with only the lines the control shows (a filter's kept
    // lines): the list stays as changed as it was.
    void SaveShownToFile(const std::string& name, const std::function<void(double done)>& slice = {}) const;
    // Whether a save or a batch reads the list now (a long one lets the
    // event loop run between its slices): it takes no edits meanwhile.
    bool ReadByCommand() const { return saving_ || converting_ || finding_; }
    // A search a slice at a time reads the list: what a stream brings is
    // held back till it ends (a change would end the search).
    void SetFinding(bool on) {
        finding_ = on;
        AddHeldArrivals();
    }

    // The update bracket: the display stops redrawing when the count goes from
    // 0 to 1 and is redrawn at once when it comes back to 0. Brackets nest.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return updateCount_; }

    std::size_t Capacity() const { return capacity_; }
    // A lower limit than MemoCapacityBytes, for tests of a full memo.
    void SetCapacity(std::size_t bytes) { capacity_ = bytes; }

    // The files the list reads from, checked against what was loaded
    // (FileWatch::Check): a file cut shorter or written over in place has
    // the list's pieces of it cut back to the lines still as loaded, and is
    // named in the result, once per change. Losing lines so is no edit: a
    // list that was unchanged stays so.
    std::vector<std::string> CheckFiles(bool thorough = false) { return watch_.Check(thorough); }
    // While the list reads a named file, CheckFiles runs every second and
    // calls this with the files found changed.
    std::function<void(const std::vector<std::string>& names)> OnFilesChanged;

    // Following the end of the file last loaded (by its name, as tail -F
    // does): the lines appended to it are added at the end of the list a few
    // times a second. After a batch (ConvertAll) since the load, they are
    // converted by the batch's converter; a line the batch would stop at is
    // added as it is, with no error. The lines added are no edit of the
    // user's, unless a conversion changed them (the list then holds what the
    // file does not).
    bool CanFollow() const { return following_.CanFollow(); }
    bool Following() const { return following_.On(); }
    void SetFollowing(bool on);
    // Takes in what the followed file gained, at once (as the timer does).
    void FollowNow();
    // Called after lines arrived.
    std::function<void()> OnLinesArrived;
    // Called when Following() changes (the list's own indicator).
    std::function<void()> OnFollowingChanged;
    // While following, the last lines shown of the followed file are copied
    // (up to KeptTail::kBytes): a cut of it (a copytruncate) leaves those in
    // the list, read from the copy, and the lines written after the cut
    // follow. The last such cut, until taken: the file's name, the lines
    // kept from the copy and those lost (before them, or converted by a
    // batch, which the copy does not hold).
    struct FollowedCut {
        std::string name;
        std::size_t kept = 0;
        std::size_t lost = 0;
    };
    std::optional<FollowedCut> TakeFollowedCut() { return std::exchange(followedCut_, std::nullopt); }
    static constexpr int kFollowTickMs = FileFollowing::kTickMs;

    // The list's records counted by time, as they were read: a loaded file's
    // by its index scan, with the lines following adds; a pipe's as its lines
    // arrive. None for a list set otherwise (typed, set whole, a batch's
    // result): its lines are to be counted from the text.
    std::shared_ptr<const SharedTimeline> Timeline() const { return timeline_; }

    // Whether the text differs from what it was when last loaded, saved or
    // cleared, or at MarkUnchanged (for a text the program put there itself),
    // by the undo history: edits undone back to that text are no change.
    bool Changed() const;
    void MarkUnchanged() const;

    ~TMemoLines() override;
    TMemoLines(const TMemoLines&) = delete;
    TMemoLines& operator=(const TMemoLines&) = delete;

private:
    void Load(const std::string& name);
    void Assign(std::string crlfText, TEditHistory history, TextEncoding encoding);
    // The loading took in more lines, or ended.
    void LoadGrew(const std::shared_ptr<FileSource>& file, std::size_t oldSize, std::size_t newSize);
    void LoadEnded(const std::shared_ptr<FileSource>& file);
    // A compressed file: decompressed into a temporary file loaded as it grows.
    void LoadCompressed(const std::string& name, UniqueFd input, Compression format);
    // How the decompression of the file loaded ended, as the error told; nothing when it read all.
    std::exception_ptr DecompressionError(const Decompression& decompression) const;
    // A pipe or a device: its lines arrive, then it ends.
    void LoadStream(UniqueFd fd, const std::string& name);
    void StreamArrived(std::string_view crlfText);
    // Adds the lines held back while a command read the list, once none does.
    void AddHeldArrivals();
    void StreamEnded(const std::exception_ptr& error);
    // "Text exceeds memo capacity", with a hint to convert the file `name`
    // (of `size` bytes) with tavrolin-cli; or, for the list's text, the file
    // it was loaded from when there is one.
    static EInvalidOperation TooLarge(const std::string& name, std::uint64_t size);
    EInvalidOperation TooLarge() const;
    const MemoText& WatchedText() const override;
    bool CutFile(const std::shared_ptr<FileSource>& file, FileOffset firstBad) override;
    std::shared_ptr<FileSource> LoadingFile() const override { return loading_.File(); }
    bool ListBusy() const override;
    std::vector<std::string> CheckFollowed() override;
    // The pieces of `file` (none: only the lines that arrived from the file
    // followed) cut at `keep`, what `kept` holds of them staying; counted in
    // followedCut_. Returns whether any line stayed from the copy.
    bool CutKeeping(const FileSource* file, std::size_t keep, const std::shared_ptr<const KeptTail::Frozen>& kept);
    // The follower found its file cut: the check tells it, with the loaded file's cut.
    void FollowedFileCut();
    void FilesChanged(const std::vector<std::string>& names) override;
    // Lines read into the list: counted into its timeline.
    void CountArrived(std::string_view bytes, bool lineOpen);

    TMemoDisplay& display_;
    std::size_t streamThreshold_ = std::size_t{32} << 20;
    mutable std::uint64_t unchangedState_ = 0;
    mutable bool arrivedConverted_ = false;
    int updateCount_ = 0;
    std::size_t capacity_ = MemoCapacityBytes;
    TextEncoding streamEncoding_ = TextEncoding::Utf8;
    std::optional<FollowedCut> followedCut_;
    // A cut found while the file was indexed: the first offset changed; the
    // cut is made and told when the index has got there.
    std::optional<FileOffset> cutWhileLoading_;
    std::string heldArrivals_;     // of a stream, while a command reads the list
    LineConverter streamConvert_;  // the batch's, for what a stream adds after it
    mutable bool saving_ = false;
    bool partLoaded_ = false;
    std::shared_ptr<Decompression> decompression_;  // of the file being loaded
    bool converting_ = false;
    bool finding_ = false;

    std::shared_ptr<SharedTimeline> timeline_;
    std::optional<TimelineCounter> arrivedCounter_;  // the lines arrived after the load

    FileWatch watch_{*this};
    FileLoading loading_;
    FileSaver saver_{watch_};
    FileFollowing following_;
    StreamLoading stream_;
};

}  // namespace tavrolin::toolkit
