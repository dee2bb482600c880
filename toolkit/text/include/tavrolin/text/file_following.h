#pragma once
// Following the end of the file last loaded into the list: the follower of
// its name, switched on and off, ticking a few times a second while on, and
// the converter the lines that arrive go through after a batch.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/text/converted_source.h"
#include "tavrolin/text/file_follower.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/followed_source.h"

class QTimer;

namespace tavrolin::toolkit {

class FileFollowing {
public:
    static constexpr int kTickMs = 200;

    // `tick`: what the list does every kTickMs while on, and at once when
    // switched on.
    explicit FileFollowing(std::function<void()> tick);
    ~FileFollowing();
    FileFollowing(const FileFollowing&) = delete;
    FileFollowing& operator=(const FileFollowing&) = delete;

    // Follows `file` (just loaded) from its end as loaded, off until
    // switched on; with no converter.
    void Start(const FileSource& file);
    // Forgets the file: nothing to follow, off, no converter.
    void Forget();
    bool CanFollow() const { return follower_ != nullptr; }
    bool On() const { return on_; }
    // Called when On() changes.
    std::function<void()> OnChanged;
    // On only with a file to follow.
    void SetOn(bool on);
    // The converter the whole lines that arrive go through from now on
    // (the last batch's); unset, they are added as they are.
    void SetConverter(LineConverter convert) { convert_ = std::move(convert); }
    // What arrived since the last call, in order: lines converted, held in
    // `text`, or else a range of a source that reads them from the file.
    struct Arrived {
        std::string text;
        std::shared_ptr<const TextSource> source;
        std::size_t from = 0;
        std::size_t to = 0;
    };
    // The lines that arrived since the last call, each followed by CR LF.
    // `lineOpen`: the list's last line has no break yet (what arrives first
    // continues it, or else starts after a CR LF). `converted` is set when
    // the converter changed a line.
    std::vector<Arrived> TakeArrived(bool lineOpen, bool& converted);
    // After the list was saved to `name`: when that is the followed file,
    // all it holds now is the list, nothing new.
    void Saved(const std::string& name) const;
    // The loaded `file` was found cut or written over: when its end as loaded
    // is still what is followed, the file is read again from its start (a
    // copytruncate written again faster than a look could tell).
    void LoadedFileCut(const FileSource& file);

private:
    // Appends `line` converted; returns whether that changed it.
    bool Convert(std::string& out, std::string_view line) const;

    std::function<void()> tick_;
    std::unique_ptr<FileFollower> follower_;
    bool on_ = false;
    LineConverter convert_;
    // The lines of the file followed now, read from it; of FileNumber() `fileNumber_`.
    std::shared_ptr<FollowedSource> source_;
    std::uint64_t fileNumber_ = 0;
    std::unique_ptr<QTimer> timer_;
};

}  // namespace tavrolin::toolkit
