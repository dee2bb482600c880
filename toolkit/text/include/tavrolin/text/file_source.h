#pragma once
// The source of a loaded file's bytes: the file mapped read-only, its lines
// indexed by a worker thread, and read as the list asks, with every break
// shown as CR LF. The worker runs the file's background jobs one after
// another: the index scan (index_scan.h), the samples for the check for
// changes (change_sampler.h) and, for a file that is no UTF-8, telling its
// encoding (encoding_teller.h).

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "tavrolin/posix_io.h"
#include "tavrolin/text/bus_guard.h"
#include "tavrolin/text/change_sampler.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/encoding_teller.h"
#include "tavrolin/text/growing_file.h"
#include "tavrolin/text/index_scan.h"
#include "tavrolin/text/line_index.h"
#include "tavrolin/text/shared_timeline.h"
#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

// A file, mapped read-only and indexed by a worker thread. The list shows
// the lines indexed so far; Refresh takes in what the worker has found.
// Reads past the end of a file cut shorter read zeros (BusGuard), and the
// source tells it (Damaged).
class FileSource final : public TextSource {
public:
    // Opens and maps the file; throws EFOpenError "Cannot open file NAME".
    // What cannot be mapped and read again (not a regular file, or one whose
    // size says 0 yet holds bytes, as /proc's do) gives nothing, its opened
    // descriptor left in `stream`.
    static std::shared_ptr<FileSource> Open(const std::string& name, UniqueFd* stream = nullptr);
    // A file the program itself is still writing (`fd`, of `growth`),
    // mapped at the size it may reach and indexed as it is written: the
    // indexing ends when the writing does. `name`: the file as messages name
    // it (the compressed file it is decompressed from). Throws EFOpenError.
    static std::shared_ptr<FileSource> OpenGrowing(const std::string& name, UniqueFd fd,
                                                   std::shared_ptr<const GrowingFile> growth);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override {
        return static_cast<std::size_t>(index_->ViewStart(LineNumber(k + 1)).value());
    }
    Segment SegmentAt(std::size_t at) const override;
    std::size_t MemoryBytes() const override { return index_->MemoryBytes(); }
    // The file's bytes whole where no one-byte break lies in the range; else
    // line after line from the index, runs of short lines copied together.
    void ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const override;
    // The view's range filled by the lines lying wholly (their breaks too)
    // in [from, to) (empty when none).
    std::pair<std::size_t, std::size_t> WholeLines(std::size_t from, std::size_t to) const;
    // Hands each of those lines to `take`, without its break, as the file holds it.
    void ForEachWholeLine(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const;

    // Starts the worker; it calls `whenDone`, from its own thread, as it ends.
    void StartIndexing(std::function<void()> whenDone = {});
    // The worker reads the file this many bytes at a time (at least 8; for tests).
    void SetReadSize(std::size_t bytes) { scan_->SetReadSize(bytes); }
    // Takes in the lines the worker has published; returns whether the text grew.
    bool Refresh();
    // Waits for the worker up to `milliseconds` (negative: until it ends).
    void Wait(int milliseconds);
    // Stops the worker at once; the lines found so far stay.
    void Cancel();
    // Lets the worker index on up to `fileOffset` and no further (the file
    // was cut there): the lines before it are then the same however far the
    // index had got when the cut came. Once Refresh finds the worker ended
    // there, StoppedAtLimit() holds (and never Indexed()).
    void StopAt(FileOffset fileOffset);
    bool StoppedAtLimit() const { return stoppedAtLimit_; }
    bool Indexed() const { return indexed_; }
    // Once indexed, the index no longer changes under a read.
    bool ConcurrentReads() const override { return indexed_; }
    // Lines too long to index, or an index larger than the memory there is:
    // not all was taken.
    bool Failed() const { return failed_; }
    // Share of the file indexed, 0 to 1.
    double Progress() const;
    // The encoding: by the lines seen so far, final once Indexed().
    TextEncoding Encoding() const;
    std::size_t LongestLine() const override { return longest_; }
    std::size_t IntactUpTo() const override;
    std::size_t KeptAfterCut(const FileSource* file, std::size_t keep) const override {
        return file == this ? keep : Size();
    }
    std::uint64_t FileSize() const { return fileSize_; }
    // Of a source from OpenGrowing: the file being written it reads.
    const GrowingFile* Growth() const { return growth_.get(); }
    // The file's records counted by time as the worker indexes it: filled
    // in as the index grows, complete once Indexed().
    const std::shared_ptr<SharedTimeline>& Timeline() const { return timeline_; }
    // Whether files opened from now on are counted so (on unless set off:
    // for the benchmark that times the index without it).
    static void SetCountingTimelines(bool on) { countingTimelines_.store(on); }
    const std::string& Name() const { return name_; }
    int Fd() const { return fd_.get(); }
    // A descriptor of the open file of its own (not valid when none can be had).
    UniqueFd Reopen() const;
    // Whether the file's last line, as loaded, has no break yet.
    bool EndsInsideLine() const;
    // The file's size and modification time as they are now: what the
    // watch compares from one look to the next. Nothing when unknown.
    struct Status {
        long long size = -1;
        long long mtimeSec = 0;
        long long mtimeNsec = 0;

        friend bool operator==(const Status&, const Status&) = default;
    };
    std::optional<Status> StatusNow() const;
    // Reads from a mapping of `oldBytes` (the same bytes elsewhere: a copy
    // kept while the file itself is being written over) instead of the
    // file. False, errno set, when it cannot be mapped.
    bool ReadCopy(int oldBytes);
    // Goes on reading that copy, and owns it: the file itself was written
    // over by a save of the list.
    void KeepCopy();
    // Back to reading the file itself; the copy goes.
    void DropCopy();
    // Whether it reads a copy it keeps: the file is no longer read at all.
    bool ReadsCopy() const { return copy_ != nullptr; }

    // Whether the file no longer holds what was loaded: cut shorter (a read
    // found the bytes gone), or a block read again differs.
    bool Damaged() const;
    // The first offset of the file (not of the view) whose bytes may differ
    // from what was loaded; the file's size when none. A file cut shorter is
    // trusted only up to the start of the block the cut went through.
    FileOffset CheckFile() const;
    // Whether reading lines found a block whose breaks moved since it was
    // indexed, at or before `fileOffset`: a cheap sign that CheckFile has more to say.
    bool MovedBreakBefore(FileOffset fileOffset) const { return index_->FirstMismatch() < fileOffset; }
    // The view offset up to which the lines are still as loaded, for
    // `fileOffset` from CheckFile.
    std::size_t ViewKeptUpTo(FileOffset fileOffset) const;

private:
    FileSource() = default;
    void Work();
    void ComputeSize();
    // The lines lying wholly in the view's [from, to), as [first, end); empty
    // when none.
    std::pair<LineNumber, LineNumber> WholeLineNumbers(std::size_t from, std::size_t to) const;
    // The end in the view of the bytes of `line` that are the file's own:
    // its content, and its break when that is CR LF.
    std::size_t OwnEnd(LineNumber line) const;
    FileOffset FileEnd() const { return FileOffset(fileSize_); }
    // The mapping's bytes [from, from + length): their pages mapped in one
    // call, else read into `buffer`; through the guarded mapping when the
    // file no longer holds them all.
    const char* ReadMapped(FileOffset from, std::size_t length, std::vector<char>& buffer) const;
    // The file's bytes [from, from + length) where the list reads them: as
    // ReadMapped when they are the mapping's and neither shorter than
    // kSmallRead nor longer than kReadBuffer (a page of a mapping costs a
    // fault when first touched), else as they lie.
    const char* Stretch(FileOffset from, std::size_t length, std::vector<char>& buffer) const;
    // Hands the file's bytes [from, from + length) to `take`, a stretch at a time.
    void ReadBytes(FileOffset from, std::size_t length, const std::function<void(std::string_view)>& take) const;
    // The lines [first, end) (each followed by a break) in stretches read
    // whole: take(line, stop, bytes, fileStart, fileEnd) for lines [line,
    // stop), whose bytes [fileStart, fileEnd) are at `bytes`.
    template <class Take>
    void ForEachStretchOfLines(LineNumber first, LineNumber end, std::vector<char>& buffer, Take&& take) const;

    std::string name_;
    UniqueFd fd_;
    const char* map_ = nullptr;
    const char* base_ = nullptr;
    const char* copy_ = nullptr;     // a mapping owned, read instead of the file
    const char* pending_ = nullptr;  // a mapping read while a save writes over the file
    std::uint64_t fileSize_ = 0;
    std::uint64_t mapSize_ = 0;  // of map_: the file's size, or the most a growing one may reach
    std::shared_ptr<const GrowingFile> growth_;
    BusGuard guard_;
    std::unique_ptr<LineIndex> index_;
    std::size_t size_ = 0;
    bool indexed_ = false;
    bool failed_ = false;
    bool limited_ = false;  // StopAt was called
    bool stoppedAtLimit_ = false;
    std::size_t longest_ = 0;
    TextEncoding encoding_ = TextEncoding::Utf8;

    // The worker's jobs, in the order it runs them.
    std::unique_ptr<IndexScan> scan_;
    std::shared_ptr<SharedTimeline> timeline_ = std::make_shared<SharedTimeline>();
    static inline std::atomic<bool> countingTimelines_{true};
    std::unique_ptr<ChangeSampler> sampler_;
    EncodingTeller teller_;
    std::function<void()> whenDone_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
};

}  // namespace tavrolin::toolkit
