// The real message boxes and file dialogs behind the prompter seam, with the
// program's own button texts and the file dialog's settings.

#include "tavrolin/widgets/prompts.h"

#include <QAbstractButton>
#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QSpacerItem>

#include "tavrolin/text/byte_text.h"

namespace tavrolin::toolkit {
namespace {

// The main form owns every box and dialog so that they open over it; before
// there is one, they have no owner.
QPointer<QWidget> promptOwner;

QWidget* OwnerWindow() { return promptOwner.data(); }

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// Whether the flags ask save / don't save / cancel rather than only OK.
bool AsksYesNoCancel(unsigned flags) { return (flags & 0x0F) == MB_YESNOCANCEL; }
bool AsksYesNo(unsigned flags) { return (flags & 0x0F) == MB_YESNO; }

std::optional<std::string> RunFileDialog(QFileDialog::AcceptMode mode, const FileDialogRequest& request) {
    QFileDialog dialog(OwnerWindow());
    detail::ConfigureFileDialog(dialog, mode == QFileDialog::AcceptSave, request);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QStringToBytes(dialog.selectedFiles().constFirst());
}

// Icons and type names from a file's name and kind alone. Qt's own provider
// asks the MIME database, which reads a file's first bytes when its name says
// nothing; in /proc or on a FIFO that read can block for ever, and the dialog
// with it.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir()) return QFileIconProvider::icon(QAbstractFileIconProvider::Folder);
        return QFileIconProvider::icon(QAbstractFileIconProvider::File);
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QFileDialog::tr("Folder");
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QFileDialog::tr("File")
                                : suffix.toUpper() + QLatin1Char(' ') + QFileDialog::tr("File");
    }
};

// A box's text as it is shown: a very long message keeps its start and its
// end (where the reason is) around an ellipsis, and a run of characters with
// nowhere to wrap gets places to wrap, so that the box fits the screen. The
// whole text stays reachable in the box's details.
QString ShownText(const QString& text) {
    constexpr qsizetype kKeepStart = 300, kKeepEnd = 200, kLongestRun = 60;
    QString shown = text.size() > kKeepStart + kKeepEnd + 100
                        ? text.left(kKeepStart) + QStringLiteral(" … ") + text.right(kKeepEnd)
                        : text;
    QString wrapped;
    qsizetype run = 0;
    for (const QChar c : shown) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kLongestRun && !c.isLowSurrogate()) {
            wrapped += QChar(0x200B);  // a zero-width space: a place to wrap
            run = 1;
        }
        wrapped += c;
    }
    return wrapped;
}

class QtPrompter final : public Prompter {
public:
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags,
                   const TAnswerTexts& answers) override {
        // The box runs its own event loop: timers keep firing while it is open,
        // and application modality keeps every other window from taking input.
        const auto box = detail::MakeMessageBox(text, caption, flags, OwnerWindow(), answers);
        QPointer<QWidget> previous = QApplication::activeWindow();
        box->exec();
        if (previous) previous->activateWindow();
        if (!AsksYesNoCancel(flags) && !AsksYesNo(flags)) return IDOK;
        switch (box->standardButton(box->clickedButton())) {
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDCANCEL;  // Cancel, Escape or the window's close button
        }
    }
    std::optional<std::string> OpenFileName(const FileDialogRequest& request) override {
        return RunFileDialog(QFileDialog::AcceptOpen, request);
    }
    std::optional<std::string> SaveFileName(const FileDialogRequest& request) override {
        return RunFileDialog(QFileDialog::AcceptSave, request);
    }
};

QtPrompter qtPrompter;
Prompter* current = &qtPrompter;

}  // namespace

std::unique_ptr<QMessageBox> detail::MakeMessageBox(std::string_view text, std::string_view caption, unsigned flags,
                                                    QWidget* owner, const TAnswerTexts& answers) {
    const QString fullText = BytesToQString(text);
    const QString title = BytesToQString(caption);
    const QString shown = ShownText(fullText);
    const bool twoAnswers = AsksYesNo(flags);
    const bool question = AsksYesNoCancel(flags) || twoAnswers;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    if (question)
        buttons = twoAnswers ? QMessageBox::Yes | QMessageBox::No
                             : QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    auto box = std::make_unique<QMessageBox>(IconOf(flags), title, shown, buttons, owner);
    if (question) {
        const auto word = [&](QMessageBox::StandardButton button, const std::string& text) {
            if (!text.empty()) box->button(button)->setText(BytesToQString(text));
        };
        word(QMessageBox::Yes, answers.yes);
        word(QMessageBox::No, answers.no);
        if (!twoAnswers) word(QMessageBox::Cancel, answers.cancel);
        box->setDefaultButton(QMessageBox::Yes);
        box->setEscapeButton(twoAnswers ? QMessageBox::No : QMessageBox::Cancel);
    }
    box->setWindowModality(Qt::ApplicationModal);
    box->setTextFormat(Qt::PlainText);
    if (shown != fullText) box->setDetailedText(fullText);
    // Wide enough for the caption in the title bar, with room for the frame's
    // icon and buttons; never wider than the screen.
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen != nullptr ? screen->availableGeometry().width() : 1024;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title) + 6 * box->fontMetrics().height() + 40;
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        grid->addItem(new QSpacerItem(std::min(titleWidth, screenWidth * 9 / 10), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Expanding),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    return box;
}

void detail::ConfigureFileDialog(QFileDialog& dialog, bool save, const FileDialogRequest& request) {
    dialog.setWindowModality(Qt::ApplicationModal);
    // One provider for every dialog: it holds nothing, and outlives the
    // dialog's model and its gatherer thread, which may still ask it.
    static NameOnlyIconProvider icons;
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Any name is accepted, an existing file or not; opening it is the caller's.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog, so that it behaves the same on every desktop; no filter
    // and no title of ours. Qt strips a leading period of the default suffix.
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setSizeGripEnabled(true);
    const QString initialDir = BytesToQString(request.InitialDir);
    if (!initialDir.isEmpty() && QDir(initialDir).exists()) dialog.setDirectory(initialDir);
    if (!request.DefaultExt.empty()) dialog.setDefaultSuffix(BytesToQString(request.DefaultExt));
    // A full name also opens its folder.
    if (!request.FileName.empty()) dialog.selectFile(BytesToQString(request.FileName));
}

Prompter& CurrentPrompter() { return *current; }

void SetPrompter(Prompter* prompter) { current = prompter != nullptr ? prompter : &qtPrompter; }

void SetPromptOwner(QWidget* owner) { promptOwner = owner; }

}  // namespace tavrolin::toolkit
