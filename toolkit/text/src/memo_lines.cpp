#include "tavrolin/text/memo_lines.h"
#include "tavrolin/text/texts.h"

#include <QString>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "tavrolin/text/byte_text.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/batch_pass.h"
#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/lines.h"
#include "tavrolin/output_file.h"
#include "tavrolin/output_buffer.h"

namespace tavrolin::toolkit {
namespace {

// Room a loaded text keeps for typing: without it the first key typed
// would move the whole text to a larger buffer.
constexpr std::size_t kSpareBytes = std::size_t{1} << 20;
// How long a load indexes before it shows what it has (the first screen),
// and how often the indexing is taken in after that.
constexpr int kFirstScreenMs = 150;
constexpr int kLoadTickMs = 50;
// A save writes blocks of this size, in memory backed by huge pages.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;

// `name` as one word of a shell command: quoted unless it is plain.
std::string ShellWord(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/._-+,:@%", c) != nullptr;
    });
    if (plain) return name;
    std::string word = "'";
    for (const char c : name) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

}  // namespace

TMemoLines::TMemoLines(TMemoDisplay& display) : display_(display) {}

TMemoLines::~TMemoLines() { CancelLoad(); }

std::size_t TMemoLines::Count() const { return display_.Text().LineCount(); }

std::string_view TMemoLines::Line(std::size_t index) const {
    if (index >= Count()) throw std::out_of_range("memo line index out of range");
    return display_.Text().Piece(index);
}

std::string TMemoLines::Text() const { return display_.Text().Copy(); }

void TMemoLines::SetText(std::string_view text, TEditHistory history) {
    Assign(ToCrLf(text), history, display_.Text().Encoding());
}

void TMemoLines::SetText(std::string&& text, TEditHistory history) {
    Assign(ToCrLf(std::move(text)), history, display_.Text().Encoding());
}

void TMemoLines::Assign(std::string crlfText, TEditHistory history, TextEncoding encoding) {
    if (crlfText.size() > capacity_) throw TooLarge();
    if (display_.Text().Equals(crlfText) && encoding == display_.Text().Encoding()) return;
    TUpdateBracket bracket(*this);
    display_.ReplaceText(std::move(crlfText), history, encoding);
}

void TMemoLines::Clear() {
    CancelLoad();
    ForgetLoadedFile();
    SetText(std::string());
    MarkUnchanged();
}

EInvalidOperation TMemoLines::TooLarge(const std::string& name, std::uint64_t size) {
    EInvalidOperation error{std::string(messages::kMemoCapacity)};
    const QString file = BytesToQString(name);
    // One arg call for all three: a name holding "%2" is not filled in again.
    error.SetHint(QStringToBytes(
        texts::FileTooLargeHint().arg(file, QString::number(size), BytesToQString(ShellWord(name)))));
    return error;
}

EInvalidOperation TMemoLines::TooLarge() const {
    // The file the list was loaded from, when it is one: tavrolin-cli can
    // convert that file.
    const FileSource* named = nullptr;
    for (const std::shared_ptr<FileSource>& file : display_.Text().FileSources()) {
        if (file->Name().empty() || (named != nullptr && named->Name() == file->Name())) continue;
        if (named != nullptr) {
            named = nullptr;
            break;
        }
        named = file.get();
    }
    if (named != nullptr) return TooLarge(named->Name(), named->FileSize());
    EInvalidOperation error{std::string(messages::kMemoCapacity)};
    error.SetHint(QStringToBytes(texts::TextTooLargeHint()));
    return error;
}

void TMemoLines::LoadFromFile(const std::string& name) {
    std::shared_ptr<FileSource> file = FileSource::Open(name);
    if (file == nullptr) {  // a pipe or a device: read whole, as it cannot be read again
        std::string bytes;
        try {
            bytes = ReadFileBytes(name, capacity_, kSpareBytes);
        } catch (EInvalidOperation& error) {  // more than the list takes from a pipe
            error.SetHint(QStringToBytes(texts::TextTooLargeHint()));
            throw;
        }
        const TextEncoding encoding = DetectEncoding(bytes);
        CancelLoad();
        Assign(ToCrLf(std::move(bytes)), TEditHistory::Fresh, encoding);
        MarkUnchanged();
        ForgetLoadedFile();
        return;
    }
    if (loadTimer_ == nullptr) {
        loadTimer_ = std::make_unique<QTimer>();
        QObject::connect(loadTimer_.get(), &QTimer::timeout, loadTimer_.get(), [this] { LoadTick(); });
    }
    // The end of the indexing is taken in at once, not at the next tick.
    file->StartIndexing([timer = loadTimer_.get(), this] {
        QMetaObject::invokeMethod(timer, [this] { LoadTick(); }, Qt::QueuedConnection);
    });
    file->Wait(kFirstScreenMs);
    file->Refresh();
    if (file->Failed() || (file->Indexed() && file->Size() > capacity_)) throw TooLarge(name, file->FileSize());
    CancelLoad();
    {
        TUpdateBracket bracket(*this);
        display_.ReplaceSource(file, TEditHistory::Fresh, file->Encoding());
    }
    MarkUnchanged();
    StartFollower(*file);
    watch_.Start();
    if (file->Indexed()) return;
    loading_ = std::move(file);
    loadedSize_ = loading_->Size();
    loadTimer_->start(kLoadTickMs);
}

void TMemoLines::LoadTick() {
    if (loading_ == nullptr) return;
    loading_->Refresh();
    const std::size_t size = loading_->Size();
    if (size != loadedSize_) {
        display_.SourceGrew(loading_, loadedSize_, size);
        loadedSize_ = size;
        MarkUnchanged();
    }
    const bool done = loading_->Indexed() || loading_->Failed();
    if (!done) {
        if (OnLoadProgress) OnLoadProgress();
        return;
    }
    loadTimer_->stop();
    const std::shared_ptr<FileSource> file = std::move(loading_);
    file->Wait(-1);  // the worker's last call, to the timer, is over before the list can go
    std::exception_ptr error;
    if (file->Failed() || file->Size() > capacity_) error = std::make_exception_ptr(TooLarge(file->Name(), file->FileSize()));
    if (file->Encoding() != display_.Text().Encoding()) display_.ShowInEncoding(file->Encoding());
    if (OnLoadProgress) OnLoadProgress();
    if (OnLoadDone) OnLoadDone(error);
}

double TMemoLines::LoadProgress() const { return loading_ != nullptr ? loading_->Progress() : 1.0; }

void TMemoLines::CancelLoad() {
    if (loading_ == nullptr) return;
    loading_->Cancel();
    loadTimer_->stop();
    loading_.reset();
}

void TMemoLines::WaitLoaded(const std::function<void()>& tick) {
    while (loading_ != nullptr) {
        loading_->Wait(kLoadTickMs);
        LoadTick();
        if (tick) tick();
    }
}

void TMemoLines::ConvertAll(const LineConverter& convert, const ProgressCallback& progress, const LineMeasure& measure) {
    const MemoText& text = display_.Text();
    std::size_t line = 0;
    if (text.Size() < streamThreshold_) {
        std::string out;
        out.reserve(text.Size() + text.LineCount() * (BeijingTextBytes - BatchHeadBytes + 2));
        // The count is asked anew before every line: a source that shrinks ends the run.
        for (std::size_t count = Count(); line < count; count = Count()) {
            convert(out, Line(line));
            out += "\r\n";
            if (progress) progress(line);
            ++line;
        }
        watch_.ThrowIfChanged();
        SetText(std::move(out));
        arrivingConvert_ = convert;
        return;
    }
    // A view over the text, its lines converted again when read: the pass
    // only measures them, and finds the line that stops the batch.
    auto result = std::make_shared<ConvertedSource>(text.Slice(0, text.Size()).Ranges(), convert, text.LineCount());
    // An unchanged text is left as it is, as SetText does.
    const bool changed = MeasureLines(text, convert, measure, progress, *result);
    watch_.ThrowIfChanged();
    if (result->Size() > capacity_) throw TooLarge();
    arrivingConvert_ = convert;
    // A text that did not end with a break gained one.
    if (!changed && result->Size() == text.Size()) return;
    TUpdateBracket bracket(*this);
    display_.ReplaceSource(std::move(result), TEditHistory::Undoable, text.Encoding());
}

void TMemoLines::SaveToFile(const std::string& name) const {
    const MemoText& text = display_.Text();
    OutputFile file(name, FifoReader::Refuse);
    // Writing over a file the list reads: a Replace writes a new file and
    // the list keeps reading the old one; written in place, the list reads
    // the copy of the old bytes the writer keeps, never bytes it replaced.
    struct Redirect {
        FileSource* source;
        void* map;
        std::size_t size;
    };
    std::vector<Redirect> redirects;
    for (const std::shared_ptr<FileSource>& source : text.FileSources()) {
        // A source that reads its copy already (the file was written over
        // before) no longer reads the file: the file's old bytes now are
        // that earlier save, not what was loaded.
        if (source->ReadsCopy() || !file.Writes(source->Fd()) || source->FileSize() == 0) continue;
        if (file.OldBytes() < 0) throw EFCreateError(FormatMessage(messages::kCannotCreate, name), EBUSY);
        void* map = mmap(nullptr, source->FileSize(), PROT_READ, MAP_SHARED, file.OldBytes(), 0);
        if (map == MAP_FAILED) throw EFCreateError(FormatMessage(messages::kCannotCreate, name), errno);
        source->ReadFrom(static_cast<const char*>(map));
        redirects.push_back({source.get(), map, source->FileSize()});
    }
    text.ForgetRun();
    try {
        // The lines are read (a batch's converted again) while the blocks before are written.
        OutputBuffer out(file, kWriteBlock);
        text.ForEachRun(0, text.Size(), [&](std::string_view run) { out.Append(run); });
        out.Flush();
        std::vector<const FileSource*> copies;
        copies.reserve(redirects.size());
        for (const Redirect& r : redirects) copies.push_back(r.source);
        // Bytes another program wrote over while they were read are not the list.
        watch_.ThrowIfChanged(copies);
        file.Commit();
    } catch (...) {
        for (const Redirect& r : redirects) {
            r.source->ReadFrom(nullptr);
            munmap(r.map, r.size);
        }
        text.ForgetRun();
        throw;
    }
    // The file now holds the list as saved: the pieces of it go on reading
    // the copy of the bytes they were loaded from.
    for (const Redirect& r : redirects) r.source->KeepCopy(static_cast<const char*>(r.map));
    text.ForgetRun();
    MarkUnchanged();
    // Saved over the followed file: all it holds now is the list, nothing new.
    struct stat saved {};
    struct stat followed {};
    if (follower_ != nullptr && stat(name.c_str(), &saved) == 0 && stat(follower_->Name().c_str(), &followed) == 0 &&
        saved.st_dev == followed.st_dev && saved.st_ino == followed.st_ino)
        follower_->SkipToEnd();
}

bool TMemoLines::Changed() const {
    return arrivedConverted_ || display_.Text().StateId() != unchangedState_;
}

void TMemoLines::MarkUnchanged() const {
    unchangedState_ = display_.Text().StateId();
    arrivedConverted_ = false;
}

// --- What the watch of the loaded files needs of the list ------------------

const MemoText& TMemoLines::WatchedText() const { return display_.Text(); }

void TMemoLines::CutFile(const std::shared_ptr<FileSource>& file, std::size_t keep) {
    const bool edited = Changed();
    // Indexing on would take in what the file holds now as if it had been loaded.
    if (loading_ == file) CancelLoad();
    display_.CutSource(file.get(), keep);
    if (!edited) MarkUnchanged();
}

bool TMemoLines::ListBusy() const { return updateCount_ > 0; }

void TMemoLines::FilesChanged(const std::vector<std::string>& names) {
    if (OnFilesChanged) OnFilesChanged(names);
}

// --- Following the loaded file's end ------------------------------------------

void TMemoLines::StartFollower(const FileSource& file) {
    arrivingConvert_ = nullptr;
    const int fd = dup(file.Fd());
    if (fd < 0) {
        ForgetLoadedFile();
        return;
    }
    // Whether the file's last line had no break yet: what follows it first continues it.
    char last = '\n';
    if (file.FileSize() > 0 && pread(fd, &last, 1, static_cast<off_t>(file.FileSize() - 1)) != 1) last = '\n';
    follower_ = std::make_unique<FileFollower>(file.Name(), UniqueFd(fd), file.FileSize(), last != '\n' && last != '\r');
}

void TMemoLines::ForgetLoadedFile() {
    follower_.reset();
    arrivingConvert_ = nullptr;
    SetFollowing(false);
}

void TMemoLines::SetFollowing(bool on) {
    following_ = on && follower_ != nullptr;
    if (!following_) {
        if (followTimer_ != nullptr) followTimer_->stop();
        return;
    }
    if (followTimer_ == nullptr) {
        followTimer_ = std::make_unique<QTimer>();
        QObject::connect(followTimer_.get(), &QTimer::timeout, followTimer_.get(), [this] { FollowNow(); });
    }
    followTimer_->start(kFollowTickMs);
    FollowNow();
}

bool TMemoLines::ConvertArrived(std::string& out, std::string_view line) const {
    const std::size_t before = out.size();
    try {
        arrivingConvert_(out, line);
    } catch (const Exception&) {
        // A head the batch would stop at: the line as it is, and no error
        // again at every line that arrives.
        out.resize(before);
        out.append(line);
        return false;
    }
    return std::string_view(out).substr(before) != line;
}

void TMemoLines::FollowNow() {
    // While a load indexes, the text is the file's start and grows at its
    // end; while a command reads the list, it holds still.
    if (!following_ || follower_ == nullptr || loading_ != nullptr || updateCount_ > 0) return;
    const MemoText& text = display_.Text();
    bool lineOpen = text.Size() > 0 && text.ByteAt(text.Size() - 1) != '\n';
    bool converted = false;
    std::string arrived;
    follower_->Poll([&](std::string_view line, bool continues) {
        if (continues && lineOpen) {
            arrived.append(line);  // the rest of the line shown last, its head already there
        } else {
            if (lineOpen) arrived += "\r\n";
            if (arrivingConvert_ && !continues) {
                converted = ConvertArrived(arrived, line) || converted;
            } else {
                arrived.append(line);
            }
        }
        arrived += "\r\n";
        lineOpen = false;
    });
    if (arrived.empty()) return;
    display_.AppendArrived(arrived);
    if (converted) arrivedConverted_ = true;
    if (OnLinesArrived) OnLinesArrived();
}

void TMemoLines::BeginUpdate() {
    if (updateCount_++ == 0) display_.HoldDisplay(true);
}

void TMemoLines::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ > 0) return;
    display_.HoldDisplay(false);
}

}  // namespace tavrolin::toolkit
