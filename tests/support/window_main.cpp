// One application object for every window test, on the offscreen platform
// unless the environment names another.

#include <QLocale>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tavrolin/widgets/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tavrolin::toolkit::TApplication application(argc, argv, "Unixtime");
    // The program's own texts in English whatever the machine's locale; a
    // test of another language sets it itself.
    application.SetLanguage(QLocale(QLocale::English, QLocale::UnitedStates));
    return RUN_ALL_TESTS();
}
