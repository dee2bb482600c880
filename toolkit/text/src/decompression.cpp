// The decompression of a compressed log into a private temporary file: the
// file made, the room it may take, the thread that fills it and the waits of
// the index scan that reads it as it grows.

#include "tavrolin/text/decompression.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

#include "tavrolin/decompressed_size.h"
#include "tavrolin/decompressing_source.h"
#include "tavrolin/errors.h"
#include "tavrolin/text/appended_file_source.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/text/texts.h"

namespace tavrolin::toolkit {
namespace {

std::atomic<std::uint64_t> gSpaceForTests{0};

std::uint64_t InputSize(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// A file in `folder` with no name; -1, errno set, when none can be made.
int MakeTemporaryFile(const std::string& folder) {
#ifdef O_TMPFILE
    const int fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // Only a file system that cannot make one falls back to a name removed at once.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -1;
#endif
    std::string name = folder + "/tavrolin-XXXXXX";
    const int named = mkostemp(name.data(), O_CLOEXEC);
    if (named < 0) return -1;
    unlink(name.c_str());
    return named;
}

// A write past the size a process may write raises SIGXFSZ, whose default
// ends the program: ignored, the write fails with EFBIG and the list says so.
void IgnoreFileSizeSignal() {
    struct sigaction now {};
    if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
}

}  // namespace

void Decompression::SetSpaceForTests(std::uint64_t bytes) { gSpaceForTests.store(bytes); }

std::string Decompression::TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? std::string(folder) : std::string("/tmp");
}

Decompression::Decompression(UniqueFd input, Compression format, std::string name, std::string folder)
    : input_(std::move(input)), format_(format), name_(std::move(name)), folder_(std::move(folder)) {
    file_ = UniqueFd(MakeTemporaryFile(folder_));
    if (file_.get() < 0) {
        const int error = errno;
        EFCreateError failed(QStringToBytes(
                                 texts::TemporaryFileFailed().arg(BytesToQString(folder_), BytesToQString(name_))),
                             error);
        failed.SetHint(QStringToBytes(texts::CannotOpenReason(error)));
        throw failed;
    }
    openedSize_ = InputSize(input_.get());
    inputSize_.store(openedSize_);
    // The file can take no more than its folder has room for, nor more than
    // a process may write.
    reserve_ = kMaxBytes;
    full_ = E2BIG;
    const auto lower = [this](std::uint64_t bound, int full) {
        if (bound >= reserve_) return;
        reserve_ = bound;
        full_ = full;
    };
    struct statvfs room {};
    if (fstatvfs(file_.get(), &room) == 0) lower(static_cast<std::uint64_t>(room.f_bavail) * room.f_frsize, ENOSPC);
    struct rlimit limit {};
    if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        lower(static_cast<std::uint64_t>(limit.rlim_cur), EFBIG);
    if (const std::uint64_t space = gSpaceForTests.load(); space != 0) lower(space, ENOSPC);
    IgnoreFileSizeSignal();
    thread_ = std::thread([this] { Run(); });
}

Decompression::~Decompression() { Stop(); }

UniqueFd Decompression::Reopen() const { return UniqueFd(fcntl(file_.get(), F_DUPFD_CLOEXEC, 0)); }

void Decompression::Stop() {
    stop_.store(true);
    if (thread_.joinable()) thread_.join();
}

void Decompression::End(Outcome outcome) {
    {
        const std::lock_guard hold(lock_);
        outcome_.store(outcome, std::memory_order_release);
    }
    grew_.notify_all();
    input_ = UniqueFd();  // the compressed file is no longer read: a save may replace it
}

bool Decompression::Write(const char* bytes, std::size_t size) {
    while (size > 0) {
        const std::uint64_t at = written_.load(std::memory_order_relaxed);
        std::size_t part = size;
        int full = 0;  // the errno a write past the room gives
        if (at + part > reserve_) {
            part = static_cast<std::size_t>(reserve_ - at);
            full = full_;
        }
        ssize_t wrote = 0;
        if (part > 0) wrote = write(file_.get(), bytes, part);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            const int error = wrote < 0 ? errno : full;
            systemError_ = error;
            needed_ = SizeNeeded();
            End(error == E2BIG ? Outcome::TooLarge : Outcome::DiskFull);
            return false;
        }
        {
            const std::lock_guard hold(lock_);
            written_.store(at + static_cast<std::uint64_t>(wrote), std::memory_order_release);
        }
        grew_.notify_all();
        bytes += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

void Decompression::Run() {
    std::unique_ptr<DecompressingSource> source;
    try {
        source = std::make_unique<DecompressingSource>(std::make_unique<AppendedFileSource>(input_.get(), stop_),
                                                       format_, name_);
    } catch (const std::bad_alloc&) {
        error_ = std::string(messages::kOutOfMemory);
        return End(Outcome::Corrupt);
    }
    std::vector<char> buffer(kBlock);
    std::size_t block = kFirstBlock;
    while (!stop_.load(std::memory_order_relaxed)) {
        std::size_t got = 0;
        bool ended = false;
        std::string error;
        try {
            while (got < block && !stop_.load(std::memory_order_relaxed)) {
                // A read that fails loses what it decoded: short ones lose little.
                const std::size_t read = source->Read(buffer.data() + got, std::min(block - got, kFirstBlock));
                if (read == 0) {
                    ended = true;
                    break;
                }
                got += read;
                decoded_.store(written_.load(std::memory_order_relaxed) + got, std::memory_order_relaxed);
                read_.store(source->CompressedRead(), std::memory_order_relaxed);
                members_.store(source->MembersEnded(), std::memory_order_relaxed);
            }
        } catch (const Exception& failed) {
            error = failed.Message();  // what was decoded before it is written first
        } catch (const std::bad_alloc&) {
            error = std::string(messages::kOutOfMemory);
        }
        inputSize_.store(InputSize(input_.get()), std::memory_order_relaxed);
        if (!Write(buffer.data(), got)) return;
        if (!error.empty() && stop_.load()) break;  // the wait for a writer was stopped, not the data cut
        if (!error.empty()) {
            error_ = std::move(error);
            return End(Outcome::Corrupt);
        }
        if (ended) return End(Outcome::Done);
        block = kBlock;
    }
    End(Outcome::Stopped);
}

std::uint64_t Decompression::Written(std::uint64_t known, bool wait, const std::atomic<bool>& stop, bool& ended) const {
    std::unique_lock hold(lock_);
    if (wait) {
        // Woken by each write and the end; the scan's stop is looked at now and then.
        while (written_.load(std::memory_order_relaxed) <= known &&
               outcome_.load(std::memory_order_relaxed) == Outcome::Running && !stop.load())
            grew_.wait_for(hold, std::chrono::milliseconds(20));
    }
    ended = outcome_.load(std::memory_order_relaxed) != Outcome::Running;
    return written_.load(std::memory_order_relaxed);
}

double Decompression::Progress() const {
    const std::uint64_t inputSize = inputSize_.load();
    if (!Running() || inputSize == 0) return 1.0;
    return std::min(1.0, static_cast<double>(read_.load()) / static_cast<double>(inputSize));
}

std::uint64_t Decompression::Estimate(std::uint64_t decoded, std::uint64_t read, std::uint64_t inputSize,
                                      long long gzipResidue) {
    std::uint64_t estimate = decoded;
    if (read > 0 && inputSize > read)
        estimate = static_cast<std::uint64_t>(static_cast<long double>(decoded) * inputSize / read);
    if (gzipResidue >= 0) {
        constexpr std::uint64_t kWrap = std::uint64_t{1} << 32;
        std::uint64_t size = static_cast<std::uint64_t>(gzipResidue);
        while (size < decoded) size += kWrap;
        while (size + kWrap / 2 < estimate) size += kWrap;
        if (size / 2 <= estimate && estimate / 2 <= size) estimate = size;
    }
    return std::max(estimate, decoded);
}

std::uint64_t Decompression::SizeNeeded() const {
    const std::uint64_t decoded = decoded_.load();
    // What the end of a file still being written holds is no index nor trailer yet.
    const std::uint64_t inputSize = InputSize(input_.get());
    const bool whole = inputSize == openedSize_;
    if (whole) {
        if (const std::optional<std::uint64_t> exact = DecompressedSizeOf(input_.get(), inputSize, format_))
            return std::max(*exact, decoded);
    }
    long long residue = -1;
    unsigned char trailer[4] = {};
    // Once a member ended, the trailer is another one's.
    if (format_ == Compression::Gzip && whole && members_.load() == 0 && inputSize >= 18 &&
        pread(input_.get(), trailer, 4, static_cast<off_t>(inputSize - 4)) == 4)
        residue = trailer[0] | trailer[1] << 8 | trailer[2] << 16 | static_cast<long long>(trailer[3]) << 24;
    return Estimate(decoded, read_.load(), inputSize, residue);
}

std::uint64_t Decompression::NeededBytes() const {
    if (!Running()) return std::max(needed_, Written());
    return Estimate(decoded_.load(), read_.load(), inputSize_.load(), -1);
}

}  // namespace tavrolin::toolkit
