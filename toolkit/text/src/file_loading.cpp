// The load of a file a tick at a time, on the event loop's timer.

#include "tavrolin/text/file_loading.h"

#include <QTimer>

#include <utility>

namespace tavrolin::toolkit {
namespace {

// How long a load indexes before it shows what it has (the first screen),
// and how often the indexing is taken in after that. The scan takes in
// gigabytes a second: what it found in a longer first wait costs the first
// screen more to take in than the wait saves.
constexpr int kFirstScreenMs = 50;
constexpr int kTickMs = 50;

std::size_t gReadSize = 0;

}  // namespace

void FileLoading::SetReadSizeForTests(std::size_t bytes) { gReadSize = bytes; }

FileLoading::FileLoading(Grew grew, Ticked ticked, Ended ended)
    : grew_(std::move(grew)), ticked_(std::move(ticked)), ended_(std::move(ended)) {}

FileLoading::~FileLoading() { Cancel(); }

std::shared_ptr<FileSource> FileLoading::Open(const std::string& name, UniqueFd* stream) {
    std::shared_ptr<FileSource> file = FileSource::Open(name, stream);
    if (file == nullptr) return nullptr;
    return Begin(std::move(file));
}

std::shared_ptr<FileSource> FileLoading::Begin(std::shared_ptr<FileSource> file) {
    if (gReadSize != 0) file->SetReadSize(gReadSize);
    if (timer_ == nullptr) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { Tick(); });
    }
    // The end of the indexing is taken in at once, not at the next tick.
    file->StartIndexing([timer = timer_.get(), this] {
        QMetaObject::invokeMethod(
            timer, [this] { Tick(); }, Qt::QueuedConnection);
    });
    file->Wait(kFirstScreenMs);
    file->Refresh();
    return file;
}

void FileLoading::Continue(std::shared_ptr<FileSource> file) {
    file_ = std::move(file);
    takenSize_ = file_->Size();
    timer_->start(kTickMs);
}

void FileLoading::Tick() {
    if (file_ == nullptr) return;
    file_->Refresh();
    const std::size_t size = file_->Size();
    if (size != takenSize_) {
        const std::size_t before = std::exchange(takenSize_, size);
        grew_(file_, before, size);
    }
    if (!file_->Indexed() && !file_->Failed() && !file_->StoppedAtLimit()) {
        ticked_();
        return;
    }
    timer_->stop();
    const std::shared_ptr<FileSource> file = std::move(file_);
    file_.reset();
    file->Wait(-1);  // the worker's last call, to the timer, is over before the list can go
    ended_(file);
}

void FileLoading::Cancel() {
    if (file_ == nullptr) return;
    file_->Cancel();
    timer_->stop();
    file_.reset();
}

void FileLoading::Wait(const std::function<void()>& tick) {
    while (file_ != nullptr) {
        file_->Wait(kTickMs);
        Tick();
        if (tick) tick();
    }
}

}  // namespace tavrolin::toolkit
