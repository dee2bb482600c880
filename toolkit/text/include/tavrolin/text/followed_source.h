#pragma once
// The lines that arrived at the end of a followed file, read from the file as
// the list asks, never copied: where each line lies in the file is all it
// keeps, about four bytes a line.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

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
    void Detach() { detached_ = true; }

    std::size_t Size() const override { return size_; }
    std::size_t BreaksBefore(std::size_t at) const override;
    std::size_t BreakEnd(std::size_t k) const override;
    Segment SegmentAt(std::size_t at) const override;
    std::size_t MemoryBytes() const override;
    std::size_t LongestLine() const override { return longest_; }
    // A cut of the loaded file whose lines it continues: its lines lay past
    // what was loaded, so none of them stays.
    std::size_t KeptAfterCut(const FileSource* file, std::size_t keep) const override;
    // Whether it reads the same file as `fd`.
    bool SameFile(int fd) const;

    // The longest stretch SegmentAt reads at once (a longer line is read whole).
    static constexpr std::size_t kSegmentBytes = std::size_t{64} << 10;

private:
    // Lines are kept in blocks of up to 64 whose lines lie one after another
    // in the file, at most 3 bytes (a break) apart.
    struct Block {
        std::uint64_t fileStart = 0;
        std::uint64_t viewStart = 0;
        std::size_t firstLine = 0;
    };
    static constexpr std::size_t kBlockLines = 64;
    // Each line: its length << 2 | the bytes between it and the line before in its block.
    static std::size_t LengthOf(std::uint32_t entry) { return entry >> 2; }
    static std::size_t GapOf(std::uint32_t entry) { return entry & 3; }
    std::size_t BlockOfLine(std::size_t line) const;
    std::size_t BlockEnd(std::size_t block) const;
    // Line `line`'s file start and view start, walked to in its block.
    void Locate(std::size_t line, std::uint64_t& fileStart, std::uint64_t& viewStart) const;
    // The line whose view range [start, end incl. CR LF) holds `at`.
    std::size_t LineOfView(std::size_t at) const;

    UniqueFd fd_;
    std::deque<Block> blocks_;
    std::deque<std::uint32_t> lines_;
    std::uint64_t fileEnd_ = 0;  // end of the last line added
    std::size_t size_ = 0;
    std::size_t longest_ = 0;
    bool detached_ = false;
    bool continuesLoad_ = false;
};

}  // namespace tavrolin::toolkit
