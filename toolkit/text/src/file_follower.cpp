// Following a file by its name as tail -F does: reading what is appended,
// and moving on to the file the name comes to mean.

#include "tavrolin/text/file_follower.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

namespace tavrolin::toolkit {

FileFollower::FileFollower(std::string name, UniqueFd fd, std::uint64_t offset, bool lineOpen)
    : name_(std::move(name)), fd_(std::move(fd)), offset_(offset), continues_(lineOpen) {
    TakeSample();
    // Loaded bytes that end in a CR: an LF appended next is the rest of that
    // break, not one more (empty) line.
    if (!lineOpen && !sample_.empty() && sample_.back() == '\r') {
        const char cr = '\r';
        lines_.Split(&cr, &cr + 1, [](const char*, const char*, const char*) {});
    }
}

void FileFollower::TakeSample() {
    const std::uint64_t from = offset_ - std::min<std::uint64_t>(offset_, kSampleBytes);
    sample_.assign(static_cast<std::size_t>(offset_ - from), '\0');
    const ssize_t got = fd_.get() < 0 ? -1 : pread(fd_.get(), sample_.data(), sample_.size(), static_cast<off_t>(from));
    sample_.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
}

bool FileFollower::LookForCut() {
    struct stat status {};
    if (fd_.get() < 0 || fstat(fd_.get(), &status) != 0) return false;
    bool cut = static_cast<std::uint64_t>(status.st_size) < offset_;
    if (!cut && !sample_.empty()) {
        std::string now(sample_.size(), '\0');
        const auto from = static_cast<off_t>(offset_ - sample_.size());
        ssize_t got = -1;
        do {
            got = pread(fd_.get(), now.data(), now.size(), from);
        } while (got < 0 && errno == EINTR);
        cut = got >= 0 && (static_cast<std::size_t>(got) != now.size() || now != sample_);
    }
    if (!cut) return false;
    // What is there now was written after the cut.
    StartOver(std::move(fd_), 0);
    cutFound_ = true;
    return true;
}

bool FileFollower::Poll(const Take& take, std::size_t limit) {
    std::size_t read = ReadOn(take, limit);
    if (cutFound_ || read >= limit || !NameMovedOn()) return read > 0;
    // Rotated: what the old file still held has been read above (it was read
    // to its end), so a last line without a break is complete now.
    const int fd = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return read > 0;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(fd);
        return read > 0;
    }
    read += ReadOn(take, limit - read);  // what came between the two looks
    if (cutFound_) {
        close(fd);
        return read > 0;
    }
    if (!pending_.empty() || continues_) Emit(take);
    StartOver(UniqueFd(fd), 0);
    read += ReadOn(take, limit - read);
    return read > 0;
}

std::size_t FileFollower::ReadOn(const Take& take, std::size_t limit) {
    // A cut is told before any byte after it is read: the list first deals
    // with the lines it lost.
    if (cutFound_ || LookForCut()) return 0;
    struct stat status {};
    if (fd_.get() < 0 || fstat(fd_.get(), &status) != 0) return 0;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size < offset_) return 0;
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>({size - offset_, limit, 1 << 20})));
    std::size_t total = 0;
    while (total < limit && offset_ < size) {
        const std::size_t want = std::min({buffer.size(), limit - total, static_cast<std::size_t>(size - offset_)});
        const ssize_t got = pread(fd_.get(), buffer.data(), want, static_cast<off_t>(offset_));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        const auto count = static_cast<std::size_t>(got);
        const std::uint64_t at = offset_;
        offset_ += count;
        total += count;
        Split(std::string_view(buffer.data(), count), at, take);
        sample_.append(buffer.data() + (count > kSampleBytes ? count - kSampleBytes : 0),
                       std::min(count, kSampleBytes));
        if (sample_.size() > kSampleBytes) sample_.erase(0, sample_.size() - kSampleBytes);
    }
    return total;
}

void FileFollower::Split(std::string_view bytes, std::uint64_t at, const Take& take) {
    const char* const end = bytes.data() + bytes.size();
    const auto startAt = [&](const char* byte) {
        if (pending_.empty()) pendingStart_ = at + static_cast<std::uint64_t>(byte - bytes.data());
    };
    const auto onLine = [&](const char* line, const char* contentEnd, const char* /*next*/) {
        startAt(line);
        pending_.append(line, static_cast<std::size_t>(contentEnd - line));
        Emit(take);
    };
    const char* const rest = lines_.Split(bytes.data(), end, onLine);
    startAt(rest);
    pending_.append(rest, static_cast<std::size_t>(end - rest));
    // Bytes with no break are not held whole: a line past the bound is shown
    // as far as it goes (cut between UTF-8 characters, seen past the cut),
    // the rest as the next.
    while (pending_.size() > kOpenLineLimit + 3) {
        std::size_t cut = kOpenLineLimit;
        for (int back = 0; back < 3 && (static_cast<unsigned char>(pending_[cut]) & 0xC0) == 0x80; ++back) --cut;
        lineStart_ = pendingStart_;
        take(std::string_view(pending_).substr(0, cut), continues_);
        pending_.erase(0, cut);
        pendingStart_ += cut;
        continues_ = false;
    }
}

void FileFollower::Emit(const Take& take) {
    lineStart_ = pendingStart_;
    take(pending_, continues_);
    pending_.clear();
    continues_ = false;
}

bool FileFollower::NameMovedOn() const {
    struct stat named {};
    struct stat open {};
    if (stat(name_.c_str(), &named) != 0) return false;  // gone for now: the open file is still read
    if (fd_.get() < 0 || fstat(fd_.get(), &open) != 0) return true;
    return named.st_dev != open.st_dev || named.st_ino != open.st_ino;
}

bool FileFollower::NamesSameFile(const std::string& name) const {
    struct stat given {};
    struct stat followed {};
    return stat(name.c_str(), &given) == 0 && stat(name_.c_str(), &followed) == 0 && given.st_dev == followed.st_dev &&
           given.st_ino == followed.st_ino;
}

void FileFollower::SkipToEnd() {
    const int fd = open(name_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        close(fd);
        return;
    }
    StartOver(UniqueFd(fd), static_cast<std::uint64_t>(status.st_size));
}

void FileFollower::StartOver(UniqueFd fd, std::uint64_t offset) {
    fd_ = std::move(fd);
    offset_ = offset;
    ++fileNumber_;
    pending_.clear();
    continues_ = false;
    lines_.Reset();
    TakeSample();
}

}  // namespace tavrolin::toolkit
