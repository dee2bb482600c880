// The application object: the translations it installs for the user's
// language, the event loop around the main form, and the display of errors.

#include "tavrolin/widgets/application.h"

#include <QDir>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QWidget>

#include <new>

#include "tavrolin/settings.h"
#include "tavrolin/widgets/prompts.h"

namespace tavrolin::toolkit {

// Keeps the one application object and turns exceptions into message boxes. The constructor
// installs the translators and sets the global pointer, Adopt takes in the forms, and Run shows
// the main one and stays in Qt's loop until Terminate. An exception thrown while an event is
// handled is caught in notify, or nearer its source in CallHandler, and ends in
// ShowCurrentException, so it does not unwind through Qt's loop. The boxes go to the prompter in
// force, whose owner window is the first form adopted.
TApplication* Application = nullptr;

// Qt keeps the reference to argc and uses argv later, so both must outlive this object.
TApplication::TApplication(int& argc, char** argv, std::string title)
    : QApplication(argc, argv), title_(std::move(title)), translations_(detail::InstallTranslations(QLocale())) {
    // Only Terminate ends the loop: a closed message box is no reason to stop.
    setQuitOnLastWindowClosed(false);
    // From here on CallHandler shows errors instead of passing them to its caller.
    Application = this;
}

// The caller owns the result and must keep it, because a QTranslator leaves the application when
// it is destroyed. Null means Qt has no texts for this locale.
std::unique_ptr<QTranslator> detail::InstallQtTranslations(const QLocale& locale) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

std::vector<std::unique_ptr<QTranslator>> detail::InstallOwnTranslations(const QLocale& locale) {
    std::vector<std::unique_ptr<QTranslator>> installed;
    const QString folder = QStringLiteral(":/i18n");
    QStringList catalogs;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("tavrolin_*.qm")}, QDir::Files)) {
        // Keeps the first two parts of the name: tavrolin_toolkit_zh_CN.qm gives tavrolin_toolkit,
        // which several language files share and which is listed once.
        const QString catalog = file.section(QLatin1Char('_'), 0, 1);
        if (!catalogs.contains(catalog)) catalogs.append(catalog);
    }
    for (const QString& catalog : catalogs) {
        auto translator = std::make_unique<QTranslator>();
        // Chinese of any region reads the zh_CN texts rather than English.
        const bool found = translator->load(locale, catalog, QStringLiteral("_"), folder) ||
                           (locale.language() == QLocale::Chinese &&
                            translator->load(catalog + QStringLiteral("_zh_CN"), folder));
        // The catalog's texts then stay as they are in the source.
        if (!found) continue;
        QCoreApplication::installTranslator(translator.get());
        installed.push_back(std::move(translator));
    }
    return installed;
}

std::vector<std::unique_ptr<QTranslator>> detail::InstallTranslations(const QLocale& locale) {
    std::vector<std::unique_ptr<QTranslator>> installed = InstallOwnTranslations(locale);
    // Qt asks the translator installed last first, so qtbase is looked up ahead of the program's
    // own catalogs.
    if (auto qt = InstallQtTranslations(locale)) installed.push_back(std::move(qt));
    return installed;
}

void TApplication::SetLanguage(const QLocale& locale) {
    // Destroying the old translators uninstalls them, so the two languages are not in force
    // together.
    translations_.clear();
    translations_ = detail::InstallTranslations(locale);
}

TApplication::~TApplication() {
    // Widgets must go while QApplication still exists, hence here in the body. A form already
    // destroyed reads as null, and deleting null does nothing.
    for (const QPointer<TForm>& form : forms_) delete form.data();
    if (Application == this) Application = nullptr;
}

void TApplication::Adopt(TForm* form) {
    forms_.emplace_back(form);
    // Later forms are only kept for deletion; the first stays the main form.
    if (mainForm_ != nullptr) return;
    mainForm_ = form;
    SetPromptOwner(form);
}

void TApplication::Run() {
    if (mainForm_ != nullptr) mainForm_->show();
    exec();
}

// The loop ends once control returns to it, so the calling handler still runs to its end.
void TApplication::Terminate() { QCoreApplication::exit(0); }

void TApplication::ShowException(const Exception& error) {
    // A button held down by the mouse would stay pressed under the box.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    std::string text = ErrorDisplayText(error.Message());
    if (!error.Hint().empty()) text += "\n\n" + error.Hint();
    MessageBox(text, title_, MB_OK | MB_ICONERROR);
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, unsigned flags,
                             const TAnswerTexts& answers) {
    return CurrentPrompter().MessageBox(text, caption, flags, answers);
}

void TApplication::ShowCurrentException() {
    try {
        // Works only inside a catch block; with no exception in flight, a bare throw ends the
        // program.
        throw;
    } catch (const Exception& error) {
        // Tried first so that the hint reaches the box. bad_alloc likewise stands before its base
        // std::exception, which would otherwise take it.
        ShowException(error);
    } catch (const std::bad_alloc&) {
        ShowException(EOutOfMemory(std::string(messages::kOutOfMemory)));
    } catch (const std::exception& error) {
        ShowException(Exception(error.what()));
    } catch (...) {
        ShowException(Exception());
    }
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    // After an error the event counts as handled.
    return true;
}

void CallHandler(const TNotifyEvent& handler, TObject* sender) {
    if (!handler) return;
    if (Application == nullptr) return handler(sender);
    try {
        handler(sender);
    } catch (...) {
        Application->ShowCurrentException();
    }
}

bool TApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange) {
        try {
            LoadRegionalSettings();
        } catch (...) {
            ShowCurrentException();  // before it could unwind through Qt's frames
        }
    }
    return QApplication::event(event);
}

}  // namespace tavrolin::toolkit
