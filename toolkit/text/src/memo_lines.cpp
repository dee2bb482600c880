// The memo's lines: read and replaced through the display, loaded, saved and
// followed through the classes the lines hold, and their change state.

#include "tavrolin/text/memo_lines.h"

#include <QString>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "tavrolin/errors.h"
#include "tavrolin/files.h"
#include "tavrolin/lines.h"
#include "tavrolin/text/batch_pass.h"
#include "tavrolin/text/byte_text.h"
#include "tavrolin/text/encoding.h"
#include "tavrolin/text/texts.h"

namespace tavrolin::toolkit {
namespace {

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

// Saving() while a save runs.
struct SavingFlag {
    bool& saving;
    explicit SavingFlag(bool& on) : saving(on) { saving = true; }
    ~SavingFlag() { saving = false; }
    SavingFlag(const SavingFlag&) = delete;
    SavingFlag& operator=(const SavingFlag&) = delete;
};

}  // namespace

TMemoLines::TMemoLines(TMemoDisplay& display)
    : display_(display),
      loading_([this](const std::shared_ptr<FileSource>& file, std::size_t oldSize,
                      std::size_t newSize) { LoadGrew(file, oldSize, newSize); },
               [this] {
                   if (OnLoadProgress) OnLoadProgress();
               },
               [this](const std::shared_ptr<FileSource>& file) { LoadEnded(file); }),
      following_([this] { FollowNow(); }),
      stream_([this](const std::string& crlfText) { StreamArrived(crlfText); },
              [this] {
                  AddHeldArrivals();
                  if (OnLoadProgress) OnLoadProgress();
              },
              [this](const std::exception_ptr& error) { StreamEnded(error); }) {
    following_.OnChanged = [this] {
        if (OnFollowingChanged) OnFollowingChanged();
    };
}

TMemoLines::~TMemoLines() { CancelLoad(); }

std::size_t TMemoLines::Count() const { return display_.Text().LineCount(); }

std::string_view TMemoLines::Line(std::size_t index) const {
    if (index >= Count()) throw std::out_of_range("memo line index out of range");
    return display_.Text().Piece(LineNumber(index));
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
    timeline_.reset();
    arrivedCounter_.reset();
}

void TMemoLines::Clear() {
    CancelLoad();
    following_.Forget();
    const std::vector<std::shared_ptr<FileSource>> files = display_.Text().FileSources();
    const bool temporary = std::any_of(files.begin(), files.end(),
                                       [](const auto& f) { return f->Growth() != nullptr; });
    SetText(std::string(), temporary ? TEditHistory::Fresh : TEditHistory::Undoable);
    MarkUnchanged();
}

EInvalidOperation TMemoLines::TooLarge(const std::string& name, std::uint64_t size) {
    EInvalidOperation error{std::string(messages::kMemoCapacity)};
    const QString file = BytesToQString(name);
    // One arg call for all three: a name holding "%2" is not filled in again.
    error.SetHint(
        QStringToBytes(texts::FileTooLargeHint().arg(file, QString::number(size), BytesToQString(ShellWord(name)))));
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
    try {
        Load(name);
    } catch (EFOpenError& error) {  // the message stays as it is; why goes below it, in the user's language
        if (error.Hint().empty()) error.SetHint(QStringToBytes(texts::CannotOpenReason(error.SystemError())));
        throw;
    }
}

void TMemoLines::Load(const std::string& name) {
    partLoaded_ = false;
    {
        struct stat status {};
        UniqueFd fd = OpenToRead(name, status);
        // Opened once: a writer to a FIFO closed and opened again would lose its reader.
        if (!S_ISREG(status.st_mode)) return LoadStream(std::move(fd), name);
        char head[kCompressionPeekBytes];
        const ssize_t got = pread(fd.get(), head, sizeof head, 0);
        if (got > 0) {
            const Compression format = CompressionOf(std::string_view(head, static_cast<std::size_t>(got)));
            if (format != Compression::None) return LoadCompressed(name, std::move(fd), format);
        }
    }
    UniqueFd stream;
    std::shared_ptr<FileSource> file = loading_.Open(name, &stream);
    if (file == nullptr) return LoadStream(std::move(stream), name);
    if (file->Failed() || (file->Indexed() && file->Size() > capacity_)) throw TooLarge(name, file->FileSize());
    CancelLoad();
    {
        TUpdateBracket bracket(*this);
        display_.ReplaceSource(file, TEditHistory::Fresh, file->Encoding());
    }
    timeline_ = file->Timeline();
    arrivedCounter_.reset();
    MarkUnchanged();
    following_.Start(file);
    watch_.Start();
    if (file->Indexed()) return;
    loading_.Continue(std::move(file));
}

void TMemoLines::LoadCompressed(const std::string& name, UniqueFd input, Compression format) {
    auto decompression = std::make_shared<Decompression>(std::move(input), format, name,
                                                         Decompression::TemporaryFolder());
    std::shared_ptr<FileSource> file = loading_.Begin(
        FileSource::OpenGrowing(name, decompression->Reopen(), decompression));
    CancelLoad();
    decompression_ = std::move(decompression);
    {
        TUpdateBracket bracket(*this);
        display_.ReplaceSource(file, TEditHistory::Fresh, file->Encoding());
    }
    timeline_ = file->Timeline();
    arrivedCounter_.reset();
    MarkUnchanged();
    // What is appended to the compressed file is no line to add as it is.
    following_.Forget();
    watch_.Start();
    // Even when indexed already: how the decompression ended is told at the end.
    loading_.Continue(std::move(file));
}

std::exception_ptr TMemoLines::DecompressionError(const Decompression& decompression) const {
    const QString written = QString::number(decompression.Written());
    switch (decompression.Result()) {
    case Decompression::Outcome::Running:
    case Decompression::Outcome::Done:
    case Decompression::Outcome::Stopped: return nullptr;
    case Decompression::Outcome::Corrupt: {
        EDecompressError error(decompression.Error());
        error.SetHint(QStringToBytes(texts::DecompressStoppedHint().arg(written)));
        return std::make_exception_ptr(error);
    }
    case Decompression::Outcome::DiskFull: {
        EWriteError error(QStringToBytes(texts::DecompressDiskFull().arg(BytesToQString(decompression.Folder()),
                                                                         BytesToQString(decompression.Name()),
                                                                         QString::number(decompression.NeededBytes()),
                                                                         written)),
                          decompression.SystemError());
        // The message says the folder is full; another reason (a quota, the size a process may write) goes below.
        if (decompression.SystemError() != ENOSPC)
            error.SetHint(QStringToBytes(texts::CannotOpenReason(decompression.SystemError())));
        return std::make_exception_ptr(error);
    }
    case Decompression::Outcome::TooLarge:
        return std::make_exception_ptr(TooLarge(decompression.Name(), decompression.Written()));
    }
    return nullptr;
}

void TMemoLines::LoadGrew(const std::shared_ptr<FileSource>& file, std::size_t oldSize, std::size_t newSize) {
    display_.SourceGrew(file, oldSize, newSize);
    MarkUnchanged();
}

void TMemoLines::LoadEnded(const std::shared_ptr<FileSource>& file) {
    if (const std::optional<FileOffset> cut = std::exchange(cutWhileLoading_, std::nullopt)) {
        // Stopped by a cut: what was indexed up to it is cut there and told,
        // as the watch tells a cut; the load is not told done.
        CutKeeping(file.get(), file->ViewKeptUpTo(*cut), following_.LoadedFileCut(*file));
        MarkUnchanged();
        if (OnLoadProgress) OnLoadProgress();
        FilesChanged({file->Name()});
        return;
    }
    std::exception_ptr error;
    // A line too long stops the indexing: the decompression stops with it.
    const std::shared_ptr<Decompression> decompression = std::move(decompression_);
    if (decompression != nullptr) decompression->Stop();
    if (file->Failed() || file->Size() > capacity_) {
        error = std::make_exception_ptr(TooLarge(file->Name(), file->FileSize()));
    } else if (decompression != nullptr && file->Growth() == decompression.get()) {
        error = DecompressionError(*decompression);
        partLoaded_ = error != nullptr;
    }
    if (file->Encoding() != display_.Text().Encoding()) display_.ShowInEncoding(file->Encoding());
    if (OnLoadProgress) OnLoadProgress();
    if (OnLoadDone) OnLoadDone(error);
}

void TMemoLines::LoadStream(UniqueFd fd, const std::string& name) {
    CancelLoad();
    Assign(std::string(), TEditHistory::Fresh, TextEncoding::Utf8);
    MarkUnchanged();
    following_.Forget();
    streamEncoding_ = TextEncoding::Utf8;
    heldArrivals_.clear();
    streamConvert_ = nullptr;
    timeline_ = std::make_shared<SharedTimeline>();
    stream_.Start(std::move(fd), name, std::min(capacity_, StreamCapacityBytes));
}

void TMemoLines::StreamArrived(std::string_view crlfText) {
    if (updateCount_ > 0 || ReadByCommand()) {
        heldArrivals_.append(crlfText);
        return;
    }
    // Whole lines arrive, so a character is never split between two: once a
    // part is not UTF-8, the whole is shown as GB18030.
    if (streamEncoding_ == TextEncoding::Utf8 && DetectEncoding(crlfText) != TextEncoding::Utf8) {
        streamEncoding_ = TextEncoding::Gb18030;
        display_.ShowInEncoding(streamEncoding_);
    }
    const bool edited = Changed();
    CountArrived(crlfText, false);  // the stream's own lines, converted or not
    if (!streamConvert_) {
        display_.AppendArrived(crlfText);
    } else {
        std::string converted;
        converted.reserve(crlfText.size());
        for (std::size_t at = 0; at < crlfText.size();) {
            std::size_t end = crlfText.find("\r\n", at);
            const bool broken = end != std::string_view::npos;
            if (!broken) end = crlfText.size();
            const std::string_view line = crlfText.substr(at, end - at);
            const std::size_t before = converted.size();
            try {
                streamConvert_(converted, line);
            } catch (const Exception&) {  // a head the batch would stop at: the line as it is
                converted.resize(before);
                converted.append(line);
            }
            if (broken) converted += "\r\n";
            at = broken ? end + 2 : end;
        }
        display_.AppendArrived(converted);
    }
    if (timeline_ != nullptr) timeline_->Changed();
    // What the stream adds is no edit; a list a batch converted stays changed.
    if (!edited) MarkUnchanged();
}

void TMemoLines::AddHeldArrivals() {
    if (heldArrivals_.empty() || updateCount_ > 0 || ReadByCommand()) return;
    StreamArrived(std::exchange(heldArrivals_, {}));
}

void TMemoLines::StreamEnded(const std::exception_ptr& error) {
    AddHeldArrivals();  // a command that still reads the list adds them as it ends
    if (timeline_ != nullptr && arrivedCounter_) {
        const std::lock_guard lock(timeline_->lock);
        arrivedCounter_->Finish();
    }
    std::exception_ptr told = error;
    try {
        if (error != nullptr) std::rethrow_exception(error);
    } catch (EInvalidOperation& tooLarge) {  // more than the list takes from a pipe
        tooLarge.SetHint(QStringToBytes(texts::TextTooLargeHint()));
        told = std::make_exception_ptr(tooLarge);
    } catch (EFOpenError& failed) {
        failed.SetHint(QStringToBytes(texts::CannotOpenReason(failed.SystemError())));
        told = std::make_exception_ptr(failed);
    } catch (EDecompressError& cut) {  // the lines decoded before the cut stay, as of a compressed file
        cut.SetHint(QStringToBytes(texts::DecompressStoppedHint().arg(QString::number(stream_.BytesRead()))));
        told = std::make_exception_ptr(cut);
        partLoaded_ = true;
    } catch (...) {
    }
    if (OnLoadProgress) OnLoadProgress();
    if (OnLoadDone) OnLoadDone(told);
}

double TMemoLines::LoadProgress() const { return stream_.Active() ? stream_.Progress() : loading_.Progress(); }

void TMemoLines::CancelLoad() {
    // First, so that the indexing waits no more for it.
    if (decompression_ != nullptr) std::exchange(decompression_, nullptr)->Stop();
    loading_.Cancel();
    cutWhileLoading_.reset();
    stream_.Cancel();
    heldArrivals_.clear();
}

void TMemoLines::WaitLoaded(const std::function<void()>& tick) {
    loading_.Wait(tick);
    stream_.Wait(tick);
}

void TMemoLines::WaitIndexed(const std::function<void()>& tick) { loading_.Wait(tick); }

void TMemoLines::ConvertAll(const LineConverter& convert, const ProgressCallback& progress,
                            const LineMeasure& measure) {
    struct Flag {
        bool& on;
        explicit Flag(bool& flag) : on(flag) { on = true; }
        ~Flag() { on = false; }
        Flag(const Flag&) = delete;
        Flag& operator=(const Flag&) = delete;
    } flag(converting_);
    const MemoText& text = display_.Text();
    std::size_t line = 0;
    if (text.Size() < streamThreshold_) {
        std::string out;
        out.reserve(text.Size());
        // The count is asked anew before every line: a source that shrinks ends the run.
        for (std::size_t count = Count(); line < count; count = Count()) {
            convert(out, Line(line));
            out += "\r\n";
            if (progress) progress(line);
            ++line;
        }
        watch_.ThrowIfChanged();
        // The converted lines are the list's one for one, at the same times:
        // the counts of the file's reading still hold for them.
        std::shared_ptr<SharedTimeline> timeline = timeline_;
        std::optional<TimelineCounter> counter = arrivedCounter_;
        SetText(std::move(out));
        timeline_ = std::move(timeline);
        arrivedCounter_ = counter;
        following_.SetConverter(convert);
        if (stream_.Active()) streamConvert_ = convert;
        return;
    }
    // A view over the text, its lines converted again when read: the pass
    // only measures them, and finds the line that stops the batch.
    auto result = std::make_shared<ConvertedSource>(text.Slice(0, text.Size()).Ranges(), convert, text.LineCount());
    // An unchanged text is left as it is, as SetText does. The list's
    // timeline stays, as above.
    const bool changed = MeasureLines(text, convert, measure, progress, *result);
    watch_.ThrowIfChanged();
    if (result->Size() > capacity_) throw TooLarge();
    following_.SetConverter(convert);
    if (stream_.Active()) streamConvert_ = convert;
    // A text that did not end with a break gained one.
    if (!changed && result->Size() == text.Size()) return;
    TUpdateBracket bracket(*this);
    display_.ReplaceSource(std::move(result), TEditHistory::Undoable, text.Encoding());
}

void TMemoLines::SaveToFile(const std::string& name, const std::function<void(double done)>& slice) const {
    const SavingFlag flag(saving_);
    saver_.Save(display_.Text(), name, slice);
    MarkUnchanged();
    following_.Saved(name);
    // The lines a stream added meanwhile come at the next tick of its load.
}

void TMemoLines::SaveShownToFile(const std::string& name, const std::function<void(double done)>& slice) const {
    const SavingFlag flag(saving_);
    saver_.Save(display_.ShownText(), name, slice);
}

bool TMemoLines::Changed() const { return arrivedConverted_ || display_.Text().StateId() != unchangedState_; }

void TMemoLines::MarkUnchanged() const {
    unchangedState_ = display_.Text().StateId();
    arrivedConverted_ = false;
}

// --- What the watch of the loaded files needs of the list ------------------

const MemoText& TMemoLines::WatchedText() const { return display_.Text(); }

bool TMemoLines::CutFile(const std::shared_ptr<FileSource>& file, FileOffset firstBad) {
    // Indexing on past the change would take in what the file holds now as
    // if it had been loaded; up to it, the same lines stay whenever it came:
    // the load goes on to there, and the cut is made and told at its end.
    if (loading_.File() == file) {
        cutWhileLoading_ = std::min(firstBad, cutWhileLoading_.value_or(firstBad));
        loading_.StopAt(*cutWhileLoading_);
        return false;
    }
    const bool edited = Changed();
    const std::size_t keep = file->ViewKeptUpTo(firstBad);
    const bool rescued = CutKeeping(file.get(), keep, following_.LoadedFileCut(*file));
    if (!edited) MarkUnchanged();
    return rescued;
}

bool TMemoLines::CutKeeping(const FileSource* file, std::size_t keep,
                            const std::shared_ptr<const KeptTail::Frozen>& kept) {
    const std::size_t before = Count();
    const std::size_t rescued = display_.CutSource(file, keep, kept.get());
    if (kept == nullptr || kept->Empty()) return false;
    if (!followedCut_) followedCut_ = FollowedCut{following_.Name(), 0, 0};
    followedCut_->kept += rescued;
    followedCut_->lost += before - std::min(before, Count());
    return true;
}

std::vector<std::string> TMemoLines::CheckFollowed() {
    following_.DropCut();  // the last look's copy: the list holds what it needed of it
    if (!following_.LookForCut()) return {};
    const bool edited = Changed();
    const std::size_t shown = display_.Text().Size();
    // Of the loaded file, the check that follows cuts what it finds changed.
    const bool rescued = CutKeeping(nullptr, 0, following_.TakeCut());
    if (!edited) MarkUnchanged();
    if (!rescued && display_.Text().Size() == shown) return {};  // no line of the list came from past the cut
    return {following_.Name()};
}

void TMemoLines::FollowedFileCut() {
    const std::vector<std::string> names = watch_.Check(true);
    if (!names.empty()) FilesChanged(names);
}

bool TMemoLines::ListBusy() const { return updateCount_ > 0 || ReadByCommand(); }

void TMemoLines::FilesChanged(const std::vector<std::string>& names) {
    if (OnFilesChanged) OnFilesChanged(names);
}

// --- Following the loaded file's end ------------------------------------------

void TMemoLines::SetFollowing(bool on) { following_.SetOn(on); }

void TMemoLines::FollowNow() {
    // While a load indexes, the text is the file's start and grows at its
    // end; while a command reads the list, it holds still.
    if (!following_.On() || loading_.Active() || updateCount_ > 0 || saving_) return;
    if (following_.LookForCut()) FollowedFileCut();
    const MemoText& text = display_.Text();
    bool converted = false;
    const bool lineOpen = text.Size() > 0 && text.ByteAt(text.Size() - 1) != '\n';
    const std::vector<FileFollowing::Arrived> arrived = following_.TakeArrived(lineOpen, converted);
    if (arrived.empty()) {
        if (following_.CutFound()) FollowedFileCut();  // found as it read: told at once, read on at the next tick
        return;
    }
    for (const FileFollowing::Arrived& part : arrived) {
        // Counted before the list grows: the first may go on its last line.
        if (part.source != nullptr) {
            part.source->ForEachRun(part.from, part.to, [&](std::string_view run) { CountArrived(run, lineOpen); });
            display_.AppendArrived(part.source, part.from, part.to);
        } else {
            CountArrived(part.text, lineOpen);
            display_.AppendArrived(part.text);
        }
    }
    if (timeline_ != nullptr) timeline_->Changed();
    if (converted) arrivedConverted_ = true;
    if (OnLinesArrived) OnLinesArrived();
    if (following_.CutFound()) FollowedFileCut();
}

void TMemoLines::CountArrived(std::string_view bytes, bool lineOpen) {
    if (timeline_ == nullptr) return;
    const std::lock_guard lock(timeline_->lock);
    if (!arrivedCounter_) {
        arrivedCounter_.emplace(timeline_->counts);
        // The first bytes go on the last line as loaded, counted as it was
        // then: the list, not grown yet, ends with it.
        if (lineOpen) {
            const MemoText& text = display_.Text();
            arrivedCounter_->ResumeLine(text.Piece(LineNumber(text.PieceCount() - 1)));
        }
    }
    arrivedCounter_->Feed(bytes);
}

TUpdateBracket::TUpdateBracket(TMemoLines& lines) : lines_(lines) { lines_.BeginUpdate(); }

TUpdateBracket::~TUpdateBracket() { lines_.EndUpdate(); }

void TMemoLines::BeginUpdate() {
    if (updateCount_++ == 0) display_.HoldDisplay(true);
}

void TMemoLines::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ > 0) return;
    display_.HoldDisplay(false);
    AddHeldArrivals();
}

}  // namespace tavrolin::toolkit
