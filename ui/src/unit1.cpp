// Unit1's code: the main window's handlers, the list's commands
// (convert, load, save), the stamp rules' menu and the load's progress.

#include "tavrolin/ui/unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QMenu>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tavrolin/batch.h"
#include "tavrolin/compression.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/output_file.h"
#include "tavrolin/posix_io.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/widgets/escape_watch.h"
#include "tavrolin/text/byte_text.h"
#include "form1_declaration.h"
#include "texts.h"

namespace tavrolin::ui {

// The constructor does not set this, so code that runs while the window is being built must use
// its own form pointer.
TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    BuildDeclaredForm(*this);
    Memo1->OnDropFile = [this](const std::string& name) { LoadFile(name); };
    Memo1->OnLongCommand = [this](bool running, double done) { ShowLongCommand(running, done); };
    Memo1->OnContextMenu = [this](QMenu& menu) { AddStampsMenu(menu); };
    Memo1->Lines().OnLoadProgress = [this] { ShowLoadProgress(); };
    Memo1->Lines().OnLoadDone = [this](const std::exception_ptr& error) { EndLoad(error); };
    Memo1->Lines().OnFilesChanged = [this](const std::vector<std::string>& names) { TellFilesChanged(names); };
    Memo1->Lines().OnLinesArrived = [this] { Label9->SetCaption(std::to_string(Memo1->Lines().Count())); };
    Memo1->OnFilterChanged = [this] { ShowListCount(); };
    Memo1->OnSaveShown = [this] { SaveShownLines(); };
    // The help text the list starts with is nothing the user would lose.
    Memo1->Lines().MarkUnchanged();
}

bool TForm1::CloseQuery() { return !saving_ && KeepChangesFirst(texts::CloseCaption()); }

// True lets the command go on. Saving counts as consent only if it was done: when the user answers
// Save and then cancels the file dialog, SaveList returns false and the command stops too. An
// answer other than yes or no, such as Escape, also stops it.
bool TForm1::KeepChangesFirst(const QString& caption) {
    if (!Memo1->Lines().Changed()) return true;
    using namespace toolkit;
    const TAnswerTexts answers{QStringToBytes(texts::SaveAnswer()), QStringToBytes(texts::DontSaveAnswer()),
                               QStringToBytes(texts::CancelAnswer())};
    switch (Application->MessageBox(QStringToBytes(texts::ListChangedQuestion()), QStringToBytes(caption),
                                    MB_YESNOCANCEL | MB_ICONQUESTION, answers)) {
    case IDYES: return SaveList();
    case IDNO: return true;
    default: return false;
    }
}

namespace {

// What became of a file an unfinished write left: put back, or kept where.
QString RecoveryText(const RecoveredWrite& write) {
    const QString file = toolkit::BytesToQString(write.target), journal = toolkit::BytesToQString(write.journal);
    if (write.restored) return texts::RecoveredWrite().arg(file, journal);
    const QString reason = write.error == ESTALE ? texts::TargetNameTaken()
                                                 : QString::fromLocal8Bit(std::strerror(write.error));
    return texts::KeptWrite().arg(file, journal, reason);
}

// The format the file `name` is compressed in, by its first bytes; None when
// it is plain or cannot be read.
Compression CompressionOfFile(const std::string& name) {
    const UniqueFd fd(open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    char head[kCompressionPeekBytes];
    const ssize_t got = fd.get() < 0 ? -1 : pread(fd.get(), head, sizeof head, 0);
    return got > 0 ? CompressionOf(std::string_view(head, static_cast<std::size_t>(got))) : Compression::None;
}

}  // namespace

bool TForm1::SaveList(bool shownOnly) {
    if (!SaveDialog1->Execute()) return false;
    WaitForLoad();
    CheckListFile();
    if (!SaveOverLoadedFileAllowed(SaveDialog1->FileName())) return false;
    bool saved = false;
    try {
        saved = SaveAnswering(SaveDialog1->FileName(), shownOnly);  // false: cancelled, the file as it was
    } catch (Exception& error) {
        // The message stays the list's own; the reason goes below it, and,
        // when the old bytes of a file written in place could not go back,
        // where they are kept.
        const int reason = error.SystemError();
        if (error.Hint().empty() && reason != 0) {
            QString hint = texts::SaveFailureReason(reason, QString::fromLocal8Bit(std::strerror(reason)));
            for (const RecoveredWrite& write : RecoverUnfinishedWrites()) hint += "\n\n" + RecoveryText(write);
            error.SetHint(toolkit::QStringToBytes(hint));
        }
        throw;
    }
    if (!saved) return false;
    if (!loadedName_.empty()) loaded_ = FileIdentity::Of(loadedName_);  // what it is now, saved or not
    return true;
}

bool TForm1::SaveOverLoadedFileAllowed(const std::string& name) {
    if (loadedName_.empty() || !loaded_.Exists()) return true;
    const FileIdentity now = FileIdentity::Of(name);
    const FileChange change = now.ChangeSince(loaded_);
    // Another name is asked about only when it is the loaded file itself (a
    // second link, another spelling).
    const bool sameFile = change == FileChange::None || change == FileChange::Grew || change == FileChange::Changed;
    if (name != loadedName_ && !sameFile) return true;
    using namespace toolkit;
    const QString shown = BytesToQString(name);
    QString question;
    switch (change) {
    case FileChange::None:
        // The list reads its own decompressed copy: the save is safe, but leaves no compressed file.
        if (const Compression format = CompressionOfFile(name); format != Compression::None) {
            question = texts::SaveOverCompressedQuestion().arg(shown, QString::fromLatin1(CompressionName(format)));
            break;
        }
        return true;
    case FileChange::Gone: return true;
    case FileChange::Grew:
        question = texts::LoadedFileGrewQuestion().arg(shown, QString::number(now.Size() - loaded_.Size()));
        break;
    case FileChange::Changed:
        question = texts::LoadedFileChangedQuestion().arg(shown, QString::number(now.Size()));
        break;
    case FileChange::Replaced:
        question = texts::LoadedFileReplacedQuestion().arg(shown, QString::number(now.Size()));
        break;
    case FileChange::NowALink:
        question = texts::LoadedFileNowALinkQuestion().arg(shown, BytesToQString(now.LinkTarget()));
        break;
    }
    return Application->MessageBox(QStringToBytes(question), QStringToBytes(texts::SaveCaption()),
                                   MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TForm1::TellRecoveredWrites() {
    using namespace toolkit;
    for (const RecoveredWrite& write : RecoverUnfinishedWrites())
        Application->MessageBox(QStringToBytes(RecoveryText(write)), QStringToBytes(texts::UnfinishedWriteCaption()),
                                write.restored ? MB_OK : MB_OK | MB_ICONERROR);
}

void TForm1::Timer1Timer(TObject*) {
    // One reading for both fields, so that Edit4 is the Unix time of the
    // second that Edit3 shows.
    const TDateTime now = Now();
    Edit3->SetText(FormatDateTime(DateTimePattern, now));
    Edit4->SetText(FloatToStr(SerialToUnixSeconds(now)));
}

// The two pairs of fields are independent: Button1 turns the Unix time typed in Edit6 into Edit5,
// and Button2 the Beijing time typed in Edit7 into Edit8. Both results go to read-only fields.
void TForm1::Button1Click(TObject*) { Edit5->SetText(UnixTextToBeijingText(Edit6->Text())); }

void TForm1::Button2Click(TObject*) { Edit8->SetText(BeijingTextToUnixText(Edit7->Text())); }

namespace {

// The bar and the label take 32-bit values; the memo's capacity keeps a line
// count far below the limit; a larger pasted text is held at the limit.
std::int32_t ToInt32(std::size_t value) {
    // The comparison is made in size_t, before the cast. A count of 3,000,000,000 becomes
    // 2,147,483,647, where a bare cast would give a negative number.
    return static_cast<std::int32_t>(std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

// The bar's range while a file is indexed.
constexpr std::int32_t kLoadSteps = 1000;

void ShowDone(std::string_view text, std::string_view caption) {
    toolkit::Application->MessageBox(text, caption, toolkit::MB_OK);
}

}  // namespace

TForm1::Batch TForm1::BatchConverter() {
    // A copy of the rule chosen now: lines that arrive after the batch are
    // converted as it converted, whatever is chosen later.
    auto rule = std::make_shared<StampConverter>(LineRule());
    Batch batch{[rule](std::string& out, std::string_view line) { rule->AppendLine(out, line); }, {}};
    if (rule->MeasuresLines()) batch.measure = [rule](std::string_view line) { return rule->ConvertedLength(line); };
    return batch;
}

namespace {

// Ends a batch from its progress: Escape was pressed.
struct BatchCancelled {};

// How long a batch runs between two turns of the event loop.
constexpr auto kBatchSlice = std::chrono::milliseconds(20);

}  // namespace

void TForm1::Button3Click(TObject*) {
    if (saving_) return;
    WaitForLoad();
    CheckListFile();
    toolkit::TMemoLines& lines = Memo1->Lines();
    const std::int32_t barBefore = ProgressBar1->Position();
    // A long batch runs in slices: between them the window answers (the list
    // stays frozen, as its bracket says) and Escape ends it, nothing changed.
    // No other command starts meanwhile.
    toolkit::TEscapeWatch escape;
    saving_ = true;
    auto sliceEnd = std::chrono::steady_clock::now() + kBatchSlice;
    std::size_t looked = 0;  // the line at the last look at the clock
    try {
        // Closed before the message, and before any error is shown.
        toolkit::TUpdateBracket bracket(lines);
        const Batch batch = BatchConverter();
        lines.ConvertAll(
            batch.convert,
            [&](std::size_t line) {
                ProgressBar1->SetPosition(ToInt32(line));
                // The clock is looked at every thousand lines or so, not at every line.
                if (line - looked < 1024) return;
                looked = line;
                if (std::chrono::steady_clock::now() < sliceEnd) return;
                QCoreApplication::processEvents();  // the clock, the bar, the other controls
                if (escape.Pressed()) throw BatchCancelled{};
                sliceEnd = std::chrono::steady_clock::now() + kBatchSlice;
            },
            batch.measure);
    } catch (const BatchCancelled&) {
        saving_ = false;
        ProgressBar1->SetPosition(barBefore);
        return;
    } catch (...) {
        saving_ = false;
        throw;
    }
    saving_ = false;
    ShowDone(texts::kConverted, texts::kConvertedCaption);
}

void TForm1::CheckListFile() {
    if (telling_ || saving_) return;
    const std::vector<std::string> names = Memo1->Lines().CheckFiles(true);
    if (!names.empty()) TellFilesChanged(names);
}

void TForm1::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
    // Qt sends this event both when the window gains activation and when it loses it; the second
    // test keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) CheckListFile();
}

void TForm1::TellFilesChanged(const std::vector<std::string>& names) {
    if (names.empty()) return;
    if (telling_) {  // told when the box open now is answered
        untold_.insert(untold_.end(), names.begin(), names.end());
        return;
    }
    toolkit::TMemoLines& lines = Memo1->Lines();
    if (indexing_ && !lines.Loading()) RestoreBar();  // a load stopped by the change
    Label9->SetCaption(std::to_string(lines.Count()));
    telling_ = true;
    const QString name = toolkit::BytesToQString(names.front());
    QString text = texts::FileChangedQuestion().arg(name);
    // A cut of the followed file: what stayed from the copy, and what did not.
    if (const auto cut = lines.TakeFollowedCut(); cut && cut->name == names.front()) {
        const QString kept = QString::number(cut->kept);
        text = cut->lost == 0 ? texts::FollowedFileCutQuestion().arg(name, kept)
                              : texts::FollowedFileCutLostQuestion().arg(name, kept, QString::number(cut->lost));
    }
    const int answer = toolkit::Application->MessageBox(toolkit::QStringToBytes(text),
                                                        toolkit::QStringToBytes(texts::FileChangedCaption()),
                                                        toolkit::MB_YESNO | toolkit::MB_ICONQUESTION);
    telling_ = false;
    std::vector<std::string> untold = std::move(untold_);
    untold_.clear();
    if (answer == toolkit::IDYES) {
        LoadFile(names.front());
        return;
    }
    // Told, and kept the list as it is: a save over the file asks no more about this change.
    if (!loadedName_.empty()) loaded_ = FileIdentity::Of(loadedName_);
    TellFilesChanged(untold);
}

namespace {

// Where the rule that looks anywhere in a line takes a number for a time:
// logs of this century.
constexpr int kStampsFromYear = 2000;
// Both years go to the converter's options and to the menu's text, so the menu states the range
// that is really used.
constexpr int kStampsToYear = 2099;

}  // namespace

StampConverter& TForm1::LineRule() {
    const char timeSep = RegionalSettings().TimeSep;
    if (!lineRule_ || lineRule_->Texts().TimeSep() != timeSep) {
        const StampOptions options{.rule = stampRule_,
                                   .annotate = stampAnnotate_ && stampRule_ != StampRule::Head10,
                                   .zoneOffsetSeconds = BeijingOffsetSeconds,
                                   .fromYear = kStampsFromYear,
                                   .toYear = kStampsToYear,
                                   .zone = nullptr};
        lineRule_.emplace(options, timeSep);
    }
    return *lineRule_;
}

// Converts nothing itself: dropping the converter makes the next LineRule call build one from the
// new choice.
void TForm1::ChooseStamps(StampRule rule, bool annotate) {
    stampRule_ = rule;
    stampAnnotate_ = annotate;
    lineRule_.reset();
}

void TForm1::AddStampsMenu(QMenu& menu) {
    QMenu* stamps = menu.addMenu(texts::StampsMenu());
    stamps->setObjectName(QStringLiteral("stamps"));
    // An action group is exclusive unless told otherwise, so checking one rule unchecks the
    // others.
    auto* rules = new QActionGroup(stamps);
    // Made first so that the rules can enable it; shown below them.
    auto* annotate = new QAction(texts::StampsAnnotate(), stamps);
    struct Choice {
        StampRule rule;
        QString text;
        const char* name;
    };
    const Choice choices[] = {
        {StampRule::Head10, texts::StampsHead10(), "stampsHead10"},
        {StampRule::Head, texts::StampsHead(), "stampsHead"},
        {StampRule::Any, texts::StampsAny(kStampsFromYear, kStampsToYear), "stampsAny"},
    };
    for (const Choice& choice : choices) {
        QAction* action = stamps->addAction(choice.text);
        action->setObjectName(QString::fromLatin1(choice.name));
        action->setCheckable(true);
        action->setChecked(choice.rule == stampRule_);
        action->setActionGroup(rules);
        // Connected to triggered, not toggled: toggled would also fire for the rule being
        // unchecked and could choose the old one again. The rule is captured by value because the
        // choices array is gone by the time the user clicks.
        connect(action, &QAction::triggered, this, [this, rule = choice.rule, annotate] {
            ChooseStamps(rule, stampAnnotate_);
            annotate->setEnabled(rule != StampRule::Head10);
        });
    }
    stamps->addSeparator();
    stamps->addAction(annotate);
    annotate->setObjectName(QStringLiteral("stampsAnnotate"));
    annotate->setCheckable(true);
    annotate->setChecked(stampAnnotate_);
    // The first ten bytes are replaced, never followed by their time.
    annotate->setEnabled(stampRule_ != StampRule::Head10);
    // Connected after setChecked, so that setting the initial state does not count as a choice.
    // The rule is read at the click, so one chosen in the meantime is kept.
    connect(annotate, &QAction::toggled, this, [this](bool on) { ChooseStamps(stampRule_, on); });
}

void TForm1::WaitForLoad() {
    // A stream (a FIFO whose writer lives) is not waited for: the command
    // acts on the lines in so far.
    Memo1->Lines().WaitIndexed([this] { ProgressBar1->repaint(); });
}

void TForm1::ShowLongCommand(bool running, double done) {
    if (!running) {
        if (!beforeLong_) return;
        ProgressBar1->SetMax(beforeLong_->max);
        ProgressBar1->SetPosition(beforeLong_->position);
        beforeLong_.reset();
        return;
    }
    if (!beforeLong_) beforeLong_ = Shown{ProgressBar1->Max(), ProgressBar1->Position(), {}};
    ProgressBar1->SetMax(kLoadSteps);
    ProgressBar1->SetPosition(static_cast<std::int32_t>(done * kLoadSteps));
}

namespace {

// Ends a save from its slice: Escape was pressed.
struct SaveCancelled {};

}  // namespace

bool TForm1::SaveAnswering(const std::string& name, bool shownOnly) {
    // The bar shows the save as it shows a long search, and is given back after.
    toolkit::TEscapeWatch escape;
    saving_ = true;
    const auto restore = [&] {
        saving_ = false;
        ShowLongCommand(false, 0);
    };
    try {
        const auto slice = [&](double done) {
            ShowLongCommand(true, done);
            QCoreApplication::processEvents();  // the window answers: scrolling, reading, the clock
            if (escape.Pressed()) throw SaveCancelled{};
        };
        if (shownOnly) {
            Memo1->Lines().SaveShownToFile(name, slice);
        } else {
            Memo1->Lines().SaveToFile(name, slice);
        }
    } catch (const SaveCancelled&) {
        restore();
        return false;
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return true;
}

void TForm1::ShowLoadProgress() {
    toolkit::TMemoLines& lines = Memo1->Lines();
    // While a save or a batch runs (a stream loads on), the bar is theirs.
    if (!lines.Loading() || saving_) return;
    ProgressBar1->SetMax(kLoadSteps);
    ProgressBar1->SetPosition(static_cast<std::int32_t>(lines.LoadProgress() * kLoadSteps));
    Label9->SetCaption(std::to_string(lines.Count()));
}

// The maximum goes first, so that the old position fits: a saved 3,000 of 5,000 lies beyond the
// 1000 steps of indexing. Label9 is left to the callers, since some put its old caption back and
// others show a new count.
void TForm1::RestoreBar() {
    indexing_ = false;
    ProgressBar1->SetMax(beforeLoad_.max);
    ProgressBar1->SetPosition(beforeLoad_.position);
}

void TForm1::EndLoad(const std::exception_ptr& error) {
    RestoreBar();
    if (error != nullptr) {
        KeepBarAfterLongCommand();
        // A compressed file cut short keeps the lines read before the cut.
        const toolkit::TMemoLines& lines = Memo1->Lines();
        Label9->SetCaption(lines.LoadKeptPart() ? std::to_string(lines.Count()) : beforeLoad_.caption);
        try {
            std::rethrow_exception(error);
        } catch (...) {
            toolkit::Application->ShowCurrentException();
        }
        return;
    }
    FinishLoad();
}

void TForm1::FinishLoad() {
    Label9->SetCaption(std::to_string(Memo1->Lines().Count()));
    ProgressBar1->SetMax(ToInt32(Memo1->Lines().Count()));
    KeepBarAfterLongCommand();
    ShowDone(texts::kLoaded, texts::kDoneCaption);
}

void TForm1::KeepBarAfterLongCommand() {
    // A filter that began while the file was indexed ends later: the bar it
    // gives back is the one the load left, not the load's progress.
    if (beforeLong_) beforeLong_ = Shown{ProgressBar1->Max(), ProgressBar1->Position(), {}};
}

void TForm1::Button4Click(TObject*) {
    if (saving_ || !OpenDialog1->Execute()) return;
    LoadFile(OpenDialog1->FileName());
}

void TForm1::LoadFile(const std::string& name) {
    // A load replaces the list for good (it starts a new history).
    if (saving_ || !KeepChangesFirst(texts::LoadCaption())) return;
    toolkit::TMemoLines& lines = Memo1->Lines();
    if (!lines.Loading()) beforeLoad_ = {ProgressBar1->Max(), ProgressBar1->Position(), Label9->Caption()};
    lines.LoadFromFile(name);
    loadedName_ = name;
    loaded_ = FileIdentity::Of(name);
    if (lines.Loading()) {
        indexing_ = true;
        ShowLoadProgress();
        return;
    }
    RestoreBar();
    FinishLoad();
}

void TForm1::Button5Click(TObject*) {
    if (saving_ || !SaveList()) return;
    ShowDone(texts::kSaved, texts::kDoneCaption);
}

void TForm1::SaveShownLines() {
    if (saving_ || !Memo1->Filtered() || !SaveList(true)) return;
    ShowDone(texts::kSaved, texts::kDoneCaption);
}

void TForm1::ShowListCount() {
    const toolkit::TMemo& memo = *Memo1;
    if (!memo.Filtered()) {
        Label9->SetCaption(std::to_string(memo.Lines().Count()));
        return;
    }
    Label9->SetCaption(
        toolkit::QStringToBytes(texts::FilteredCount().arg(memo.ShownLineCount()).arg(memo.Lines().Count())));
}

void TForm1::Button6Click(TObject*) {
    if (saving_) return;
    Memo1->RemoveFilters();  // the filters were for the lines cleared
    const bool loading = Memo1->Lines().Loading();
    indexing_ = false;
    Memo1->Lines().Clear();
    if (!loading) return;
    // The load was cancelled: the bar and Label9 show what they showed before it.
    RestoreBar();
    Label9->SetCaption(beforeLoad_.caption);
}

}  // namespace tavrolin::ui
