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
    const bool fits = !blocks_.empty() && lines_.size() - blocks_.back().firstLine < kBlockLines && start >= fileEnd_ &&
                      start - fileEnd_ <= 3;
    if (!fits) blocks_.push_back({start, size_, lines_.size()});
    const std::size_t gap = fits ? static_cast<std::size_t>(start - fileEnd_) : 0;
    lines_.push_back(static_cast<std::uint32_t>(length << 2 | gap));
    fileEnd_ = start + length;
    size_ += length + 2;
    longest_ = std::max(longest_, length);
}

std::size_t FollowedSource::BlockOfLine(std::size_t line) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                        [](std::size_t l, const Block& block) { return l < block.firstLine; });
    return static_cast<std::size_t>(after - blocks_.begin()) - 1;
}

std::size_t FollowedSource::BlockEnd(std::size_t block) const {
    return block + 1 < blocks_.size() ? blocks_[block + 1].firstLine : lines_.size();
}

void FollowedSource::Locate(std::size_t line, std::uint64_t& fileStart, std::uint64_t& viewStart) const {
    const Block& block = blocks_[BlockOfLine(line)];
    fileStart = block.fileStart;
    viewStart = block.viewStart;
    for (std::size_t l = block.firstLine; l < line; ++l) {
        fileStart += LengthOf(lines_[l]) + GapOf(lines_[l + 1]);
        viewStart += LengthOf(lines_[l]) + 2;
    }
}

std::size_t FollowedSource::LineOfView(std::size_t at) const {
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), at,
                                        [](std::size_t v, const Block& block) { return v < block.viewStart; });
    const auto b = static_cast<std::size_t>(after - blocks_.begin()) - 1;
    std::uint64_t view = blocks_[b].viewStart;
    const std::size_t end = BlockEnd(b);
    std::size_t line = blocks_[b].firstLine;
    for (; line + 1 < end; ++line) {
        const std::uint64_t next = view + LengthOf(lines_[line]) + 2;
        if (at < next) break;
        view = next;
    }
    return line;
}

std::size_t FollowedSource::BreaksBefore(std::size_t at) const {
    if (at >= size_) return lines_.size();
    if (at == 0) return 0;
    // Every line before the one holding `at` ends in a break before it; that
    // one's own LF is its last byte.
    const std::size_t line = LineOfView(at);
    std::uint64_t file = 0;
    std::uint64_t view = 0;
    Locate(line, file, view);
    return line + (at >= view + LengthOf(lines_[line]) + 2 ? 1 : 0);
}

std::size_t FollowedSource::BreakEnd(std::size_t k) const {
    std::uint64_t file = 0;
    std::uint64_t view = 0;
    Locate(k, file, view);
    return static_cast<std::size_t>(view + LengthOf(lines_[k]) + 2);
}

Segment FollowedSource::SegmentAt(std::size_t at) const {
    std::size_t line = LineOfView(at);
    std::uint64_t file = 0;
    std::uint64_t view = 0;
    Locate(line, file, view);
    // From that line on, the lines of its block up to a stretch's bytes: read
    // in one call, as they lie one after another in the file.
    const std::size_t end = BlockEnd(BlockOfLine(line));
    const std::uint64_t first = file;
    std::uint64_t fileTo = file + LengthOf(lines_[line]);
    std::size_t last = line + 1;
    while (last < end && fileTo - first + LengthOf(lines_[last]) + 3 <= kSegmentBytes) {
        fileTo += GapOf(lines_[last]) + LengthOf(lines_[last]);
        ++last;
    }
    std::string bytes(static_cast<std::size_t>(fileTo - first), '\0');
    std::size_t got = 0;
    while (!detached_ && got < bytes.size()) {
        const ssize_t n = pread(fd_.get(), bytes.data() + got, bytes.size() - got, static_cast<off_t>(first + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // cut shorter: what is gone reads as zeros
        got += static_cast<std::size_t>(n);
    }
    auto text = std::make_shared<std::string>();
    text->reserve(bytes.size() + 2 * (last - line));
    std::size_t from = 0;
    for (std::size_t l = line; l < last; ++l) {
        if (l > line) from += GapOf(lines_[l]);
        text->append(bytes, from, LengthOf(lines_[l]));
        text->append("\r\n");
        from += LengthOf(lines_[l]);
    }
    const auto begin = static_cast<std::size_t>(view);
    return {begin, begin + text->size(), text->data(), text};
}

bool FollowedSource::SameFile(int fd) const {
    struct stat mine {};
    struct stat other {};
    return fstat(fd_.get(), &mine) == 0 && fstat(fd, &other) == 0 && mine.st_dev == other.st_dev &&
           mine.st_ino == other.st_ino;
}

std::size_t FollowedSource::KeptAfterCut(const FileSource* file, std::size_t /*keep*/) const {
    return continuesLoad_ && file != nullptr && SameFile(file->Fd()) ? 0 : Size();
}

std::size_t FollowedSource::MemoryBytes() const {
    return blocks_.size() * sizeof(Block) + lines_.size() * sizeof(std::uint32_t);
}

}  // namespace tavrolin::toolkit
