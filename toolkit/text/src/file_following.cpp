// Following the loaded file's end: the follower made from the loaded file,
// the timer, and the lines that arrive as the list adds them.

#include "tavrolin/text/file_following.h"

#include <QTimer>

#include <fcntl.h>
#include <sys/stat.h>

#include <utility>

#include "tavrolin/errors.h"

namespace tavrolin::toolkit {

FileFollowing::FileFollowing(std::function<void()> tick) : tick_(std::move(tick)) {}

FileFollowing::~FileFollowing() = default;

void FileFollowing::Start(const std::shared_ptr<FileSource>& file) {
    // A new file is not followed until asked: following stays with the file it was asked for.
    SetOn(false);
    convert_ = nullptr;
    cut_.reset();
    UniqueFd fd = file->Reopen();
    if (fd.get() < 0) {
        Forget();
        return;
    }
    // Whether the file's last line had no break yet: what follows it first continues it.
    const bool lineOpen = file->EndsInsideLine();
    source_.reset();
    loaded_ = file;
    follower_ = std::make_unique<FileFollower>(file->Name(), std::move(fd), file->FileSize(), lineOpen);
}

void FileFollowing::Forget() {
    follower_.reset();
    source_.reset();
    loaded_.reset();
    cut_.reset();
    convert_ = nullptr;
    SetOn(false);
}

void FileFollowing::SetOn(bool on) {
    const bool was = on_;
    on_ = on && follower_ != nullptr;
    if (on_ != was && OnChanged) OnChanged();
    if (!on_) {
        // The copy is kept only while on: off, a cut drops the lines as any cut does.
        kept_.Clear();
        loadedTailKept_ = false;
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

void FileFollowing::KeepLoadedTail() {
    loadedTailKept_ = true;
    const std::shared_ptr<const FileSource> file = loaded_.lock();
    // Only what is still read on from the loaded file: a file followed from
    // its start after a cut or a rotation has no loaded lines before it.
    // Lines arrived before (following switched off and on again) are not
    // copied: the copy starts after them.
    if (file == nullptr || follower_->FileNumber() != 0 || source_ != nullptr || file->Size() == 0) return;
    const std::size_t size = file->Size();
    std::size_t from = 0;
    if (size > KeptTail::kBytes) {
        // The first line that starts within the bound.
        const std::size_t at = size - KeptTail::kBytes;
        const std::size_t breaks = file->BreaksBefore(at);
        from = breaks == 0 ? 0 : file->BreakEnd(breaks - 1);
        if (from < at) from = breaks < file->BreaksBefore(size) ? file->BreakEnd(breaks) : size;
    }
    std::string bytes;
    bytes.reserve(size - from);
    file->ForEachRun(from, size, [&](std::string_view run) { bytes.append(run); });
    kept_.Add(file, from, bytes);
}

bool FileFollowing::LookForCut() { return follower_ != nullptr && (follower_->CutFound() || follower_->LookForCut()); }

std::shared_ptr<const KeptTail::Frozen> FileFollowing::FreezeForCut() {
    cut_ = kept_.Freeze();
    kept_.Clear();
    // What the file holds now was written after the cut: none of it is a loaded line.
    loadedTailKept_ = true;
    return cut_;
}

std::shared_ptr<const KeptTail::Frozen> FileFollowing::TakeCut() {
    if (follower_ == nullptr || !follower_->TakeCutFound()) return nullptr;
    if (source_ != nullptr) source_->Detach();
    return FreezeForCut();
}

std::vector<FileFollowing::Arrived> FileFollowing::TakeArrived(bool lineOpen, bool& converted) {
    std::vector<Arrived> arrived;
    if (follower_ == nullptr || follower_->CutFound()) return arrived;
    // Before the loaded lines are copied, a look that they are still in the file.
    if (!loadedTailKept_ && !follower_->LookForCut()) KeepLoadedTail();
    std::string crlfLine;
    // A line of the file as it is: its place in the file, not its bytes.
    const auto addLine = [&](std::uint64_t start, std::size_t length, std::string_view bytes, bool startsLine) {
        if (source_ == nullptr || fileNumber_ != follower_->FileNumber()) {
            // The same file again is one cut shorter: the lines read before are no longer there.
            if (source_ != nullptr && source_->SameFile(follower_->Fd())) source_->Detach();
            // The follower's first file is the loaded one, read on from its end as loaded.
            source_ = std::make_shared<FollowedSource>(UniqueFd(fcntl(follower_->Fd(), F_DUPFD_CLOEXEC, 0)),
                                                       follower_->FileNumber() == 0);
            fileNumber_ = follower_->FileNumber();
        }
        if (arrived.empty() || arrived.back().source != source_ || arrived.back().to != source_->Size())
            arrived.push_back({{}, source_, source_->Size(), source_->Size()});
        const std::size_t from = source_->Size();
        source_->Add(start, length);
        arrived.back().to = source_->Size();
        // The copy holds the line as the list shows it, with its CR LF.
        crlfLine.assign(bytes);
        crlfLine += "\r\n";
        kept_.Add(source_, from, crlfLine, startsLine);
    };
    const auto text = [&]() -> std::string& {
        if (arrived.empty() || arrived.back().source != nullptr) arrived.emplace_back();
        return arrived.back().text;
    };
    follower_->Poll([&](std::string_view line, bool continues) {
        if (convert_ && !continues) {
            if (lineOpen) text() += "\r\n";
            std::string& out = text();
            converted = Convert(out, line) || converted;
            out += "\r\n";
        } else {
            // The rest of the line shown last continues it; else a line after it.
            if (lineOpen && !continues) addLine(follower_->LineStart(), 0, {}, false);
            addLine(follower_->LineStart(), line.size(), line, !continues);
        }
        lineOpen = false;
    });
    return arrived;
}

std::shared_ptr<const KeptTail::Frozen> FileFollowing::LoadedFileCut(const FileSource& file) {
    if (cut_ != nullptr) return cut_;  // the follower found it first, in the same look
    if (follower_ == nullptr || follower_->FileNumber() != 0) return nullptr;
    struct stat followed {};
    struct stat loaded {};
    if (fstat(follower_->Fd(), &followed) != 0 || fstat(file.Fd(), &loaded) != 0) return nullptr;
    if (followed.st_dev != loaded.st_dev || followed.st_ino != loaded.st_ino) return nullptr;
    if (source_ != nullptr) source_->Detach();
    follower_->ReadFromStart();
    return FreezeForCut();
}

void FileFollowing::Saved(const std::string& name) const {
    if (follower_ != nullptr && follower_->NamesSameFile(name)) follower_->SkipToEnd();
}

}  // namespace tavrolin::toolkit
