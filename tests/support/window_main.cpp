// One application object for every window test, on the offscreen platform
// unless the environment names another.

#include <gtest/gtest.h>

#include <cstdlib>

#include "tavrolin/toolkit/application.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tavrolin::toolkit::TApplication application(argc, argv, "Unixtime");
    return RUN_ALL_TESTS();
}
