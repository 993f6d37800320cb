// One QApplication for every test, on the offscreen platform unless told otherwise, with
// the per-user folders in a fresh temporary folder so a test can see whether anything was
// written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "test_support.h"

namespace snapview::test {
QString g_homeDir;
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    snapview::test::g_homeDir = home.path();
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
