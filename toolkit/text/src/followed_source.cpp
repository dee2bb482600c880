// The lines that arrived at a followed file's end, read from the file by
// their places in it.

#include "tavrolin/text/followed_source.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "tavrolin/text/file_source.h"

namespace tavrolin::toolkit {

FollowedSource::FollowedSource(UniqueFd fd, bool continuesLoad) : fd_(std::move(fd)), continuesLoad_(continuesLoad) {}

void FollowedSource::Add(std::uint64_t start, std::size_t length) {
    // Joins the block only after a break of the file: a line cut at the
    // bound, or a break the list adds, starts a block of its own.
    const bool fits = !blocks_.empty() && lineCount_ - blocks_.back().firstLine < kBlockLines && start > fileEnd_ &&
                      start - fileEnd_ <= 2;
    if (!fits) blocks_.push_back({start, start, size_, lineCount_});
    if (found_ + 1 >= blocks_.size()) found_ = ~std::size_t{0};  // the block found grows
    ++lineCount_;
    fileEnd_ = start + length;
    blocks_.back().fileEnd = fileEnd_;
    size_ += length + 2;
    longest_ = std::max(longest_, length);
}

std::size_t FollowedSource::LineCountOf(std::size_t block) const {
    return (block + 1 < blocks_.size() ? blocks_[block + 1].firstLine : lineCount_) - blocks_[block].firstLine;
}

std::size_t FollowedSource::ViewEndOf(std::size_t block) const {
    return block + 1 < blocks_.size() ? static_cast<std::size_t>(blocks_[block + 1].viewStart) : size_;
}

std::size_t FollowedSource::BlockOfView(std::size_t at) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                                        [](std::size_t v, const Block& block) { return v < block.viewStart; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

void FollowedSource::Find(std::size_t b) const {
    if (found_ == b) return;
    const Block& block = blocks_[b];
    foundBytes_.assign(static_cast<std::size_t>(block.fileEnd - block.fileStart), '\0');
    std::size_t got = 0;
    while (!detached_ && got < foundBytes_.size()) {
        const ssize_t n = pread(fd_.get(), foundBytes_.data() + got, foundBytes_.size() - got,
                                static_cast<off_t>(block.fileStart + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // cut shorter: what is gone reads as zeros
        got += static_cast<std::size_t>(n);
    }
    const std::size_t count = LineCountOf(b);
    foundLengths_.clear();
    foundStarts_.clear();
    std::size_t line = 0;
    for (std::size_t at = 0; at < foundBytes_.size() && foundLengths_.size() + 1 < count; ++at) {
        const char c = foundBytes_[at];
        if (c != '\n' && c != '\r') continue;
        foundStarts_.push_back(line);
        foundLengths_.push_back(at - line);
        if (c == '\r' && at + 1 < foundBytes_.size() && foundBytes_[at + 1] == '\n') ++at;
        line = at + 1;
    }
    foundStarts_.push_back(std::min(line, foundBytes_.size()));
    foundLengths_.push_back(foundBytes_.size() - foundStarts_.back());
    std::size_t view = 0;
    for (const std::size_t length : foundLengths_) view += length + 2;
    if (foundLengths_.size() != count || view != ViewEndOf(b) - block.viewStart) {
        // The file no longer holds the breaks found there (written over):
        // lines of the same place in the view, their bytes zeros.
        foundLengths_.assign(count, 0);
        foundStarts_.assign(count, 0);
        foundLengths_.back() = ViewEndOf(b) - static_cast<std::size_t>(block.viewStart) - 2 * count;
        foundBytes_.assign(foundLengths_.back(), '\0');
    }
    found_ = b;
}

std::size_t FollowedSource::LineOfView(std::size_t at, std::size_t& viewStart) const {
    const std::size_t b = BlockOfView(at);
    Find(b);
    viewStart = static_cast<std::size_t>(blocks_[b].viewStart);
    std::size_t k = 0;
    for (; k + 1 < foundLengths_.size() && at >= viewStart + foundLengths_[k] + 2; ++k)
        viewStart += foundLengths_[k] + 2;
    return blocks_[b].firstLine + k;
}

std::size_t FollowedSource::BreaksBefore(std::size_t at) const {
    if (at >= size_) return lineCount_;
    if (at == 0) return 0;
    // Every line before the one holding `at` ends in a break before it; that
    // one's own LF is its last byte.
    std::size_t view = 0;
    const std::size_t line = LineOfView(at, view);
    return line + (at >= view + foundLengths_[line - blocks_[found_].firstLine] + 2 ? 1 : 0);
}

std::size_t FollowedSource::BreakEnd(std::size_t k) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), k,
                                        [](std::size_t l, const Block& block) { return l < block.firstLine; });
    const auto b = static_cast<std::size_t>(after - blocks_.begin()) - 1;
    Find(b);
    std::size_t view = static_cast<std::size_t>(blocks_[b].viewStart);
    for (std::size_t l = 0; l <= k - blocks_[b].firstLine; ++l) view += foundLengths_[l] + 2;
    return view;
}

Segment FollowedSource::SegmentAt(std::size_t at) const {
    std::size_t view = 0;
    const std::size_t line = LineOfView(at, view);
    // From that line on, the lines of its block up to a stretch's bytes.
    auto text = std::make_shared<std::string>();
    for (std::size_t k = line - blocks_[found_].firstLine;
         k < foundLengths_.size() && (text->empty() || text->size() + foundLengths_[k] + 2 <= kSegmentBytes); ++k) {
        text->append(foundBytes_, foundStarts_[k], foundLengths_[k]);
        text->append("\r\n");
    }
    return {view, view + text->size(), text->data(), text};
}

bool FollowedSource::SameFile(int fd) const {
    struct stat mine {};
    struct stat other {};
    return fstat(fd_.get(), &mine) == 0 && fstat(fd, &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

std::size_t FollowedSource::KeptAfterCut(const FileSource* file, std::size_t /*keep*/) const {
    // Detached: the file no longer holds its lines, whichever file is cut now.
    if (detached_) return 0;
    return continuesLoad_ && file != nullptr && SameFile(file->Fd()) ? 0 : Size();
}

std::size_t FollowedSource::MemoryBytes() const {
    return blocks_.size() * sizeof(Block) + foundBytes_.capacity() +
           (foundStarts_.capacity() + foundLengths_.capacity()) * sizeof(std::size_t);
}

}  // namespace tavrolin::toolkit
