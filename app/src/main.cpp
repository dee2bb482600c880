// Tavrolin: Unix time stamps to Beijing time (UTC+8) and back.

#include <QIcon>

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
    toolkit::TApplication application(argc, argv,
                                      app::ApplicationTitle(app::ExecutablePath(argc > 0 ? argv[0] : "")));
    application.setWindowIcon(QIcon(QStringLiteral(":/tavrolin.svg")));
    application.setDesktopFileName(QStringLiteral("tavrolin"));
    return app::RunEntry(application, [&] {
        application.Initialize();
        application.CreateForm(ui::Form1);
        application.Run();
    });
}
