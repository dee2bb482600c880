// The kept lines' bits, their counts and the shown offset of each block.

#include "tavrolin/text/kept_lines.h"

#include <algorithm>
#include <bit>

namespace tavrolin::toolkit {

KeptLines::KeptLines(std::size_t lines)
    : lines_(lines), bits_((lines + kWord - 1) / kWord, 0), shownAt_((lines + kBlock - 1) / kBlock, 0) {}

void KeptLines::Grow(std::size_t lines) {
    if (lines <= lines_) return;
    // By an eighth at least: a list that grows by a few lines at a time is
    // copied a bounded number of times, and holds little more than it needs.
    const auto reserve = [](auto& v, std::size_t n) {
        if (n > v.capacity()) v.reserve(std::max(n, v.capacity() + v.capacity() / 8));
        v.resize(n, 0);
    };
    lines_ = lines;
    reserve(bits_, (lines + kWord - 1) / kWord);
    reserve(shownAt_, (lines + kBlock - 1) / kBlock);
}

void KeptLines::BlockAt(std::size_t line, std::uint64_t at) {
    if (line < lines_) shownAt_[line / kBlock] = at;
}

void KeptLines::Decide(std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to, bool keep,
                       Tally& part) {
    end = std::min(end, lines_);
    if (first >= end) return;
    if (&part == &tally_) {
        decided_ = std::max(decided_, end);
        dirtyWord_ = std::min(dirtyWord_, first / kWord);
    }
    // The blocks starting among these lines: their first kept line starts
    // where these lines' bytes before it end, or after them when dropped.
    for (std::size_t b = (first + kBlock - 1) / kBlock; b * kBlock < end && b < shownAt_.size(); ++b)
        shownAt_[b] = keep ? part.shown + (shownAt_[b] - from) : part.shown;
    if (!keep) return;
    for (std::size_t line = first; line < end;) {
        const std::size_t stop = std::min(end, (line / kWord + 1) * kWord);
        const std::size_t n = stop - line;
        const std::uint64_t ones = n == kWord ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        bits_[line / kWord] |= ones << (line % kWord);
        line = stop;
    }
    part.count += end - first;
    part.shown += to - from;
}

void KeptLines::Join(std::size_t first, std::size_t end, const Tally& part) {
    for (std::size_t b = (first + kBlock - 1) / kBlock; b * kBlock < std::min(end, lines_); ++b)
        shownAt_[b] += tally_.shown;
    tally_.shown += part.shown;
    tally_.count += part.count;
    decided_ = std::max(decided_, std::min(end, lines_));
    dirtyWord_ = std::min(dirtyWord_, first / kWord);
}

void KeptLines::Undo(std::size_t first, std::size_t end, std::uint64_t from, std::uint64_t to, bool kept) {
    end = std::min(end, lines_);
    if (first >= end) return;
    decided_ = std::min(decided_, first);
    dirtyWord_ = std::min(dirtyWord_, first / kWord);
    if (!kept) return;
    for (std::size_t line = first; line < end;) {
        const std::size_t stop = std::min(end, (line / kWord + 1) * kWord);
        const std::size_t n = stop - line;
        const std::uint64_t ones = n == kWord ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
        bits_[line / kWord] &= ~(ones << (line % kWord));
        line = stop;
    }
    tally_.count -= end - first;
    tally_.shown -= to - from;
}

void KeptLines::Seal() {
    // The groups before the first word changed keep their counts; the words
    // past the decided lines hold none.
    const std::size_t groups = bits_.size() / kRankWords + 1;
    const std::size_t from = rankAt_.empty() ? 0 : std::min(dirtyWord_ / kRankWords, rankAt_.size() - 1);
    rankAt_.resize(groups, 0);
    const std::size_t words = std::min(bits_.size(), (decided_ + kWord - 1) / kWord);
    std::size_t kept = from == 0 ? 0 : rankAt_[from];
    for (std::size_t w = from * kRankWords; w < words; ++w) {
        if (w % kRankWords == 0) rankAt_[w / kRankWords] = kept;
        kept += static_cast<std::size_t>(std::popcount(bits_[w]));
    }
    // The groups past the decided words: all the kept lines lie before them.
    for (std::size_t g = (words + kRankWords - 1) / kRankWords; g < groups; ++g) rankAt_[g] = kept;
    tally_.count = kept;
    dirtyWord_ = words;
}

std::size_t KeptLines::Rank(std::size_t line) const {
    if (line >= lines_) return tally_.count;
    const std::size_t word = line / kWord;
    std::size_t kept = rankAt_[word / kRankWords];
    for (std::size_t w = word / kRankWords * kRankWords; w < word; ++w)
        kept += static_cast<std::size_t>(std::popcount(bits_[w]));
    if (line % kWord != 0)
        kept += static_cast<std::size_t>(std::popcount(bits_[word] & ((std::uint64_t{1} << (line % kWord)) - 1)));
    return kept;
}

std::size_t KeptLines::Select(std::size_t k) const {
    if (k >= tally_.count) return lines_;
    // The last group of words with at most k kept lines before it.
    const std::size_t group =
        static_cast<std::size_t>(std::upper_bound(rankAt_.begin(), rankAt_.end(), k) - rankAt_.begin()) - 1;
    std::size_t left = k - rankAt_[group];
    for (std::size_t w = group * kRankWords; w < bits_.size(); ++w) {
        std::uint64_t word = bits_[w];
        const auto n = static_cast<std::size_t>(std::popcount(word));
        if (left >= n) {
            left -= n;
            continue;
        }
        for (; left > 0; --left) word &= word - 1;
        return w * kWord + static_cast<std::size_t>(std::countr_zero(word));
    }
    return lines_;
}

std::size_t KeptLines::NextKept(std::size_t line) const {
    if (line >= lines_) return lines_;
    std::size_t w = line / kWord;
    std::uint64_t word = bits_[w] & (~std::uint64_t{0} << (line % kWord));
    while (word == 0) {
        if (++w >= bits_.size()) return lines_;
        word = bits_[w];
    }
    return std::min(lines_, w * kWord + static_cast<std::size_t>(std::countr_zero(word)));
}

std::size_t KeptLines::MemoryBytes() const {
    return (bits_.capacity() + shownAt_.capacity() + rankAt_.capacity()) * sizeof(std::uint64_t);
}

}  // namespace tavrolin::toolkit
