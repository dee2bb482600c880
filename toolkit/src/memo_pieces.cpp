#include "tavrolin/toolkit/memo_pieces.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::string_view kCrLf = "\r\n";
// The worker publishes its lines after every stretch of this many bytes.
constexpr std::size_t kStretch = std::size_t{4} << 20;
// Long reads of a file's bytes, up to this size, have their pages mapped in
// one call, or else go through a buffer; shorter ones than kSmallRead are
// read through the mapping as they are.
constexpr std::size_t kReadBuffer = std::size_t{256} << 10;
constexpr std::size_t kSmallRead = std::size_t{64} << 10;

// Maps the pages of [from, from + length) of a file's mapping in one call,
// so that reading them costs neither a fault per page nor a copy into a
// buffer. False when the kernel cannot (older than 5.14) or the file no
// longer holds them all.
bool Populate(const char* map, std::uint64_t from, std::size_t length) {
#ifdef MADV_POPULATE_READ
    static const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t first = from - from % page;
    return madvise(const_cast<char*>(map + first), from + length - first, MADV_POPULATE_READ) == 0;
#else
    (void)map, (void)from, (void)length;
    return false;
#endif
}

// --- the guard against reads past a file cut shorter -------------------------

struct GuardedRange {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> hit{false};
};
constexpr std::size_t kGuardedRanges = 64;
GuardedRange guarded[kGuardedRanges];
struct sigaction previousBusAction {};

void OnBus(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardedRange& range : guarded) {
        if (address < range.begin.load() || address >= range.end.load()) continue;
        // The page is gone from the file: zeros take its place, and the
        // list, told by the flag, stops trusting the file.
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        // The page's own start, found from the faulting address.
        void* start = static_cast<char*>(info->si_addr) - (address & (page - 1));
        if (mmap(start, page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            range.hit.store(true);
            return;
        }
        break;
    }
    if ((previousBusAction.sa_flags & SA_SIGINFO) != 0 && previousBusAction.sa_sigaction != nullptr) {
        previousBusAction.sa_sigaction(signal, info, context);
        return;
    }
    if (previousBusAction.sa_handler != SIG_DFL && previousBusAction.sa_handler != SIG_IGN &&
        previousBusAction.sa_handler != nullptr) {
        previousBusAction.sa_handler(signal);
        return;
    }
    signal = SIGBUS;
    ::signal(signal, SIG_DFL);
    raise(signal);
}

GuardedRange* Guard(const char* data, std::size_t size) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = OnBus;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &previousBusAction);
    });
    static std::mutex guard;
    const std::lock_guard lock(guard);
    for (GuardedRange& range : guarded) {
        if (range.end.load() != 0) continue;
        range.hit.store(false);
        range.begin.store(reinterpret_cast<std::uintptr_t>(data));
        range.end.store(reinterpret_cast<std::uintptr_t>(data) + size);
        return &range;
    }
    return nullptr;  // more files than ranges: read unguarded
}

void Unguard(const char* data) {
    for (GuardedRange& range : guarded) {
        if (range.begin.load() != reinterpret_cast<std::uintptr_t>(data)) continue;
        range.end.store(0);
        range.begin.store(0);
    }
}

bool GuardHit(const char* data) {
    for (GuardedRange& range : guarded) {
        if (range.begin.load() == reinterpret_cast<std::uintptr_t>(data) && range.end.load() != 0) return range.hit.load();
    }
    return false;
}

// A sample of a block, to tell a block written over: its first and last 64 bytes.
std::uint64_t SampleSum(const char* data, std::size_t size) {
    std::uint64_t sum = 0xcbf29ce484222325ULL;
    const auto add = [&](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) sum = (sum ^ static_cast<unsigned char>(p[i])) * 0x100000001b3ULL;
    };
    const std::size_t n = std::min<std::size_t>(size, 64);
    add(data, n);
    add(data + size - n, n);
    return sum;
}

}  // namespace

void TextSource::ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const {
    while (from < to) {
        const Segment segment = SegmentAt(from);
        const std::size_t end = std::min(segment.end, to);
        take(std::string_view(segment.data + (from - segment.begin), end - from));
        from = end;
    }
}

std::size_t TextSource::KeptAfterCut(const FileSource* file, std::size_t keep) const {
    return static_cast<const TextSource*>(file) == this ? keep : Size();
}

// --- MemorySource ----------------------------------------------------------------

MemorySource::MemorySource(std::string crlfText) { Append(std::exchange(crlfText, {})); }

std::size_t MemorySource::BreaksBefore(std::size_t at) const {
    return static_cast<std::size_t>(std::upper_bound(breakEnds_.begin(), breakEnds_.end(), at) - breakEnds_.begin());
}

std::size_t MemorySource::Append(std::string_view crlfBytes) {
    const std::size_t at = bytes_.size();
    bytes_.append(crlfBytes);
    const char* const begin = bytes_.data() + at;
    const char* const end = bytes_.data() + bytes_.size();
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr;) {
        ++p;
        breakEnds_.push_back(static_cast<std::size_t>(p - bytes_.data()));
    }
    return at;
}

// --- FileSource ----------------------------------------------------------------

std::shared_ptr<FileSource> FileSource::Open(const std::string& name) {
    struct stat status {};
    UniqueFd fd = OpenToRead(name, status);
    if (!S_ISREG(status.st_mode)) return nullptr;
    std::shared_ptr<FileSource> source(new FileSource());
    source->name_ = name;
    source->fileSize_ = static_cast<std::uint64_t>(status.st_size);
    source->device_ = status.st_dev;
    source->inode_ = status.st_ino;
    if (source->fileSize_ > 0) {
        void* map = mmap(nullptr, source->fileSize_, PROT_READ, MAP_SHARED, fd.get(), 0);
        if (map == MAP_FAILED) throw EFOpenError(FormatMessage(messages::kCannotOpen, name), errno);
        source->map_ = static_cast<const char*>(map);
        Guard(source->map_, source->fileSize_);
    }
    source->base_ = source->map_;
    source->fd_ = std::move(fd);
    source->index_ = std::make_unique<LineIndex>(source->fileSize_ + 1);
    source->index_->SetBytes(source->base_);
    source->sums_.resize(source->fileSize_ / kCheckBlock + 1);
    return source;
}

void FileSource::KeepCopy(const char* copy) {
    if (copy_ != nullptr) munmap(const_cast<char*>(copy_), fileSize_);
    copy_ = copy;
    base_ = copy;
    index_->SetBytes(base_);
}

FileSource::~FileSource() {
    Cancel();
    if (copy_ != nullptr) munmap(const_cast<char*>(copy_), fileSize_);
    if (map_ != nullptr) {
        Unguard(map_);
        munmap(const_cast<char*>(map_), fileSize_);
    }
}

void FileSource::StartIndexing(std::function<void()> whenDone) {
    if (worker_.joinable() || done_) return;
    whenDone_ = std::move(whenDone);
    worker_ = std::thread([this] {
        try {
            Work();
        } catch (const std::bad_alloc&) {
            // An index larger than the memory there is: the file is not
            // taken, as one whose lines are too long (Failed), rather than
            // ending the program.
            tooLong_.store(true);
            done_.store(true, std::memory_order_release);
        }
        if (whenDone_) whenDone_();
    });
}

void FileSource::Work() {
    ScanState state;
    std::size_t summed = 0;
    const std::size_t size = fileSize_;
    // The file is read through the mapping with its pages mapped a stretch
    // at a time, else into a buffer: every page of a mapping read for the
    // first time costs a fault. What neither brings (the file cut shorter
    // meanwhile) is read through the mapping, whose guard shows it as zeros.
    std::vector<char> buffer;
    std::size_t published = 0;
    for (std::uint64_t at = 0; at < size && !stop_.load(std::memory_order_relaxed);) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(readSize_, size - at));
        const char* const bytes = ReadMapped(at, want, buffer);
        const bool last = at + want == size;
        const std::uint64_t next = ScanBytes(bytes, at, want, last, *index_, state);
        if (state.tooLong) break;
        at = next;  // a CR or a character cut at the end is read again with what follows
        if (at - published < kStretch && at < size) continue;
        published = at;
        for (; (summed + 1) * kCheckBlock <= at; ++summed) sums_[summed] = SampleSum(map_ + summed * kCheckBlock, kCheckBlock);
        publishedSums_.store(summed, std::memory_order_release);
        utf8_.store(state.utf8, std::memory_order_relaxed);
        workerLongest_.store(state.longest, std::memory_order_relaxed);
        index_->Publish(false);
        scanned_.store(std::min<std::uint64_t>(at, size), std::memory_order_release);
    }
    if (state.tooLong) {
        tooLong_.store(true);
    } else if (!stop_.load()) {
        // The last line, with no break after it.
        state.longest = std::max<std::size_t>(state.longest, size - state.lineStart);
        if (summed * kCheckBlock < size) sums_[summed] = SampleSum(map_ + summed * kCheckBlock, size - summed * kCheckBlock), ++summed;
        publishedSums_.store(summed, std::memory_order_release);
        utf8_.store(state.utf8);
        workerLongest_.store(state.longest);
        index_->Publish(true);
        if (!state.utf8) {
            // Not UTF-8: GB18030 when every line reads as it, stretch by stretch
            // (cut after an LF, which never belongs to a GB18030 character).
            bool valid = true;
            for (std::size_t from = 0; from < size && valid && !stop_.load();) {
                std::size_t to = std::min(size, from + kStretch);
                if (to < size) {
                    const void* lf = memrchr(map_ + from, '\n', to - from);
                    if (lf != nullptr) to = static_cast<std::size_t>(static_cast<const char*>(lf) - map_) + 1;
                }
                valid = IsValidGb18030(std::string_view(map_ + from, to - from));
                from = to;
            }
            gb18030_.store(valid && !stop_.load());
        }
        scanned_.store(size, std::memory_order_release);
    }
    done_.store(true, std::memory_order_release);
}

bool FileSource::Refresh() {
    if (indexed_) return false;
    const bool finished = done_.load(std::memory_order_acquire);
    const std::size_t before = size_;
    index_->Refresh();
    longest_ = workerLongest_.load();
    if (finished) {
        failed_ = tooLong_.load();
        indexed_ = !failed_ && !stop_.load();
        encoding_ = utf8_.load() ? TextEncoding::Utf8 : gb18030_.load() ? TextEncoding::Gb18030 : TextEncoding::Utf8;
    }
    ComputeSize();
    return size_ != before || finished;
}

void FileSource::ComputeSize() {
    const std::size_t starts = index_->Starts();
    if (starts == 0) {
        size_ = 0;
        return;
    }
    const std::size_t last = starts - 1;
    size_ = static_cast<std::size_t>(index_->ViewStart(last));
    if (indexed_) size_ += static_cast<std::size_t>(fileSize_ - index_->FileStart(last));
}

void FileSource::Wait(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Short naps first: a small file is indexed in well under a millisecond,
    // and a first nap of 2 ms made every such load wait for it.
    auto nap = std::chrono::microseconds(25);
    while (!done_.load(std::memory_order_acquire)) {
        if (milliseconds >= 0 && std::chrono::steady_clock::now() >= until) return;
        std::this_thread::sleep_for(nap);
        nap = std::min(nap * 2, std::chrono::microseconds(2000));
    }
    if (worker_.joinable()) worker_.join();
}

void FileSource::Cancel() {
    stop_.store(true);
    if (worker_.joinable()) worker_.join();
}

double FileSource::Progress() const {
    if (fileSize_ == 0 || indexed_) return 1;
    return static_cast<double>(scanned_.load(std::memory_order_acquire)) / static_cast<double>(fileSize_);
}

TextEncoding FileSource::Encoding() const {
    if (indexed_) return encoding_;
    return utf8_.load() ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

std::size_t FileSource::BreaksBefore(std::size_t at) const {
    if (index_->Starts() == 0) return 0;
    return index_->LineOfView(at);
}

Segment FileSource::SegmentAt(std::size_t at) const {
    // No one-byte break in the whole view: all of it is the file's bytes.
    if (const std::size_t starts = index_->Starts(); starts > 0 && index_->ShortBreaksBefore(starts - 1) == 0)
        return {0, size_, base_, {}};
    const std::size_t line = index_->LineOfView(at);
    const auto start = static_cast<std::size_t>(index_->ViewStart(line));
    const std::uint64_t fileStart = index_->FileStart(line);
    const std::uint64_t fileEnd =
        line + 1 < index_->Starts() ? index_->FileStart(line + 1) - index_->BreakLength(line) : fileSize_;
    const auto contentEnd = start + static_cast<std::size_t>(fileEnd - fileStart);
    if (at < contentEnd) return {start, contentEnd, base_ + fileStart, {}};
    return {contentEnd, contentEnd + 2, kCrLf.data(), {}};
}

std::size_t FileSource::OwnEnd(std::size_t line) const {
    const auto viewStart = static_cast<std::size_t>(index_->ViewStart(line));
    const std::uint64_t fileStart = index_->FileStart(line);
    if (line + 1 >= index_->Starts()) return viewStart + static_cast<std::size_t>(fileSize_ - fileStart);
    const std::uint64_t next = index_->FileStart(line + 1);
    // A one-byte break is shown as CR LF: only the content is the file's own.
    return viewStart + static_cast<std::size_t>(next - fileStart) - (index_->BreakLength(line) == 1 ? 1 : 0);
}

namespace {

// The bytes of a view over a file, gathered in order: runs of the file's own
// bytes are handed on as they are when long, copied with the CR LF shown
// for a one-byte break when short, so that `take` is called once for many lines.
class Gather {
public:
    explicit Gather(const std::function<void(std::string_view)>& take) : take_(take) {}
    // File bytes, contiguous with any before them that are still pending.
    void File(const char* at, std::size_t length) {
        if (length == 0) return;
        if (pending_ + pendingLength_ != at) Settle();
        if (pendingLength_ == 0) pending_ = at;
        pendingLength_ += length;
    }
    // Bytes not in the file (a CR LF shown for a one-byte break).
    void Shown(std::string_view bytes) {
        Settle();
        buffer_.append(bytes);
        if (buffer_.size() >= kBuffer) FlushBuffer();
    }
    void Finish() {
        Settle();
        FlushBuffer();
    }

private:
    static constexpr std::size_t kBuffer = std::size_t{256} << 10;
    static constexpr std::size_t kLongRun = std::size_t{16} << 10;

    void Settle() {
        if (pendingLength_ == 0) return;
        if (pendingLength_ >= kLongRun) {
            FlushBuffer();
            take_(std::string_view(pending_, pendingLength_));
        } else {
            if (buffer_.empty()) buffer_.reserve(kBuffer + kLongRun);
            buffer_.append(pending_, pendingLength_);
        }
        pendingLength_ = 0;
    }
    void FlushBuffer() {
        if (buffer_.empty()) return;
        take_(buffer_);
        buffer_.clear();
    }

    const std::function<void(std::string_view)>& take_;
    const char* pending_ = nullptr;
    std::size_t pendingLength_ = 0;
    std::string buffer_;
};

}  // namespace

const char* FileSource::ReadMapped(std::uint64_t from, std::size_t length, std::vector<char>& buffer) const {
    if (Populate(map_, from, length)) return map_ + from;
    if (buffer.size() < length) buffer.resize(std::max(length, kReadBuffer));
    const ssize_t got = pread(fd_.get(), buffer.data(), length, static_cast<off_t>(from));
    if (got < 0 || static_cast<std::size_t>(got) < length) return map_ + from;  // cut shorter: the guarded mapping
    return buffer.data();
}

const char* FileSource::Stretch(std::uint64_t from, std::size_t length, std::vector<char>& buffer) const {
    if (base_ != map_ || length < kSmallRead || length > kReadBuffer) return base_ + from;
    return ReadMapped(from, length, buffer);
}

void FileSource::ReadBytes(std::uint64_t from, std::size_t length, const std::function<void(std::string_view)>& take) const {
    std::vector<char> buffer;
    while (length > 0) {
        const std::size_t part = std::min(length, kReadBuffer);
        take(std::string_view(Stretch(from, part, buffer), part));
        from += part;
        length -= part;
    }
}

template <class Take>
void FileSource::ForEachStretchOfLines(std::size_t first, std::size_t end, std::vector<char>& buffer, Take&& take) const {
    constexpr std::size_t kLines = 4096;  // a multiple of the index's blocks, whose first starts cost nothing
    for (std::size_t line = first; line < end;) {
        std::size_t stop = std::min(end, line - line % kLines + kLines);
        const std::uint64_t start = index_->FileStart(line);
        std::uint64_t stopStart = index_->FileStart(stop);
        while (stop > line + 1 && stopStart - start > kReadBuffer) {
            stop = line + (stop - line) / 2;
            stopStart = index_->FileStart(stop);
        }
        const char* const bytes = Stretch(start, static_cast<std::size_t>(stopStart - start), buffer);
        take(line, stop, bytes, start, stopStart);
        line = stop;
    }
}

void FileSource::ForEachRun(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const {
    if (from >= to) return;
    const std::size_t starts = index_->Starts();
    const std::size_t first = index_->LineOfView(from);
    const std::size_t last = index_->LineOfView(to - 1);
    // No one-byte break shown as CR LF in the range: the file's bytes as they are.
    const std::uint64_t shift = index_->ShortBreaksBefore(first);
    if (index_->ShortBreaksBefore(last) == shift && to <= OwnEnd(last)) {
        ReadBytes(from - shift, to - from, take);
        return;
    }
    Gather gather(take);
    std::vector<char> buffer;
    auto view = static_cast<std::size_t>(index_->ViewStart(first));
    // The part of view bytes [begin, begin + length) that lies in [from, to),
    // as its offset in them and its length.
    const auto clip = [&](std::size_t begin, std::size_t length) -> std::pair<std::size_t, std::size_t> {
        const std::size_t low = std::max(begin, from), high = std::min(begin + length, to);
        return high > low ? std::pair{low - begin, high - low} : std::pair<std::size_t, std::size_t>{0, 0};
    };
    const std::size_t broken = std::min(last + 1, starts - 1);  // the lines with a break after them
    ForEachStretchOfLines(first, broken, buffer, [&](std::size_t line, std::size_t stop, const char* bytes, std::uint64_t start,
                                                     std::uint64_t end) {
        index_->ForEachStart(line, stop, [&](std::uint64_t fileStart, std::uint64_t next, bool oneByte) {
            const auto own = static_cast<std::size_t>(next - fileStart) - (oneByte ? 1 : 0);
            const auto [skip, length] = clip(view, own);
            gather.File(bytes + (fileStart - start) + skip, length);
            view += own;
            if (oneByte) {
                const auto [breakSkip, breakLength] = clip(view, 2);
                if (breakLength > 0) gather.Shown(kCrLf.substr(breakSkip, breakLength));
                view += 2;
            }
        }, bytes, start, end);
        gather.Finish();  // before the buffer is read into again
    });
    if (broken <= last) {  // the last line, with no break after it
        const std::uint64_t fileStart = index_->FileStart(last);
        const auto [skip, length] = clip(view, static_cast<std::size_t>(fileSize_ - fileStart));
        if (length > 0) ReadBytes(fileStart + skip, length, take);
    }
}

std::pair<std::size_t, std::size_t> FileSource::WholeLineNumbers(std::size_t from, std::size_t to) const {
    if (from >= to || index_->Starts() == 0) return {0, 0};
    std::size_t first = index_->LineOfView(from);
    if (index_->ViewStart(first) < from) ++first;
    const std::size_t end = index_->LineOfView(to);  // the lines before it end by `to`
    return first < end ? std::pair{first, end} : std::pair<std::size_t, std::size_t>{0, 0};
}

std::pair<std::size_t, std::size_t> FileSource::WholeLines(std::size_t from, std::size_t to) const {
    const auto [first, end] = WholeLineNumbers(from, to);
    if (first == end) return {from, from};
    return {static_cast<std::size_t>(index_->ViewStart(first)), static_cast<std::size_t>(index_->ViewStart(end))};
}

void FileSource::ForEachWholeLine(std::size_t from, std::size_t to, const std::function<void(std::string_view)>& take) const {
    const auto [first, last] = WholeLineNumbers(from, to);
    if (first == last) return;
    std::vector<char> buffer;
    ForEachStretchOfLines(first, last, buffer,
                          [&](std::size_t line, std::size_t stop, const char* bytes, std::uint64_t start, std::uint64_t end) {
                              index_->ForEachStart(
                                  line, stop,
                                  [&](std::uint64_t fileStart, std::uint64_t next, bool oneByte) {
                                      take(std::string_view(bytes + (fileStart - start),
                                                            static_cast<std::size_t>(next - fileStart) - (oneByte ? 1 : 2)));
                                  },
                                  bytes, start, end);
                          });
}

bool FileSource::Damaged() const { return map_ != nullptr && GuardHit(map_); }

std::uint64_t FileSource::CheckFile() const {
    if (map_ == nullptr || copy_ != nullptr) return fileSize_;
    struct stat status {};
    std::uint64_t firstBad = fileSize_;
    if (fstat(fd_.get(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) < fileSize_) {
        // Cut shorter, and perhaps written again from where it was cut (a log
        // rotated by copying and truncating): the bytes of the block the cut
        // went through cannot be told from new ones, so only the whole blocks
        // before it are trusted.
        const auto size = static_cast<std::uint64_t>(status.st_size);
        firstBad = size - size % kCheckBlock;
    }
    // A block read again whose breaks moved: written over where no sample looked.
    const std::uint64_t moved = index_->FirstMismatch();
    firstBad = std::min(firstBad, moved - moved % kCheckBlock);
    const std::size_t sums = publishedSums_.load(std::memory_order_acquire);
    for (std::size_t b = 0; b < sums && b * kCheckBlock < firstBad; ++b) {
        const std::size_t from = b * kCheckBlock;
        const std::size_t length = std::min<std::size_t>(kCheckBlock, fileSize_ - from);
        if (from + length > firstBad) break;  // not wholly there any more: cut above
        if (SampleSum(map_ + from, length) != sums_[b]) firstBad = from;
    }
    return firstBad;
}

std::size_t FileSource::IntactUpTo() const { return Damaged() ? 0 : ViewKeptUpTo(CheckFile()); }

std::size_t FileSource::ViewKeptUpTo(std::uint64_t fileOffset) const {
    if (index_->Starts() == 0) return 0;
    if (fileOffset >= fileSize_) return size_;
    // The last line start at or before the offset: the lines before it are whole.
    return static_cast<std::size_t>(index_->ViewStart(index_->LineOfFile(fileOffset)));
}

}  // namespace tavrolin::toolkit
