#pragma once
// The application object: one per process. It runs the event loop around the
// main form, and is the one place where escaped errors are shown.

#include <QApplication>
#include <QPointer>
#include <QTranslator>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tavrolin/errors.h"
#include "tavrolin/widgets/events.h"
#include "tavrolin/widgets/forms.h"
#include "tavrolin/widgets/prompts.h"

namespace tavrolin::toolkit {

class TApplication : public QApplication {
public:
    // `title` is the caption of every error box; it does not change later.
    TApplication(int& argc, char** argv, std::string title);
    ~TApplication() override;

    const std::string& Title() const { return title_; }
    // The program's own texts and Qt's in `locale`'s language from now on
    // (the user's locale at start); for windows made afterwards.
    void SetLanguage(const QLocale& locale);
    // Start-up work registered by other modules: there is none.
    void Initialize() {}
    // Builds a form owned by the application; the first becomes the main form.
    // When construction fails, `reference` is null and the error travels on.
    template <class Form>
    void CreateForm(Form*& reference);
    // Shows the main form and runs the event loop until Terminate.
    void Run();
    // Asks the event loop to end with exit value 0. Closing the main form
    // calls it.
    void Terminate();
    TForm* MainForm() const { return mainForm_; }

    // The error display: the message with the period rule, the title as
    // caption, an OK button and the stop icon.
    void ShowException(const Exception& error);
    // A box modal for the whole program (through the prompter in force);
    // `answers` words the buttons of a MB_YESNOCANCEL box.
    int MessageBox(std::string_view text, std::string_view caption, unsigned flags, const TAnswerTexts& answers = {});

    // Shows the error being handled (call it inside a catch block): errors
    // of the family as they are, running out of memory as EOutOfMemory,
    // anything else as an Exception with the text it has, or none.
    void ShowCurrentException();

    // The last resort for errors that escape an event: they are shown and the
    // loop goes on. Handlers run through CallHandler, which shows their errors
    // before they reach Qt's frames.
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    void Adopt(TForm* form);

    std::string title_;
    std::vector<std::unique_ptr<QTranslator>> translations_;
    QPointer<TForm> mainForm_;
    std::vector<QPointer<TForm>> forms_;
};

namespace detail {
// Installs Qt's own texts (dialog buttons, the file dialog) in `locale`'s
// language, from Debian's Qt translations, so that they match the window's
// Chinese captions. nullptr when there are none for that language.
std::unique_ptr<QTranslator> InstallQtTranslations(const QLocale& locale);
// Installs the program's own texts in `locale`'s language: every catalog
// embedded under :/i18n (tavrolin_LAYER_LANGUAGE.qm), and for any Chinese
// locale the zh_CN one. Each is removed again when its translator goes.
std::vector<std::unique_ptr<QTranslator>> InstallOwnTranslations(const QLocale& locale);
// Both of the above.
std::vector<std::unique_ptr<QTranslator>> InstallTranslations(const QLocale& locale);
}  // namespace detail

// The one application object, while it exists.
extern TApplication* Application;

// Runs an event handler and shows an error escaping it right here, so that no
// exception unwinds through Qt's own frames (Qt is built without exception
// support: its clean-up would be skipped and memory leaked).
void CallHandler(const TNotifyEvent& handler, TObject* sender);

template <class Form>
void TApplication::CreateForm(Form*& reference) {
    reference = nullptr;
    auto* form = new Form();
    reference = form;
    Adopt(form);
}

}  // namespace tavrolin::toolkit
