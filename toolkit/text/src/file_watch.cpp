// The watch of the files a list reads: their size and time, then samples of
// their blocks, looked at every second and before a command trusts them.

#include "tavrolin/text/file_watch.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "tavrolin/errors.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/text/texts.h"

namespace tavrolin::toolkit {

FileWatch::FileWatch(WatchedList& list) : list_(list) {}

FileWatch::~FileWatch() = default;

FileWatch::Watched& FileWatch::WatchOf(const FileSource& file) const {
    for (Watched& w : watched_) {
        if (w.key == &file && !w.file.expired()) return w;
    }
    std::erase_if(watched_, [](const Watched& w) { return w.file.expired(); });
    Watched& added = watched_.emplace_back();
    // The weak pointer tells a file gone from one at the same address later.
    for (const std::shared_ptr<FileSource>& shared : Files()) {
        if (shared.get() == &file) added.file = shared;
    }
    added.key = &file;
    added.trusted = FileOffset(file.FileSize());
    return added;
}

std::vector<std::shared_ptr<FileSource>> FileWatch::Files() const {
    std::vector<std::shared_ptr<FileSource>> files = list_.WatchedText().FileSources();
    if (std::shared_ptr<FileSource> loading = list_.LoadingFile();
        loading != nullptr && std::find(files.begin(), files.end(), loading) == files.end())
        files.push_back(std::move(loading));
    return files;
}

std::vector<std::string> FileWatch::Check(bool thorough) {
    // The followed file first: the copy of its last lines found then is
    // what the loaded lines cut below are kept from as well.
    std::vector<std::string> names = list_.CheckFollowed();
    for (const std::shared_ptr<FileSource>& file : Files()) {
        if (file->Name().empty()) continue;  // a batch's own temporary file: no one else writes it
        Watched& seen = WatchOf(*file);
        const std::optional<FileSource::Status> status = file->StatusNow();
        if (!status) continue;
        const bool same = seen.status == *status;
        seen.status = *status;
        // Lines read since may have found a break moved where the samples
        // do not look, the file's size and time unchanged since the last look.
        if (same && !thorough && !file->MovedBreakBefore(seen.trusted)) continue;
        const FileOffset firstBad = file->CheckFile();
        if (firstBad >= seen.trusted) continue;
        seen.trusted = firstBad;
        const std::size_t shown = list_.WatchedText().Size();
        const bool tell = list_.CutFile(file, firstBad);  // of a file being indexed: told at the load's end
        // Of a file only the undo history read (a batch replaced the list),
        // the history is gone and the list is whole: nothing to tell. A load
        // the cut stops is told by the list at its end, once the index has
        // got to the cut.
        if ((tell || list_.WatchedText().Size() != shown) &&
            std::find(names.begin(), names.end(), file->Name()) == names.end())
            names.push_back(file->Name());
    }
    return names;
}

void FileWatch::ThrowIfChanged(const std::vector<const FileSource*>& skip) const {
    for (const std::shared_ptr<FileSource>& file : list_.WatchedText().FileSources()) {
        if (file->Name().empty() || std::find(skip.begin(), skip.end(), file.get()) != skip.end()) continue;
        if (file->CheckFile() >= WatchOf(*file).trusted) continue;
        throw EInvalidOperation(QStringToBytes(texts::FileChangedWhileRead().arg(BytesToQString(file->Name()))));
    }
}

void FileWatch::Start() {
    if (QCoreApplication::instance() == nullptr) return;
    if (timer_ == nullptr) {
        timer_ = std::make_unique<QTimer>();
        QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
            const std::vector<std::shared_ptr<FileSource>> files = Files();
            if (std::none_of(files.begin(), files.end(), [](const auto& f) { return !f->Name().empty(); })) {
                timer_->stop();  // nothing of a named file left to check
                return;
            }
            if (list_.ListBusy()) return;
            const std::vector<std::string> names = Check(false);
            if (!names.empty()) list_.FilesChanged(names);
        });
    }
    timer_->start(kTickMs);
}

}  // namespace tavrolin::toolkit
