#pragma once
// Which lines of the list a filter keeps: one bit a line, and for each block
// of 512 lines how many were kept before it and where its kept lines start in
// what is shown (a quarter of a bit a line), so that the view over them
// (FilteredSource) finds a line or an offset without a copy.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavrolin::toolkit {

class KeptLines {
public:
    static constexpr std::size_t kBlock = 512;  // lines of a block

    explicit KeptLines(std::size_t lines = 0);

    // The list grew to `lines` lines (a filter that goes on as it grows):
    // Seal comes before the counts are read again.
    void Grow(std::size_t lines);

    // What a part of the list's lines kept: its bytes and lines.
    struct Tally {
        std::uint64_t shown = 0;
        std::size_t count = 0;
    };

    std::size_t Lines() const { return lines_; }
    // The walk of the list reached the line `line`, a block's first, at the
    // list's offset `at`; it comes before the line is kept or dropped.
    void BlockAt(std::size_t line, std::uint64_t at);
    // Keeps the lines [first, end), whose bytes in the list are [from, to),
    // or drops them: calls come in the lines' order, every line once.
    void Decide(std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to, bool keep) {
        Decide(first, end, from, to, keep, tally_);
    }
    // The same for a part of the lines filtered on a thread of its own:
    // its blocks' places count from the part's start (in `part`), until Join.
    // Parts write bits of their own words only (they start at a block).
    void Decide(std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to, bool keep, Tally& part);
    // The part that decided the lines [first, end) comes next in order: its
    // blocks' places move by what was shown before it.
    void Join(std::size_t first, std::size_t end, const Tally& part);
    // Takes back a decision of the lines [first, end), the last made (a
    // record that goes on as the list grows); their blocks' places are set
    // again by BlockAt.
    void Undo(std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to, bool kept);
    // Builds the counts Rank and Select read, of the lines decided so far
    // (after the last line: of them all); only what changed since the last
    // Seal is counted again.
    void Seal();
    // The lines decided (in order, by Decide and Join): the view shows those.
    std::size_t Decided() const { return decided_; }

    bool Kept(std::size_t line) const { return (bits_[line / kWord] >> (line % kWord)) & 1U; }
    std::size_t Count() const { return tally_.count; }
    // How many kept lines lie before `line` (<= Lines()).
    std::size_t Rank(std::size_t line) const;
    // The line of the kept line `k` (< Count()).
    std::size_t Select(std::size_t k) const;
    // The next kept line at or after `line`; Lines() when none.
    std::size_t NextKept(std::size_t line) const;
    // Where the kept lines of block `block` start among the bytes shown.
    std::uint64_t ShownAtBlock(std::size_t block) const { return shownAt_[block]; }
    // The blocks starting among the decided lines.
    std::size_t Blocks() const { return (decided_ + kBlock - 1) / kBlock; }
    // The bytes shown: the kept lines' whole.
    std::uint64_t ShownSize() const { return tally_.shown; }
    std::size_t MemoryBytes() const;

private:
    std::size_t lines_ = 0;
    std::vector<std::uint64_t> bits_;
    // Of each block, the shown offset of its first kept line (while its
    // lines are undecided: its list offset).
    std::vector<std::uint64_t> shownAt_;
    std::vector<std::uint64_t> rankAt_;       // of each block, the kept lines before it
    static constexpr std::size_t kWord = 64;  // lines a word of bits holds
    static constexpr std::size_t kRankWords = kBlock / kWord;
    Tally tally_;  // shown so far
    std::size_t decided_ = 0;
    std::size_t dirtyWord_ = 0;  // the first word of bits changed since the last Seal
};

}  // namespace tavrolin::toolkit
