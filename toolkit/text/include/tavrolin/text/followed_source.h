#pragma once
// The lines that arrived at the end of a followed file, read from the file as
// the list asks, never copied: where each block of lines lies in the file is
// all it keeps, about half a byte a line.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/posix_io.h"
#include "tavrolin/text/text_source.h"

namespace tavrolin::toolkit {

// Each line is the file's bytes [start, start + length) followed by CR LF,
// whatever break the file has (or none: a line cut at the bound).
class FollowedSource final : public TextSource {
public:
    // `continuesLoad`: its lines are those after what the list loaded of the
    // same file (not of a file read from its start).
    FollowedSource(UniqueFd fd, bool continuesLoad);

    // A line more: the file's [start, start + length).
    void Add(std::uint64_t start, std::size_t length);
    // The file no longer holds the lines added (cut shorter): they read as
    // zeros from now on rather than as the bytes written since.
    void Detach() {
        detached_ = true;
        found_ = ~std::size_t{0};
    }

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override;
    Segment SegmentAt(std::size_t at) const override;
    std::size_t MemoryBytes() const override;
    std::size_t LongestLine() const override { return longest_; }
    // A cut of the loaded file whose lines it continues: its lines lay past
    // what was loaded, so none of them stays; nor does any once detached.
    std::size_t KeptAfterCut(const FileSource* file, std::size_t keep) const override;
    // Whether it reads the same file as `fd`.
    bool SameFile(int fd) const;

    // The longest stretch SegmentAt reads at once (a longer line is read whole).
    static constexpr std::size_t kSegmentBytes = std::size_t{64} << 10;

private:
    // Lines are kept in blocks of up to 64 that lie one after another in the
    // file, each but the last ended by a break there (LF, CR LF or a lone
    // CR): the block's bytes split at their breaks give its lines again, so
    // only the block is kept, half a byte a line.
    struct Block {
        std::uint64_t fileStart = 0;
        std::uint64_t fileEnd = 0;  // the end of its last line, before its break
        std::uint64_t viewStart = 0;
        std::size_t firstLine = 0;
    };
    static constexpr std::size_t kBlockLines = 64;
    std::size_t BlockOfView(std::size_t at) const;
    std::size_t LineCountOf(std::size_t block) const;
    std::size_t ViewEndOf(std::size_t block) const;
    // The block's bytes and its lines' lengths, found again (the last block found is kept).
    void Find(std::size_t block) const;
    // The line whose view range (with its CR LF) holds `at`, and where it starts.
    std::size_t LineOfView(std::size_t at, std::size_t& viewStart) const;

    UniqueFd fd_;
    std::deque<Block> blocks_;
    std::size_t lineCount_ = 0;
    std::uint64_t fileEnd_ = 0;  // end of the last line added
    std::size_t size_ = 0;
    std::size_t longest_ = 0;
    bool detached_ = false;
    bool continuesLoad_ = false;
    mutable std::size_t found_ = ~std::size_t{0};
    mutable std::string foundBytes_;
    mutable std::vector<std::size_t> foundStarts_;  // in foundBytes_
    mutable std::vector<std::size_t> foundLengths_;
};

}  // namespace tavrolin::toolkit
