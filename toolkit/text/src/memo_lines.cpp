// The memo's lines: read and replaced through the display, loaded, saved and
// followed through the classes the lines hold, and their change state.

#include "tavrolin/text/memo_lines.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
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
    SetText(std::string());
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
    following_.Start(*file);
    watch_.Start();
    if (file->Indexed()) return;
    loading_.Continue(std::move(file));
}

void TMemoLines::LoadGrew(const std::shared_ptr<FileSource>& file, std::size_t oldSize, std::size_t newSize) {
    display_.SourceGrew(file, oldSize, newSize);
    MarkUnchanged();
}

void TMemoLines::LoadEnded(const std::shared_ptr<FileSource>& file) {
    std::exception_ptr error;
    if (file->Failed() || file->Size() > capacity_)
        error = std::make_exception_ptr(TooLarge(file->Name(), file->FileSize()));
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
    timeline_ = std::make_shared<SharedTimeline>();
    stream_.Start(std::move(fd), name, std::min(capacity_, StreamCapacityBytes));
}

void TMemoLines::StreamArrived(std::string_view crlfText) {
    // Whole lines arrive, so a character is never split between two: once a
    // part is not UTF-8, the whole is shown as GB18030.
    if (streamEncoding_ == TextEncoding::Utf8 && DetectEncoding(crlfText) != TextEncoding::Utf8) {
        streamEncoding_ = TextEncoding::Gb18030;
        display_.ShowInEncoding(streamEncoding_);
    }
    CountArrived(crlfText, false);
    display_.AppendArrived(crlfText);
    timeline_->Changed();
    MarkUnchanged();
}

void TMemoLines::StreamEnded(const std::exception_ptr& error) {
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
    } catch (...) {
    }
    if (OnLoadProgress) OnLoadProgress();
    if (OnLoadDone) OnLoadDone(told);
}

double TMemoLines::LoadProgress() const { return stream_.Active() ? stream_.Progress() : loading_.Progress(); }

void TMemoLines::CancelLoad() {
    loading_.Cancel();
    stream_.Cancel();
}

void TMemoLines::WaitLoaded(const std::function<void()>& tick) {
    loading_.Wait(tick);
    stream_.Wait(tick);
}

void TMemoLines::ConvertAll(const LineConverter& convert, const ProgressCallback& progress,
                            const LineMeasure& measure) {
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
        SetText(std::move(out));
        following_.SetConverter(convert);
        return;
    }
    // A view over the text, its lines converted again when read: the pass
    // only measures them, and finds the line that stops the batch.
    auto result = std::make_shared<ConvertedSource>(text.Slice(0, text.Size()).Ranges(), convert, text.LineCount());
    // An unchanged text is left as it is, as SetText does.
    const bool changed = MeasureLines(text, convert, measure, progress, *result);
    watch_.ThrowIfChanged();
    if (result->Size() > capacity_) throw TooLarge();
    following_.SetConverter(convert);
    // A text that did not end with a break gained one.
    if (!changed && result->Size() == text.Size()) return;
    TUpdateBracket bracket(*this);
    display_.ReplaceSource(std::move(result), TEditHistory::Undoable, text.Encoding());
    timeline_.reset();
    arrivedCounter_.reset();
}

void TMemoLines::SaveToFile(const std::string& name, const std::function<void(double done)>& slice) const {
    struct Flag {
        bool& saving;
        explicit Flag(bool& on) : saving(on) { saving = true; }
        ~Flag() { saving = false; }
        Flag(const Flag&) = delete;
        Flag& operator=(const Flag&) = delete;
    } flag(saving_);
    saver_.Save(display_.Text(), name, slice);
    MarkUnchanged();
    following_.Saved(name);
}

bool TMemoLines::Changed() const { return arrivedConverted_ || display_.Text().StateId() != unchangedState_; }

void TMemoLines::MarkUnchanged() const {
    unchangedState_ = display_.Text().StateId();
    arrivedConverted_ = false;
}

// --- What the watch of the loaded files needs of the list ------------------

const MemoText& TMemoLines::WatchedText() const { return display_.Text(); }

bool TMemoLines::CutFile(const std::shared_ptr<FileSource>& file, std::size_t keep) {
    const bool edited = Changed();
    // Indexing on would take in what the file holds now as if it had been loaded.
    const bool loading = loading_.File() == file;
    if (loading) CancelLoad();
    display_.CutSource(file.get(), keep);
    following_.LoadedFileCut(*file);
    if (!edited) MarkUnchanged();
    return loading;
}

bool TMemoLines::ListBusy() const { return updateCount_ > 0 || saving_; }

void TMemoLines::FilesChanged(const std::vector<std::string>& names) {
    if (OnFilesChanged) OnFilesChanged(names);
}

// --- Following the loaded file's end ------------------------------------------

void TMemoLines::SetFollowing(bool on) { following_.SetOn(on); }

void TMemoLines::FollowNow() {
    // While a load indexes, the text is the file's start and grows at its
    // end; while a command reads the list, it holds still.
    if (!following_.On() || loading_.Active() || updateCount_ > 0 || saving_) return;
    const MemoText& text = display_.Text();
    bool converted = false;
    const bool lineOpen = text.Size() > 0 && text.ByteAt(text.Size() - 1) != '\n';
    const std::vector<FileFollowing::Arrived> arrived = following_.TakeArrived(lineOpen, converted);
    if (arrived.empty()) return;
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
}

}  // namespace tavrolin::toolkit
