// Tavrolin: Unix time stamps to Beijing time (UTC+8) and back.

#include <QIcon>

#include "tavrolin/app/shell.h"
#include "tavrolin/settings.h"
#include "tavrolin/ui/unit1.h"

int main(int argc, char** argv) {
    using namespace tavrolin;
    app::SetFloatingPointEnvironment();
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
