// The loaded file's source: opening and mapping it, the worker and its jobs,
// and the reads of its bytes with every break shown as CR LF.

#include "tavrolin/text/file_source.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"

namespace tavrolin::toolkit {
namespace {

constexpr std::string_view kCrLf = "\r\n";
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

// Unmaps [data, data + size). Unmapping a large mapping whose pages were
// read costs the kernel about 25 ms a GiB, paid by the thread that drops the
// list's file: the next load's first screen, on the window's thread. So a
// large one is unmapped on a thread of its own; nothing reads it any more.
void Unmap(const char* data, std::uint64_t size) {
    constexpr std::uint64_t kUnmapAside = std::uint64_t{64} << 20;
    if (size < kUnmapAside) {
        munmap(const_cast<char*>(data), size);
        return;
    }
    try {
        std::thread([data, size] { munmap(const_cast<char*>(data), size); }).detach();
    } catch (const std::system_error&) {
        munmap(const_cast<char*>(data), size);  // no thread to be had: here, then
    }
}

}  // namespace

// --- FileSource ----------------------------------------------------------------

std::shared_ptr<FileSource> FileSource::Open(const std::string& name, UniqueFd* stream) {
    struct stat status {};
    UniqueFd fd = OpenToRead(name, status);
    char first = 0;
    // A size of 0 is the truth for an empty file, not for /proc's and /sys's.
    if (!S_ISREG(status.st_mode) || (status.st_size == 0 && pread(fd.get(), &first, 1, 0) == 1)) {
        if (stream != nullptr) *stream = std::move(fd);
        return nullptr;
    }
    std::shared_ptr<FileSource> source(new FileSource());
    source->name_ = name;
    source->fileSize_ = static_cast<std::uint64_t>(status.st_size);
    if (source->fileSize_ > 0) {
        void* map = mmap(nullptr, source->fileSize_, PROT_READ, MAP_SHARED, fd.get(), 0);
        if (map == MAP_FAILED) throw EFOpenError(FormatMessage(messages::kCannotOpen, name), errno);
        source->map_ = static_cast<const char*>(map);
        source->mapSize_ = source->fileSize_;
        source->guard_.Guard(source->map_, source->fileSize_);
    }
    source->base_ = source->map_;
    source->fd_ = std::move(fd);
    source->index_ = std::make_unique<LineIndex>(source->fileSize_ + 1);
    source->index_->SetBytes(source->base_);
    source->scan_ = std::make_unique<IndexScan>(*source->index_, source->fileSize_);
    if (countingTimelines_.load()) source->scan_->CountInto(source->timeline_);
    source->sampler_ = std::make_unique<ChangeSampler>(source->map_, source->fileSize_);
    return source;
}

std::shared_ptr<FileSource> FileSource::OpenGrowing(const std::string& name, UniqueFd fd,
                                                    std::shared_ptr<const GrowingFile> growth) {
    std::shared_ptr<FileSource> source(new FileSource());
    source->name_ = name;
    source->growth_ = std::move(growth);
    // Mapped once at the size it may reach: the pages past what is written
    // are never read, and each becomes the file's as it is written.
    const std::uint64_t reserve = std::max<std::uint64_t>(source->growth_->Reserve(), 1);
    void* map = mmap(nullptr, reserve, PROT_READ, MAP_SHARED | MAP_NORESERVE, fd.get(), 0);
    if (map == MAP_FAILED) throw EFOpenError(FormatMessage(messages::kCannotOpen, name), errno);
    source->map_ = static_cast<const char*>(map);
    source->mapSize_ = reserve;
    source->guard_.Guard(source->map_, reserve);
    source->base_ = source->map_;
    source->fd_ = std::move(fd);
    // The index's tables are made once for the most lines there can be: a
    // line a byte of the reserve would take 0.05 % of it (33 MiB for 64
    // GiB). Lines of 16 bytes on average past the first 4 Gi are enough;
    // more make the load fail as lines too many to index.
    constexpr std::uint64_t kStartsAnyLength = std::uint64_t{4} << 30;
    const std::uint64_t maxStarts = std::min(reserve, std::max(reserve / 16, kStartsAnyLength)) + 1;
    source->index_ = std::make_unique<LineIndex>(maxStarts);
    source->index_->SetBytes(source->base_);
    source->scan_ = std::make_unique<IndexScan>(*source->index_, 0);
    source->scan_->SetGrowth([file = source.get()](std::uint64_t known, bool wait, bool& ended) {
        return file->growth_->Written(known, wait, file->stop_, ended);
    });
    if (countingTimelines_.load()) source->scan_->CountInto(source->timeline_);
    source->sampler_ = std::make_unique<ChangeSampler>(source->map_, reserve);
    return source;
}

bool FileSource::ReadCopy(int oldBytes) {
    void* map = mmap(nullptr, fileSize_, PROT_READ, MAP_SHARED, oldBytes, 0);
    if (map == MAP_FAILED) return false;
    pending_ = static_cast<const char*>(map);
    base_ = pending_;
    index_->SetBytes(base_);
    return true;
}

void FileSource::KeepCopy() {
    if (pending_ == nullptr) return;
    if (copy_ != nullptr) munmap(const_cast<char*>(copy_), fileSize_);
    copy_ = std::exchange(pending_, nullptr);
}

void FileSource::DropCopy() {
    if (pending_ == nullptr) return;
    base_ = copy_ != nullptr ? copy_ : map_;
    index_->SetBytes(base_);
    munmap(const_cast<char*>(std::exchange(pending_, nullptr)), fileSize_);
}

FileSource::~FileSource() {
    Cancel();
    if (pending_ != nullptr) Unmap(pending_, fileSize_);
    if (copy_ != nullptr) Unmap(copy_, fileSize_);
    if (map_ != nullptr) {
        guard_.Release();
        Unmap(map_, mapSize_);
    }
}

UniqueFd FileSource::Reopen() const { return UniqueFd(dup(fd_.get())); }

bool FileSource::EndsInsideLine() const {
    char last = '\n';
    if (fileSize_ > 0 && pread(fd_.get(), &last, 1, static_cast<off_t>(fileSize_ - 1)) != 1) last = '\n';
    return last != '\n' && last != '\r';
}

std::optional<FileSource::Status> FileSource::StatusNow() const {
    struct stat status {};
    if (fstat(fd_.get(), &status) != 0) return std::nullopt;
    return Status{status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec};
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
            scan_->SetTooLong();
            done_.store(true, std::memory_order_release);
        }
        if (whenDone_) whenDone_();
    });
}

void FileSource::Work() {
    // The file is read through the mapping with its pages mapped a stretch
    // at a time, else into a buffer: every page of a mapping read for the
    // first time costs a fault. What neither brings (the file cut shorter
    // meanwhile) is read through the mapping, whose guard shows it as zeros.
    const auto read = [this](FileOffset at, std::size_t length, std::vector<char>& buffer) {
        return ReadMapped(at, length, buffer);
    };
    const auto sample = [this](std::uint64_t upTo, bool final) { sampler_->SampleUpTo(upTo, final); };
    if (scan_->Run(read, stop_, sample) && !scan_->Utf8()) teller_.Tell(map_, scan_->Size(), stop_);
    done_.store(true, std::memory_order_release);
}

bool FileSource::Refresh() {
    if (indexed_) return false;
    const bool finished = done_.load(std::memory_order_acquire);
    const std::size_t before = size_;
    fileSize_ = scan_->Size();  // of a growing file, as far as the scan has seen it
    index_->Refresh();
    longest_ = scan_->Longest();
    if (finished) {
        failed_ = scan_->TooLong();
        // Ended at a limit, or whole just before the limit came: either way
        // the file was cut, and its last line, to the old end, is gone.
        stoppedAtLimit_ = limited_ && !failed_;
        indexed_ = !failed_ && !stop_.load() && !limited_;
        encoding_ = scan_->Utf8() ? TextEncoding::Utf8 : teller_.Encoding();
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
    const LineNumber last(starts - 1);
    size_ = static_cast<std::size_t>(index_->ViewStart(last).value());
    if (indexed_) size_ += static_cast<std::size_t>(FileEnd() - index_->FileStart(last));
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

void FileSource::StopAt(FileOffset fileOffset) {
    if (indexed_) return;
    limited_ = true;
    // One byte past it: whether a CR just before it is a break of its own.
    scan_->StopAt(fileOffset.value() + 1);
}

double FileSource::Progress() const {
    if (indexed_) return 1;
    if (growth_ != nullptr) return growth_->Progress();
    if (fileSize_ == 0) return 1;
    return static_cast<double>(scan_->Scanned()) / static_cast<double>(fileSize_);
}

TextEncoding FileSource::Encoding() const {
    if (indexed_) return encoding_;
    return scan_->Utf8() ? TextEncoding::Utf8 : TextEncoding::Gb18030;
}

std::size_t FileSource::BreaksBefore(std::size_t at) const {
    if (index_->Starts() == 0) return 0;
    return index_->LineOfView(ViewOffset(at)).value();
}

Segment FileSource::SegmentAt(std::size_t at) const {
    // No one-byte break in the whole view: all of it is the file's bytes.
    if (const std::size_t starts = index_->Starts();
        starts > 0 && index_->ShortBreaksBefore(LineNumber(starts - 1)) == 0)
        return {0, size_, base_, {}};
    const LineNumber line = index_->LineOfView(ViewOffset(at));
    const auto start = static_cast<std::size_t>(index_->ViewStart(line).value());
    const FileOffset fileStart = index_->FileStart(line);
    const FileOffset fileEnd = line.value() + 1 < index_->Starts()
                                   ? index_->FileStart(line + 1) - index_->BreakLength(line)
                                   : FileEnd();
    const auto contentEnd = start + static_cast<std::size_t>(fileEnd - fileStart);
    if (at < contentEnd) return {start, contentEnd, base_ + fileStart.value(), {}};
    return {contentEnd, contentEnd + 2, kCrLf.data(), {}};
}

std::size_t FileSource::OwnEnd(LineNumber line) const {
    const auto viewStart = static_cast<std::size_t>(index_->ViewStart(line).value());
    const FileOffset fileStart = index_->FileStart(line);
    if (line.value() + 1 >= index_->Starts()) return viewStart + static_cast<std::size_t>(FileEnd() - fileStart);
    const FileOffset next = index_->FileStart(line + 1);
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

const char* FileSource::ReadMapped(FileOffset from, std::size_t length, std::vector<char>& buffer) const {
    if (Populate(map_, from.value(), length)) return map_ + from.value();
    if (buffer.size() < length) buffer.resize(std::max(length, kReadBuffer));
    const ssize_t got = pread(fd_.get(), buffer.data(), length, static_cast<off_t>(from.value()));
    // Cut shorter: the guarded mapping.
    if (got < 0 || static_cast<std::size_t>(got) < length) return map_ + from.value();
    return buffer.data();
}

const char* FileSource::Stretch(FileOffset from, std::size_t length, std::vector<char>& buffer) const {
    if (base_ != map_ || length < kSmallRead || length > kReadBuffer) return base_ + from.value();
    return ReadMapped(from, length, buffer);
}

void FileSource::ReadBytes(FileOffset from, std::size_t length,
                           const std::function<void(std::string_view)>& take) const {
    std::vector<char> buffer;
    while (length > 0) {
        const std::size_t part = std::min(length, kReadBuffer);
        take(std::string_view(Stretch(from, part, buffer), part));
        from += part;
        length -= part;
    }
}

template <class Take>
void FileSource::ForEachStretchOfLines(LineNumber first, LineNumber end, std::vector<char>& buffer, Take&& take) const {
    constexpr std::size_t kLines = 4096;  // a multiple of the index's blocks, whose first starts cost nothing
    for (LineNumber line = first; line < end;) {
        LineNumber stop = std::min(end, LineNumber(line.value() - line.value() % kLines + kLines));
        const FileOffset start = index_->FileStart(line);
        FileOffset stopStart = index_->FileStart(stop);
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
    const LineNumber first = index_->LineOfView(ViewOffset(from));
    const LineNumber last = index_->LineOfView(ViewOffset(to - 1));
    // No one-byte break shown as CR LF in the range: the file's bytes as they are.
    const std::uint64_t shift = index_->ShortBreaksBefore(first);
    if (index_->ShortBreaksBefore(last) == shift && to <= OwnEnd(last)) {
        ReadBytes(FileOffset(from - shift), to - from, take);
        return;
    }
    Gather gather(take);
    std::vector<char> buffer;
    auto view = static_cast<std::size_t>(index_->ViewStart(first).value());
    // The part of view bytes [begin, begin + length) that lies in [from, to),
    // as its offset in them and its length.
    const auto clip = [&](std::size_t begin, std::size_t length) -> std::pair<std::size_t, std::size_t> {
        const std::size_t low = std::max(begin, from), high = std::min(begin + length, to);
        return high > low ? std::pair{low - begin, high - low} : std::pair<std::size_t, std::size_t>{0, 0};
    };
    const LineNumber broken = std::min(last + 1, LineNumber(starts - 1));  // the lines with a break after them
    ForEachStretchOfLines(first, broken, buffer,
                          [&](LineNumber line, LineNumber stop, const char* bytes, FileOffset start, FileOffset end) {
                              index_->ForEachStart(
                                  line, stop,
                                  [&](FileOffset fileStart, FileOffset next, bool oneByte) {
                                      const auto own = static_cast<std::size_t>(next - fileStart) - (oneByte ? 1 : 0);
                                      const auto [skip, length] = clip(view, own);
                                      gather.File(bytes + (fileStart - start) + skip, length);
                                      view += own;
                                      if (oneByte) {
                                          const auto [breakSkip, breakLength] = clip(view, 2);
                                          if (breakLength > 0) gather.Shown(kCrLf.substr(breakSkip, breakLength));
                                          view += 2;
                                      }
                                  },
                                  bytes, start, end);
                              gather.Finish();  // before the buffer is read into again
                          });
    if (broken <= last) {  // the last line, with no break after it
        const FileOffset fileStart = index_->FileStart(last);
        const auto [skip, length] = clip(view, static_cast<std::size_t>(FileEnd() - fileStart));
        if (length > 0) ReadBytes(fileStart + skip, length, take);
    }
}

std::pair<LineNumber, LineNumber> FileSource::WholeLineNumbers(std::size_t from, std::size_t to) const {
    const std::pair<LineNumber, LineNumber> none{LineNumber(0), LineNumber(0)};
    if (from >= to || index_->Starts() == 0) return none;
    LineNumber first = index_->LineOfView(ViewOffset(from));
    if (index_->ViewStart(first) < ViewOffset(from)) ++first;
    const LineNumber end = index_->LineOfView(ViewOffset(to));  // the lines before it end by `to`
    return first < end ? std::pair{first, end} : none;
}

std::pair<std::size_t, std::size_t> FileSource::WholeLines(std::size_t from, std::size_t to) const {
    const auto [first, end] = WholeLineNumbers(from, to);
    if (first == end) return {from, from};
    return {static_cast<std::size_t>(index_->ViewStart(first).value()),
            static_cast<std::size_t>(index_->ViewStart(end).value())};
}

void FileSource::ForEachWholeLine(std::size_t from, std::size_t to,
                                  const std::function<void(std::string_view)>& take) const {
    const auto [first, last] = WholeLineNumbers(from, to);
    if (first == last) return;
    std::vector<char> buffer;
    ForEachStretchOfLines(first, last, buffer,
                          [&](LineNumber line, LineNumber stop, const char* bytes, FileOffset start, FileOffset end) {
                              index_->ForEachStart(
                                  line, stop,
                                  [&](FileOffset fileStart, FileOffset next, bool oneByte) {
                                      take(std::string_view(bytes + (fileStart - start),
                                                            static_cast<std::size_t>(next - fileStart) -
                                                                (oneByte ? 1 : 2)));
                                  },
                                  bytes, start, end);
                          });
}

bool FileSource::Damaged() const { return map_ != nullptr && guard_.Hit(); }

FileOffset FileSource::CheckFile() const {
    if (map_ == nullptr || copy_ != nullptr) return FileEnd();
    struct stat status {};
    std::uint64_t firstBad = fileSize_;
    constexpr std::uint64_t kCheckBlock = ChangeSampler::kBlock;
    if (fstat(fd_.get(), &status) == 0 && static_cast<std::uint64_t>(status.st_size) < fileSize_) {
        // Cut shorter, and perhaps written again from where it was cut (a log
        // rotated by copying and truncating): the bytes of the block the cut
        // went through cannot be told from new ones, so only the whole blocks
        // before it are trusted.
        const auto size = static_cast<std::uint64_t>(status.st_size);
        firstBad = size - size % kCheckBlock;
    }
    // A block read again whose breaks moved: written over where no sample looked.
    const std::uint64_t moved = index_->FirstMismatch().value();
    firstBad = std::min(firstBad, moved - moved % kCheckBlock);
    return FileOffset(sampler_->FirstChanged(firstBad));
}

std::size_t FileSource::IntactUpTo() const { return Damaged() ? 0 : ViewKeptUpTo(CheckFile()); }

std::size_t FileSource::ViewKeptUpTo(FileOffset fileOffset) const {
    if (index_->Starts() == 0) return 0;
    if (fileOffset >= FileEnd()) return size_;
    // The last line start at or before the offset: the lines before it are whole.
    return static_cast<std::size_t>(index_->ViewStart(index_->LineOfFile(fileOffset)).value());
}

}  // namespace tavrolin::toolkit
