#pragma once
// Where the list's bytes live. The list is a run of pieces, each a range of a
// source: a loaded file (mapped, read as needed, its lines indexed while the
// window answers), or bytes held in memory (what was typed, pasted, dropped
// or set whole). Every source is seen with CR LF breaks: a lone LF or CR of a
// file is shown as CR LF without being copied.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

#include "tavrolin/posix_io.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/line_index.h"

namespace tavrolin::toolkit {

class FileSource;

// A stretch of contiguous bytes of a source: [begin, end) in its text, the
// byte at `begin` at data[0]. Bytes a source makes when asked (a batch's
// converted lines) stay alive while `keep` does.
struct Segment {
    std::size_t begin = 0;
    std::size_t end = 0;
    const char* data = nullptr;
    std::shared_ptr<const void> keep;
};

class TextSource;

// A range [from, to) of a source's text.
struct SourceRange {
    std::shared_ptr<const TextSource> source;
    std::size_t from = 0;
    std::size_t to = 0;
};

class TextSource {
public:
    virtual ~TextSource() = default;
    // The source's text, with every break CR LF.
    virtual std::size_t Size() const = 0;
    // How many LF bytes lie in [0, at).
    virtual std::size_t BreaksBefore(std::size_t at) const = 0;
    // The offset just past the LF of break `k` (0-based).
    virtual std::size_t BreakEnd(std::size_t k) const = 0;
    // The stretch of contiguous bytes holding `at` (< Size()).
    virtual Segment SegmentAt(std::size_t at) const = 0;
    // Bytes the source holds in memory (a mapped file's pages do not count).
    virtual std::size_t MemoryBytes() const = 0;
    // Hands the bytes [from, to) to `take` in order, a stretch at a time.
    virtual void ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const;
    // The longest line of a loaded file it reads, in bytes (0: none).
    virtual std::size_t LongestLine() const { return 0; }
    // The sources it reads its bytes from, when it is made from others.
    virtual void ForEachBase(const std::function<void(const std::shared_ptr<const TextSource>&)>&) const {}
    // The offset up to which its bytes stay as they were when the file
    // `file` keeps only its view's [0, keep) (the rest written over).
    virtual std::size_t KeptAfterCut(const FileSource* file, std::size_t keep) const;
    // The offset up to which the files it reads still hold what was loaded,
    // as far as their check tells.
    virtual std::size_t IntactUpTo() const { return Size(); }
    // Whether several threads may read it at once: its reads change nothing
    // that another read sees.
    virtual bool ConcurrentReads() const { return false; }
};

// Bytes held in memory, CR LF breaks already. Only ever grows, so that
// pieces of it stay valid.
class MemorySource final : public TextSource {
public:
    MemorySource() = default;
    explicit MemorySource(std::string crlfText);

    std::size_t Size() const override { return bytes_.size(); }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override { return breakEnds_[k]; }
    Segment SegmentAt(std::size_t) const override { return {0, bytes_.size(), bytes_.data(), {}}; }
    std::size_t MemoryBytes() const override { return bytes_.capacity() + breakEnds_.capacity() * sizeof(std::size_t); }
    bool ConcurrentReads() const override { return true; }

    // Appends and returns where the new bytes start.
    std::size_t Append(std::string_view crlfBytes);

private:
    std::string bytes_;
    std::vector<std::size_t> breakEnds_;
};

// A file, mapped read-only and indexed by a worker thread. The list shows
// the lines indexed so far; Refresh takes in what the worker has found.
//
// A mapped file cut shorter by another program would kill the process with
// SIGBUS on the next read past its new end: a handler maps zero pages there
// instead and notes it, so that the list can tell the user (Damaged).
class FileSource final : public TextSource {
public:
    // Opens and maps the file; throws EFOpenError "Cannot open file NAME".
    static std::shared_ptr<FileSource> Open(const std::string& name);
    ~FileSource() override;
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override { return index_->ViewStart(k + 1); }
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
    void SetReadSize(std::size_t bytes) { readSize_ = std::max<std::size_t>(bytes, 8); }
    // Takes in the lines the worker has published; returns whether the text grew.
    bool Refresh();
    // Waits for the worker up to `milliseconds` (negative: until it ends).
    void Wait(int milliseconds);
    // Stops the worker at once; the lines found so far stay.
    void Cancel();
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
    std::uint64_t FileSize() const { return fileSize_; }
    const std::string& Name() const { return name_; }
    int Fd() const { return fd_.get(); }
    // Reads from `base` instead of the mapping: the same bytes elsewhere
    // (a copy kept while the file itself is being written over).
    void ReadFrom(const char* base) {
        base_ = base != nullptr ? base : map_;
        index_->SetBytes(base_);
    }
    // Reads from `copy` (a mapping of fileSize bytes) from now on, and owns
    // it: the file itself was written over by a save of the list.
    void KeepCopy(const char* copy);
    // Whether it reads such a copy: the file is no longer read at all.
    bool ReadsCopy() const { return copy_ != nullptr; }

    // Whether the file no longer holds what was loaded: cut shorter (a read
    // found the bytes gone), or a block read again differs.
    bool Damaged() const;
    // The first offset of the file (not of the view) whose bytes may differ
    // from what was loaded; the file's size when none. A file cut shorter is
    // trusted only up to the start of the block the cut went through.
    std::uint64_t CheckFile() const;
    // Whether reading lines found a block whose breaks moved since it was
    // indexed, at or before `fileOffset`: a cheap sign that CheckFile has more to say.
    bool MovedBreakBefore(std::uint64_t fileOffset) const { return index_->FirstMismatch() < fileOffset; }
    // The view offset up to which the lines are still as loaded, for
    // `fileOffset` from CheckFile.
    std::size_t ViewKeptUpTo(std::uint64_t fileOffset) const;

private:
    FileSource() = default;
    void Work();
    void ComputeSize();
    // The lines lying wholly in the view's [from, to), as [first, end); empty
    // when none.
    std::pair<std::size_t, std::size_t> WholeLineNumbers(std::size_t from, std::size_t to) const;
    // The end in the view of the bytes of `line` that are the file's own:
    // its content, and its break when that is CR LF.
    std::size_t OwnEnd(std::size_t line) const;
    // The mapping's bytes [from, from + length): their pages mapped in one
    // call, else read into `buffer`; through the guarded mapping when the
    // file no longer holds them all.
    const char* ReadMapped(std::uint64_t from, std::size_t length, std::vector<char>& buffer) const;
    // The file's bytes [from, from + length) where the list reads them: as
    // ReadMapped when they are the mapping's and neither shorter than
    // kSmallRead nor longer than kReadBuffer (a page of a mapping costs a
    // fault when first touched), else as they lie.
    const char* Stretch(std::uint64_t from, std::size_t length, std::vector<char>& buffer) const;
    // Hands the file's bytes [from, from + length) to `take`, a stretch at a time.
    void ReadBytes(std::uint64_t from, std::size_t length, const std::function<void(std::string_view)>& take) const;
    // The lines [first, end) (each followed by a break) in stretches read
    // whole: take(line, stop, bytes, fileStart, fileEnd) for lines [line,
    // stop), whose bytes [fileStart, fileEnd) are at `bytes`.
    template <class Take>
    void ForEachStretchOfLines(std::size_t first, std::size_t end, std::vector<char>& buffer, Take&& take) const;

    std::string name_;
    UniqueFd fd_;
    const char* map_ = nullptr;
    const char* base_ = nullptr;
    const char* copy_ = nullptr;  // a mapping owned, read instead of the file
    std::uint64_t fileSize_ = 0;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::unique_ptr<LineIndex> index_;
    std::size_t size_ = 0;
    bool indexed_ = false;
    bool failed_ = false;
    std::size_t longest_ = 0;
    TextEncoding encoding_ = TextEncoding::Utf8;

    // A check sum of every block of the file as indexed, to tell a rewrite.
    static constexpr std::size_t kCheckBlock = std::size_t{1} << 20;
    std::vector<std::uint64_t> sums_;

    std::size_t readSize_ = std::size_t{256} << 10;
    std::function<void()> whenDone_;
    std::thread worker_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<std::uint64_t> scanned_{0};
    std::atomic<bool> utf8_{true};
    std::atomic<bool> gb18030_{false};
    std::atomic<bool> tooLong_{false};
    std::atomic<std::size_t> workerLongest_{0};
    std::atomic<std::size_t> publishedSums_{0};
};

}  // namespace tavrolin::toolkit
