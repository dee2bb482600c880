// Unit1's code: the main window's controls as data, the list's commands
// (convert, load, save), the stamp rules' menu and the load's progress.

#include "tavrolin/ui/unit1.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "tavrolin/batch.h"
#include "tavrolin/datetime.h"
#include "tavrolin/errors.h"
#include "tavrolin/output_file.h"
#include "tavrolin/settings.h"
#include "tavrolin/widgets/application.h"
#include "tavrolin/text/byte_text.h"
#include "texts.h"

namespace tavrolin::ui {

TForm1* Form1 = nullptr;

namespace {

using toolkit::TAlignment;
using Handler = void (TForm1::*)(TObject*);
using Member =
    std::variant<TLabel * TForm1::*, TEdit * TForm1::*, TButton * TForm1::*, TMemo * TForm1::*,
                 TProgressBar * TForm1::*, TTimer * TForm1::*, TOpenDialog * TForm1::*, TSaveDialog * TForm1::*>;

struct Settings {
    bool readOnly = false;
    bool autoSize = false;
    TAlignment alignment = TAlignment::LeftJustify;
    int fontPixelHeight = 0;  // 0: the window font
    int max = 100;            // progress bar
    std::string_view initialDir = {};
    std::string_view defaultExt = {};
};

struct Place {
    int left = 0, top = 0, width = 0, height = 0;
};

// One control: which member, where, its caption or text, its tab order (-1:
// none), the handler of its click or tick, and its further settings.
struct ControlDecl {
    Member member;
    const char* name;
    Place place;
    std::string_view text;
    int tabOrder = -1;
    Handler handler = nullptr;
    Settings settings = {};
};

struct WindowDecl {
    std::string_view caption;
    Place outer;
    const char* fontFamily;
    int fontPixelHeight;
};

constexpr WindowDecl kWindow{texts::kWindowCaption, {239, 76, 1004, 599}, "MS Sans Serif", 11};

const ControlDecl kControls[] = {
    {&TForm1::Button1, "Button1", {360, 32, 105, 25}, texts::kButton1, 0, &TForm1::Button1Click},
    {&TForm1::Timer1, "Timer1", {}, {}, -1, &TForm1::Timer1Timer},
    {&TForm1::Label1, "Label1", {8, 10, 89, 16}, texts::kLabel1},
    {&TForm1::Edit3, "Edit3", {104, 6, 161, 21}, "", 1, nullptr, {.readOnly = true}},
    {&TForm1::Label2, "Label2", {280, 10, 57, 16}, texts::kUnixTime},
    {&TForm1::Edit4, "Edit4", {336, 6, 129, 21}, "", 2, nullptr, {.readOnly = true}},
    {&TForm1::Label3, "Label3", {176, 40, 65, 13}, texts::kBeijingTime},
    {&TForm1::Edit5, "Edit5", {232, 36, 121, 21}, "", 3, nullptr, {.readOnly = true}},
    {&TForm1::Label4, "Label4", {8, 40, 57, 13}, texts::kUnixTime},
    {&TForm1::Edit6, "Edit6", {64, 36, 97, 21}, "", 4},
    {&TForm1::Label5, "Label5", {472, 40, 65, 13}, texts::kBeijingTime},
    {&TForm1::Edit7, "Edit7", {528, 36, 113, 21}, "", 5},
    {&TForm1::Label6, "Label6", {648, 40, 57, 13}, texts::kUnixTime},
    {&TForm1::Edit8, "Edit8", {704, 36, 121, 21}, "", 6, nullptr, {.readOnly = true}},
    {&TForm1::Button2, "Button2", {832, 32, 89, 25}, texts::kButton2, 7, &TForm1::Button2Click},
    {&TForm1::Memo1, "Memo1", {8, 64, 953, 457}, texts::kMemoLines, 8, nullptr, {.fontPixelHeight = 16}},
    {&TForm1::Button3, "Button3", {360, 542, 129, 25}, texts::kButton3, 9, &TForm1::Button3Click},
    {&TForm1::Label7, "Label7", {528, 16, 321, 13}, texts::kLabel7},
    {&TForm1::Button4, "Button4", {272, 542, 75, 25}, texts::kButton4, 10, &TForm1::Button4Click},
    {&TForm1::Button5, "Button5", {504, 543, 105, 25}, texts::kButton5, 11, &TForm1::Button5Click},
    {&TForm1::Button6, "Button6", {184, 542, 75, 25}, texts::kButton6, 12, &TForm1::Button6Click},
    {&TForm1::OpenDialog1, "OpenDialog1", {}, {}, -1, nullptr, {.initialDir = "c:\\"}},
    {&TForm1::SaveDialog1, "SaveDialog1", {}, {}, -1, nullptr, {.defaultExt = ".log"}},
    {&TForm1::ProgressBar1, "ProgressBar1", {8, 528, 977, 17}, {}, 13, nullptr, {.max = 100}},
    {&TForm1::Label8, "Label8", {8, 544, 33, 13}, texts::kLabel8},
    {&TForm1::Label9,
     "Label9",
     {967, 552, 18, 13},
     texts::kLabel9,
     -1,
     nullptr,
     {.autoSize = true, .alignment = TAlignment::RightJustify}},
};

// Creates the controls of kControls on a form and applies their settings.
class Builder {
public:
    explicit Builder(TForm1& form) : form_(form) {}

    void Create(const ControlDecl& decl) {
        std::visit([&](auto member) { form_.*member = Make(member, decl); }, decl.member);
    }

    // Tab order by the declared numbers; labels go beneath the controls that
    // they reach into.
    void Finish() {
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 1; i < tabStops_.size(); ++i)
            QWidget::setTabOrder(tabStops_[i - 1].second, tabStops_[i].second);
        for (TLabel* label : labels_) label->lower();
        form_.FitScrollRange();
    }

private:
    template <class Control>
    Control* MakeWidget(const ControlDecl& decl) {
        auto* control = new Control(form_.Canvas());
        control->setObjectName(QString::fromLatin1(decl.name));
        const Place& p = decl.place;
        control->setGeometry(form_.Scaled(p.left), form_.Scaled(p.top), form_.Scaled(p.width), form_.Scaled(p.height));
        if (decl.tabOrder >= 0 && control->focusPolicy() != Qt::NoFocus) tabStops_.emplace_back(decl.tabOrder, control);
        return control;
    }

    TLabel* Make(TLabel* TForm1::*, const ControlDecl& decl) {
        auto* label = MakeWidget<TLabel>(decl);
        label->SetAlignment(decl.settings.alignment);
        label->SetAutoSize(decl.settings.autoSize);
        label->SetCaption(decl.text);
        labels_.push_back(label);
        return label;
    }
    TEdit* Make(TEdit* TForm1::*, const ControlDecl& decl) {
        auto* edit = MakeWidget<TEdit>(decl);
        edit->SetReadOnly(decl.settings.readOnly);
        edit->SetText(decl.text);
        return edit;
    }
    TButton* Make(TButton* TForm1::*, const ControlDecl& decl) {
        auto* button = MakeWidget<TButton>(decl);
        button->SetCaption(decl.text);
        return button;
    }
    TMemo* Make(TMemo* TForm1::*, const ControlDecl& decl) {
        auto* memo = MakeWidget<TMemo>(decl);
        QFont font = toolkit::DesignFont(form_, QString::fromLatin1(kWindow.fontFamily), decl.settings.fontPixelHeight);
        font.setPixelSize(form_.Scaled(font.pixelSize()));
        memo->setFont(font);
        memo->Lines().SetText(decl.text, toolkit::TEditHistory::Fresh);
        return memo;
    }
    TProgressBar* Make(TProgressBar* TForm1::*, const ControlDecl& decl) {
        auto* bar = MakeWidget<TProgressBar>(decl);
        bar->SetMin(0);
        bar->SetMax(decl.settings.max);
        bar->SetPosition(0);
        return bar;
    }
    TTimer* Make(TTimer* TForm1::*, const ControlDecl& decl) {
        auto* timer = new TTimer(&form_);
        timer->setObjectName(QString::fromLatin1(decl.name));
        // The form's clock changes with the second it shows.
        timer->SetOnTheClock(true);
        return timer;
    }
    TOpenDialog* Make(TOpenDialog* TForm1::*, const ControlDecl& decl) {
        auto* dialog = new TOpenDialog(&form_);
        dialog->setObjectName(QString::fromLatin1(decl.name));
        dialog->SetInitialDir(decl.settings.initialDir);
        return dialog;
    }
    TSaveDialog* Make(TSaveDialog* TForm1::*, const ControlDecl& decl) {
        auto* dialog = new TSaveDialog(&form_);
        dialog->setObjectName(QString::fromLatin1(decl.name));
        dialog->SetDefaultExt(decl.settings.defaultExt);
        return dialog;
    }

    TForm1& form_;
    std::vector<std::pair<int, QWidget*>> tabStops_;
    std::vector<TLabel*> labels_;
};

// Attaches a handler to the click of a button or the tick of a timer; the
// timer starts counting here.
void Bind(TForm1& form, const ControlDecl& decl) {
    if (decl.handler == nullptr) return;
    auto call = [&form, handler = decl.handler](TObject* sender) { (form.*handler)(sender); };
    if (auto* button = std::get_if<TButton * TForm1::*>(&decl.member)) (form.**button)->OnClick = call;
    if (auto* timer = std::get_if<TTimer * TForm1::*>(&decl.member)) (form.**timer)->SetOnTimer(call);
}

}  // namespace

TForm1::TForm1(QWidget* owner) : TForm(owner) {
    SetCaption(kWindow.caption);
    SetWindowFont(QString::fromLatin1(kWindow.fontFamily), kWindow.fontPixelHeight);
    Builder builder(*this);
    for (const ControlDecl& decl : kControls) builder.Create(decl);
    builder.Finish();
    SetBounds(kWindow.outer.left, kWindow.outer.top, kWindow.outer.width, kWindow.outer.height);
    for (const ControlDecl& decl : kControls) Bind(*this, decl);
    Memo1->OnDropFile = [this](const std::string& name) { LoadFile(name); };
    Memo1->OnLongCommand = [this](bool running, double done) { ShowLongCommand(running, done); };
    Memo1->OnContextMenu = [this](QMenu& menu) { AddStampsMenu(menu); };
    Memo1->Lines().OnLoadProgress = [this] { ShowLoadProgress(); };
    Memo1->Lines().OnLoadDone = [this](const std::exception_ptr& error) { EndLoad(error); };
    Memo1->Lines().OnFilesChanged = [this](const std::vector<std::string>& names) { TellFilesChanged(names); };
    Memo1->Lines().OnLinesArrived = [this] { Label9->SetCaption(std::to_string(Memo1->Lines().Count())); };
    // The help text the list starts with is nothing the user would lose.
    Memo1->Lines().MarkUnchanged();
}

bool TForm1::CloseQuery() { return !saving_ && KeepChangesFirst(texts::CloseCaption()); }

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

}  // namespace

bool TForm1::SaveList() {
    if (!SaveDialog1->Execute()) return false;
    WaitForLoad();
    CheckListFile();
    if (!SaveOverLoadedFileAllowed(SaveDialog1->FileName())) return false;
    bool saved = false;
    try {
        saved = SaveAnswering(SaveDialog1->FileName());  // false: cancelled, the file as it was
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

void TForm1::Button1Click(TObject*) { Edit5->SetText(UnixTextToBeijingText(Edit6->Text())); }

void TForm1::Button2Click(TObject*) { Edit8->SetText(BeijingTextToUnixText(Edit7->Text())); }

namespace {

// The bar and the label take 32-bit values; the memo's capacity keeps a line
// count far below the limit; a larger pasted text is held at the limit.
std::int32_t ToInt32(std::size_t value) {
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

void TForm1::Button3Click(TObject*) {
    if (saving_) return;
    WaitForLoad();
    CheckListFile();
    toolkit::TMemoLines& lines = Memo1->Lines();
    {
        // Closed before the message, and before any error is shown.
        toolkit::TUpdateBracket bracket(lines);
        const Batch batch = BatchConverter();
        lines.ConvertAll(
            batch.convert, [this](std::size_t line) { ProgressBar1->SetPosition(ToInt32(line)); }, batch.measure);
    }
    ShowDone(texts::kConverted, texts::kConvertedCaption);
}

void TForm1::CheckListFile() {
    if (telling_ || saving_) return;
    const std::vector<std::string> names = Memo1->Lines().CheckFiles(true);
    if (!names.empty()) TellFilesChanged(names);
}

void TForm1::changeEvent(QEvent* event) {
    TForm::changeEvent(event);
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
    const QString text = texts::FileChangedQuestion().arg(toolkit::BytesToQString(names.front()));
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

void TForm1::ChooseStamps(StampRule rule, bool annotate) {
    stampRule_ = rule;
    stampAnnotate_ = annotate;
    lineRule_.reset();
}

void TForm1::AddStampsMenu(QMenu& menu) {
    QMenu* stamps = menu.addMenu(texts::StampsMenu());
    stamps->setObjectName(QStringLiteral("stamps"));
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
    connect(annotate, &QAction::toggled, this, [this](bool on) { ChooseStamps(stampRule_, on); });
}

void TForm1::WaitForLoad() {
    Memo1->Lines().WaitLoaded([this] { ProgressBar1->repaint(); });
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

// Takes Escape, anywhere in the program, while it is installed.
class EscapeWatch final : public QObject {
public:
    EscapeWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~EscapeWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;
    bool Pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            pressed_ = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool pressed_ = false;
};

}  // namespace

bool TForm1::SaveAnswering(const std::string& name) {
    const Shown before{ProgressBar1->Max(), ProgressBar1->Position(), {}};
    EscapeWatch escape;
    saving_ = true;
    const auto restore = [&] {
        saving_ = false;
        ProgressBar1->SetMax(before.max);
        ProgressBar1->SetPosition(before.position);
    };
    try {
        Memo1->Lines().SaveToFile(name, [&](double done) {
            ProgressBar1->SetMax(kLoadSteps);
            ProgressBar1->SetPosition(static_cast<std::int32_t>(done * kLoadSteps));
            QCoreApplication::processEvents();  // the window answers: scrolling, reading, the clock
            if (escape.Pressed()) throw SaveCancelled{};
        });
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
    if (!lines.Loading()) return;
    ProgressBar1->SetMax(kLoadSteps);
    ProgressBar1->SetPosition(static_cast<std::int32_t>(lines.LoadProgress() * kLoadSteps));
    Label9->SetCaption(std::to_string(lines.Count()));
}

void TForm1::RestoreBar() {
    indexing_ = false;
    ProgressBar1->SetMax(beforeLoad_.max);
    ProgressBar1->SetPosition(beforeLoad_.position);
}

void TForm1::EndLoad(const std::exception_ptr& error) {
    RestoreBar();
    if (error != nullptr) {
        Label9->SetCaption(beforeLoad_.caption);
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
    ShowDone(texts::kLoaded, texts::kDoneCaption);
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

void TForm1::Button6Click(TObject*) {
    if (saving_) return;
    const bool loading = Memo1->Lines().Loading();
    indexing_ = false;
    Memo1->Lines().Clear();
    if (!loading) return;
    // The load was cancelled: the bar and Label9 show what they showed before it.
    RestoreBar();
    Label9->SetCaption(beforeLoad_.caption);
}

}  // namespace tavrolin::ui
