#pragma once
// Following the end of a file by its name, as `tail -F` does. What is
// appended to the open file is read as it comes. When the name comes to mean
// another file (a log rotated by rename and made again), the old file is read
// to its end and the new one from its start; while the name means no file,
// the old one is still read. A file cut shorter (rotated by copying and
// truncating), or whose last bytes read are no longer there (cut and written
// past them again between two looks), is read again from its start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "tavrolin/line_breaks.h"
#include "tavrolin/posix_io.h"

namespace tavrolin::toolkit {

class FileFollower {
public:
    // Follows `name`, read from `offset` of the open file `fd`; `lineOpen`:
    // the bytes before `offset` end inside a line (no break yet).
    FileFollower(std::string name, UniqueFd fd, std::uint64_t offset, bool lineOpen);

    // Hands every line completed since the last call to `take`, without its
    // break (LF, CR LF or a lone CR, as the list reads a file); `continues`
    // for the rest of the line that was open at `offset`. A line with no
    // break yet waits for it. Reads at most `limit` bytes; returns whether it
    // read any.
    using Take = std::function<void(std::string_view line, bool continues)>;
    bool Poll(const Take& take, std::size_t limit = kPollLimit);

    // Goes on from the end of the file the name means now (a file the list
    // itself was just saved to: nothing in it is new).
    void SkipToEnd();

    // Reads the open file again from its start: it was found cut (and
    // written again) before a look here could tell.
    void ReadFromStart() { StartOver(std::move(fd_), 0); }
    // Whether the open file was cut since the last look: shorter than what
    // was read of it, or no longer holding the last bytes read. It is then
    // read again from its start, and CutFound() tells it until taken.
    bool LookForCut();
    bool CutFound() const { return cutFound_; }
    bool TakeCutFound() { return std::exchange(cutFound_, false); }

    const std::string& Name() const { return name_; }
    // Whether `name` now means the same file as the name followed does.
    bool NamesSameFile(const std::string& name) const;
    // Of the file read now: how far it has been read.
    std::uint64_t Offset() const { return offset_; }
    // While `take` runs: where the line handed over starts in the file read
    // (Fd()), which is the FileNumber()th the follower has read from its start
    // or from where it began (a file cut shorter counts as a new one).
    std::uint64_t LineStart() const { return lineStart_; }
    int Fd() const { return fd_.get(); }
    std::uint64_t FileNumber() const { return fileNumber_; }

    static constexpr std::size_t kPollLimit = std::size_t{8} << 20;
    // A line with no break yet is handed over as a line once it holds this
    // many bytes; what follows starts the next one.
    static constexpr std::size_t kOpenLineLimit = std::size_t{1} << 20;

private:
    // Reads the open file from offset_ to its end, up to `limit` bytes;
    // returns the count read.
    std::size_t ReadOn(const Take& take, std::size_t limit);
    // `bytes` lie at `at` in the file.
    void Split(std::string_view bytes, std::uint64_t at, const Take& take);
    void Emit(const Take& take);
    // Reads `fd` from `offset` on, as a file new to the follower: nothing
    // pending, no line open.
    void StartOver(UniqueFd fd, std::uint64_t offset);
    // Whether the name now means a file other than the open one.
    bool NameMovedOn() const;
    // sample_ made again: the bytes just before offset_.
    void TakeSample();
    // How many of the last bytes read are kept to tell a file written over.
    static constexpr std::size_t kSampleBytes = 64;

    std::string name_;
    UniqueFd fd_;
    std::uint64_t offset_ = 0;
    std::string pending_;  // a line whose break has not come yet
    std::uint64_t pendingStart_ = 0;
    std::uint64_t lineStart_ = 0;
    std::uint64_t fileNumber_ = 0;
    bool continues_ = false;  // pending_ continues the line open at the start
    LineSplitter lines_;      // knows when the last byte was a CR, whose LF may come next
    std::string sample_;      // the last bytes read, before offset_
    bool cutFound_ = false;
};

}  // namespace tavrolin::toolkit
