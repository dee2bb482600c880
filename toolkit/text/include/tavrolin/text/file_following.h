#pragma once
// Following the end of the file last loaded into the list: the follower of
// its name, switched on and off, ticking a few times a second while on, the
// converter the lines that arrive go through after a batch, and while on a
// bounded copy of the last lines shown of it, which a cut of the file leaves.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tavrolin/text/converted_source.h"
#include "tavrolin/text/file_follower.h"
#include "tavrolin/text/file_source.h"
#include "tavrolin/text/followed_source.h"
#include "tavrolin/text/kept_tail.h"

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
    void Start(const std::shared_ptr<FileSource>& file);
    // Forgets the file: nothing to follow, off, no converter.
    void Forget();
    bool CanFollow() const { return follower_ != nullptr; }
    // The name followed (empty with nothing to follow).
    std::string Name() const { return follower_ != nullptr ? follower_->Name() : std::string(); }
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
    // copytruncate written again faster than a look could tell). Returns the
    // copy of the last lines shown then (null when it is not the file
    // followed), which stays until DropCut.
    std::shared_ptr<const KeptTail::Frozen> LoadedFileCut(const FileSource& file);
    // Whether the file followed was found cut (shorter than read, or its
    // last bytes read written over): the lines read from it are gone.
    bool LookForCut();
    bool CutFound() const { return follower_ != nullptr && follower_->CutFound(); }
    // After a cut was found: the lines that arrived from the file are
    // detached (they read as nothing more of it), and the copy of the last
    // lines shown is returned, fixed (it stays until DropCut); null when no
    // cut was found.
    std::shared_ptr<const KeptTail::Frozen> TakeCut();
    // The copy of the lines shown before the cut handled last, when the list
    // has taken what it needs from it.
    void DropCut() { cut_.reset(); }

private:
    // Appends `line` converted; returns whether that changed it.
    bool Convert(std::string& out, std::string_view line) const;
    // The copy starts with the last lines of the loaded file, up to its bound.
    void KeepLoadedTail();
    // The copy made fixed for a cut, and started anew.
    std::shared_ptr<const KeptTail::Frozen> FreezeForCut();

    std::function<void()> tick_;
    std::unique_ptr<FileFollower> follower_;
    bool on_ = false;
    LineConverter convert_;
    // The lines of the file followed now, read from it; of FileNumber() `fileNumber_`.
    std::shared_ptr<FollowedSource> source_;
    std::uint64_t fileNumber_ = 0;
    std::unique_ptr<QTimer> timer_;
    std::weak_ptr<const FileSource> loaded_;
    KeptTail kept_;                // while on
    bool loadedTailKept_ = false;  // the loaded file's last lines are in kept_ (or need not be)
    std::shared_ptr<const KeptTail::Frozen> cut_;
};

}  // namespace tavrolin::toolkit
