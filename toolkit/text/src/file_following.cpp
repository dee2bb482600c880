// Following the loaded file's end: the follower made from the loaded file,
// the timer, and the lines that arrive as the list adds them.

#include "tavrolin/text/file_following.h"

#include <QTimer>

#include <utility>

#include "tavrolin/errors.h"

namespace tavrolin::toolkit {

FileFollowing::FileFollowing(std::function<void()> tick) : tick_(std::move(tick)) {}

FileFollowing::~FileFollowing() = default;

void FileFollowing::Start(const FileSource& file) {
    // A new file is not followed until asked: following stays with the file it was asked for.
    SetOn(false);
    convert_ = nullptr;
    UniqueFd fd = file.Reopen();
    if (fd.get() < 0) {
        Forget();
        return;
    }
    // Whether the file's last line had no break yet: what follows it first continues it.
    const bool lineOpen = file.EndsInsideLine();
    follower_ = std::make_unique<FileFollower>(file.Name(), std::move(fd), file.FileSize(), lineOpen);
}

void FileFollowing::Forget() {
    follower_.reset();
    convert_ = nullptr;
    SetOn(false);
}

void FileFollowing::SetOn(bool on) {
    const bool was = on_;
    on_ = on && follower_ != nullptr;
    if (on_ != was && OnChanged) OnChanged();
    if (!on_) {
        if (timer_ != nullptr) timer_->stop();
        return;
    }
    if (timer_ == nullptr) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { tick_(); });
    }
    timer_->start(kTickMs);
    tick_();
}

bool FileFollowing::Convert(std::string& out, std::string_view line) const {
    const std::size_t before = out.size();
    try {
        convert_(out, line);
    } catch (const Exception&) {
        // A head the batch would stop at: the line as it is, and no error
        // again at every line that arrives.
        out.resize(before);
        out.append(line);
        return false;
    }
    return std::string_view(out).substr(before) != line;
}

std::string FileFollowing::TakeArrived(bool lineOpen, bool& converted) {
    std::string arrived;
    if (follower_ == nullptr) return arrived;
    follower_->Poll([&](std::string_view line, bool continues) {
        if (continues && lineOpen) {
            arrived.append(line);  // the rest of the line shown last, its head already there
        } else {
            if (lineOpen) arrived += "\r\n";
            if (convert_ && !continues) {
                converted = Convert(arrived, line) || converted;
            } else {
                arrived.append(line);
            }
        }
        arrived += "\r\n";
        lineOpen = false;
    });
    return arrived;
}

void FileFollowing::Saved(const std::string& name) const {
    if (follower_ != nullptr && follower_->NamesSameFile(name)) follower_->SkipToEnd();
}

}  // namespace tavrolin::toolkit
