// A stream read on a thread of its own, woken for a cancel through an eventfd,
// and taken into the list on the event loop's timer.

#include "tavrolin/text/stream_loading.h"

#include <QTimer>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <utility>

#include "tavrolin/compression.h"
#include "tavrolin/decompressing_source.h"
#include "tavrolin/errors.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/polled_source.h"

namespace tavrolin::toolkit {

// What the reader and the event loop share.
struct StreamLoading::Shared {
    std::mutex mutex;
    std::condition_variable read;  // more bytes or the end
    std::string bytes;             // read and not taken yet
    std::size_t total = 0;         // bytes read in all
    bool ended = false;
    int error = 0;               // the failed read's errno
    std::exception_ptr failure;  // a compressed stream cut short or corrupt
    UniqueFd wake;               // written to stop the reader
};

namespace {

// Hands `got` bytes to the event loop; false once more than `limit` bytes
// came (one more than the list takes is enough to know).
bool Hand(StreamLoading::Shared& shared, const char* bytes, std::size_t got, std::size_t limit) {
    std::lock_guard lock(shared.mutex);
    shared.bytes.append(bytes, got);
    shared.total += got;
    shared.read.notify_all();
    return shared.total <= limit;
}

// Reads `fd` into `shared` until its end, a failed read, more than `limit`
// bytes or a wake. A stream whose first bytes are a compressed format's
// magic is decompressed, the limit counting the bytes it decompresses to.
void ReadStream(const std::shared_ptr<StreamLoading::Shared>& shared, UniqueFd fd, const std::string& name,
                std::size_t limit) {
    std::string buffer(StreamLoading::kReadBytes, '\0');
    // Bytes are peeked at only while they could still start a magic: a
    // plain line is never held back.
    std::string head;
    PolledSource input(fd.get(), shared->wake.get());
    while (head.empty() || (head.size() < kCompressionPeekBytes && CouldBeCompressed(head))) {
        const std::size_t got = input.Read(buffer.data(), kCompressionPeekBytes - head.size());
        if (got == 0) break;
        head.append(buffer.data(), got);
    }
    const Compression format = CompressionOf(head);
    std::exception_ptr failure;
    int error = 0;
    if (format == Compression::None) {
        bool more = head.empty() || Hand(*shared, head.data(), head.size(), limit);
        while (more) {
            const std::size_t got = input.Read(buffer.data(), buffer.size());
            more = got > 0 && Hand(*shared, buffer.data(), got, limit);
        }
        error = input.Error();
    } else {
        auto peeked = std::make_unique<PolledSource>(fd.get(), shared->wake.get(), std::move(head));
        const PolledSource& compressed = *peeked;
        std::unique_ptr<DecompressingSource> source;
        try {
            source = std::make_unique<DecompressingSource>(std::move(peeked), format, name);
            while (const std::size_t got = source->Read(buffer.data(), buffer.size()))
                if (!Hand(*shared, buffer.data(), got, limit)) break;
        } catch (const Exception&) {
            // Cut short or corrupt; not when the stream was stopped or failed to be read.
            if (source != nullptr && !compressed.Woken() && compressed.Error() == 0) failure = std::current_exception();
        } catch (const std::bad_alloc&) {
            failure = std::make_exception_ptr(EOutOfMemory(std::string(messages::kOutOfMemory)));
        }
        if (source != nullptr) error = compressed.Error();
    }
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->error = error;
    shared->failure = failure;
    shared->read.notify_all();
}

}  // namespace

StreamLoading::StreamLoading(Arrived arrived, Ticked ticked, Ended ended)
    : arrived_(std::move(arrived)), ticked_(std::move(ticked)), ended_(std::move(ended)) {}

StreamLoading::~StreamLoading() { Cancel(); }

void StreamLoading::Start(UniqueFd fd, std::string name, std::size_t limit) {
    Cancel();
    auto shared = std::make_shared<Shared>();
    shared->wake = UniqueFd(eventfd(0, EFD_CLOEXEC));
    if (shared->wake.get() < 0) throw EFOpenError(FormatMessage(messages::kCannotOpen, name), errno);
    if (timer_ == nullptr) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Tick(); });
    }
    name_ = std::move(name);
    limit_ = limit;
    taken_ = 0;
    read_ = 0;
    held_.clear();
    shared_ = shared;
    reader_ = std::thread(ReadStream, shared, std::move(fd), name_, limit);
    timer_->start(kTickMs);
}

double StreamLoading::Progress() const {
    if (shared_ == nullptr || limit_ == 0) return 1.0;
    return std::min(1.0, static_cast<double>(taken_ + held_.size()) / static_cast<double>(limit_));
}

void StreamLoading::Stop() {
    if (shared_ == nullptr) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(shared_->wake.get(), &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    timer_->stop();
    shared_.reset();
}

void StreamLoading::Cancel() {
    Stop();
    held_.clear();
    held_.shrink_to_fit();
}

void StreamLoading::Tick() {
    if (shared_ == nullptr) return;
    std::string bytes;
    bool ended = false;
    int error = 0;
    std::exception_ptr failure;
    {
        std::lock_guard lock(shared_->mutex);
        bytes.swap(shared_->bytes);
        ended = shared_->ended;
        error = shared_->error;
        failure = shared_->failure;
        read_ = shared_->total;
    }
    held_ += bytes;
    // Whole lines only while more may come; a CR waits for an LF after it.
    std::size_t cut = held_.size();
    if (!ended) {
        const std::size_t last = held_.find_last_of("\r\n");
        cut = last == std::string::npos ? 0 : last + 1;
        if (cut > 0 && held_[cut - 1] == '\r') --cut;
    }
    std::string lines = ToCrLf(std::string_view(held_).substr(0, cut));
    held_.erase(0, cut);
    if (taken_ + lines.size() + held_.size() > limit_) {
        Cancel();
        ended_(std::make_exception_ptr(EInvalidOperation(std::string(messages::kMemoCapacity))));
        return;
    }
    taken_ += lines.size();
    if (!lines.empty()) arrived_(std::move(lines));
    if (!ended) {
        ticked_();
        return;
    }
    Cancel();
    if (failure != nullptr) {
        ended_(failure);
        return;
    }
    if (error != 0) {
        ended_(std::make_exception_ptr(EFOpenError(FormatMessage(messages::kCannotOpen, name_), error)));
        return;
    }
    ended_(nullptr);
}

void StreamLoading::Wait(const std::function<void()>& tick) {
    while (shared_ != nullptr) {
        {
            std::unique_lock lock(shared_->mutex);
            shared_->read.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return shared_->ended; });
        }
        Tick();
        if (tick) tick();
    }
}

}  // namespace tavrolin::toolkit
