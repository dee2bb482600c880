#pragma once
// Where the list's bytes live. The list is a run of pieces, each a range of a
// source: a loaded file (mapped, read as needed, its lines indexed while the
// window answers; file_source.h), bytes held in memory (what was typed, pasted,
// dropped or set whole; memory_source.h), or a batch's result made from others
// (converted_source.h). Every source is seen with CR LF breaks: a lone LF or CR
// of a file is shown as CR LF without being copied.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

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
    // A source that reads no file keeps all.
    virtual std::size_t KeptAfterCut(const FileSource* /*file*/, std::size_t /*keep*/) const { return Size(); }
    // The offset up to which the files it reads still hold what was loaded,
    // as far as their check tells.
    virtual std::size_t IntactUpTo() const { return Size(); }
    // Whether several threads may read it at once: its reads change nothing
    // that another read sees.
    virtual bool ConcurrentReads() const { return false; }
};

}  // namespace tavrolin::toolkit
