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

#include "tavrolin/errors.h"
#include "tavrolin/lines.h"

namespace tavrolin::toolkit {

// What the reader and the event loop share.
struct StreamLoading::Shared {
    std::mutex mutex;
    std::condition_variable read;  // more bytes or the end
    std::string bytes;             // read and not taken yet
    std::size_t total = 0;         // bytes read in all
    bool ended = false;
    int error = 0;  // the failed read's errno
    UniqueFd wake;  // written to stop the reader
};

namespace {

// Reads `fd` into `shared` until its end, a failed read, more than `limit`
// bytes (one more than it takes is enough to know) or a wake.
void ReadStream(const std::shared_ptr<StreamLoading::Shared>& shared, UniqueFd fd, std::size_t limit) {
    std::string buffer(StreamLoading::kReadBytes, '\0');
    int error = 0;
    for (;;) {
        pollfd waits[2] = {{fd.get(), POLLIN, 0}, {shared->wake.get(), POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        if (waits[1].revents != 0) break;
        const ssize_t got = read(fd.get(), buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN) continue;
            error = errno;
            break;
        }
        std::lock_guard lock(shared->mutex);
        shared->bytes.append(buffer.data(), static_cast<std::size_t>(got));
        shared->total += static_cast<std::size_t>(got);
        shared->read.notify_all();
        if (got == 0 || shared->total > limit) break;
    }
    std::lock_guard lock(shared->mutex);
    shared->ended = true;
    shared->error = error;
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
    held_.clear();
    shared_ = shared;
    reader_ = std::thread(ReadStream, shared, std::move(fd), limit);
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
    {
        std::lock_guard lock(shared_->mutex);
        bytes.swap(shared_->bytes);
        ended = shared_->ended;
        error = shared_->error;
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
