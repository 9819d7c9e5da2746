// Test main: offscreen Qt unless a platform is set (X tests take the X
// server when there is one), an isolated HOME.
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QUILLON_TEST_UI
#include <QApplication>

#include "controls/FocusLanding.h"
#include "controls/FocusMark.h"
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

void InitTestEnvironment();
void DoneTestEnvironment();

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) {
        const char* display = std::getenv("DISPLAY");
        const bool x = std::getenv("QUILLON_TEST_X") && display && *display;
        setenv("QT_QPA_PLATFORM", x ? "xcb" : "offscreen", 1);
    }
    // No session bus or accessibility bridge in tests.
    setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "0", 1);
    setenv("NO_AT_BRIDGE", "1", 1);
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        TestApplication app(argc, argv);
#ifdef QUILLON_TEST_UI
        // The windows with the focus marks the program shows.
        InstallFocusMarkStyle();
#endif
        InitTestEnvironment();
#ifdef QUILLON_TEST_UI
        // Where the focus lands, as in the program.
        InstallFocusLanding();
#endif
        result = RUN_ALL_TESTS();
        DoneTestEnvironment();
    }
    return result;
}
