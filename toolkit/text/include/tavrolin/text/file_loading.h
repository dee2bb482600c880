#pragma once
// The load of a regular file into the list: opened, indexed for a moment so
// that the first screen shows at once, then taken in a tick at a time while
// the worker indexes the rest and the window answers.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tavrolin/text/file_source.h"

class QTimer;

namespace tavrolin::toolkit {

class FileLoading {
public:
    // After a tick that took in more lines: the file, its size before and now.
    using Grew = std::function<void(const std::shared_ptr<FileSource>& file, std::size_t oldSize, std::size_t newSize)>;
    // After a tick that took in less than all; with the file, once its indexing ended (done or failed).
    using Ticked = std::function<void()>;
    using Ended = std::function<void(const std::shared_ptr<FileSource>& file)>;

    FileLoading(Grew grew, Ticked ticked, Ended ended);
    ~FileLoading();
    FileLoading(const FileLoading&) = delete;
    FileLoading& operator=(const FileLoading&) = delete;

    // Opens `name` and indexes it for the first screen; nothing for a file
    // that cannot be read again (a pipe, a device: FileSource::Open), its
    // descriptor left in `stream`. Throws EFOpenError "Cannot open file NAME".
    std::shared_ptr<FileSource> Open(const std::string& name, UniqueFd* stream = nullptr);
    // Starts indexing `file` (just opened: a growing one's indexing waits
    // for what is written) and gives it indexed for the first screen.
    std::shared_ptr<FileSource> Begin(std::shared_ptr<FileSource> file);
    // Goes on taking in the indexing of `file` (from Open, not indexed yet)
    // a tick at a time.
    void Continue(std::shared_ptr<FileSource> file);
    // The file whose indexing is being taken in; nothing when none.
    const std::shared_ptr<FileSource>& File() const { return file_; }
    bool Active() const { return file_ != nullptr; }
    // Share of the file indexed, 0 to 1.
    double Progress() const { return file_ != nullptr ? file_->Progress() : 1.0; }
    // Stops the indexing: the lines found so far stay.
    void Cancel();
    // The indexing goes on up to `fileOffset` and ends there (the file was
    // cut there), however far it had got; the end is told as any end.
    void StopAt(FileOffset fileOffset) {
        if (file_ != nullptr) file_->StopAt(fileOffset);
    }
    // Holds the caller until the file is indexed, calling `tick` every few
    // hundredths of a second.
    void Wait(const std::function<void()>& tick);
    // Files opened from now on are read this many bytes at a time (at least
    // 8; 0: as usual), so that a test sees a load under way.
    static void SetReadSizeForTests(std::size_t bytes);

private:
    // Takes in what the indexing found; ends the load when it is done.
    void Tick();

    Grew grew_;
    Ticked ticked_;
    Ended ended_;
    std::shared_ptr<FileSource> file_;
    std::size_t takenSize_ = 0;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace tavrolin::toolkit
