// Tavrolin: Unix time stamps to Beijing time (UTC+8) and back.

#include <QIcon>
#include <QTimer>

#include <csignal>

#include "tavrolin/app/shell.h"
#include "tavrolin/settings.h"
#include "tavrolin/ui/unit1.h"

int main(int argc, char** argv) {
    using namespace tavrolin;
    app::SetFloatingPointEnvironment();
    // A FIFO whose reader goes away while the list is saved to it is a failed
    // write with a message, not the end of the window.
    std::signal(SIGPIPE, SIG_IGN);
    LoadRegionalSettings();
    app::CommandLine commandLine(argc, argv);
    toolkit::TApplication application(commandLine.QtArgc(), commandLine.QtArgv(),
                                      app::ApplicationTitle(app::ExecutablePath(argc > 0 ? argv[0] : "")));
    application.setWindowIcon(QIcon(QStringLiteral(":/tavrolin.svg")));
    application.setDesktopFileName(QStringLiteral("tavrolin"));
    return app::RunEntry(application, [&] {
        application.Initialize();
        application.CreateForm(ui::Form1);
        // Files an earlier run left half written are put back, and told, over the window.
        QTimer::singleShot(0, ui::Form1, [] { ui::Form1->TellRecoveredWrites(); });
        // "Open with": the file loads once the window shows, so that its box
        // (or the error's) comes over the window.
        if (const auto file = commandLine.FileToOpen())
            QTimer::singleShot(0, ui::Form1, [file = *file] { ui::Form1->LoadFile(file); });
        application.Run();
    });
}
