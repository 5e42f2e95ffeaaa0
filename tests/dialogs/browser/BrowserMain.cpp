// The web engine is prepared before the application object exists; the
// rest is the window tests' fixed look.

#include "FixedLook.h"
#include "QOR.OSX.GUI.WebBrowser.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TWebBrowser::PrepareWebEngine();
    qortest::ChooseFixedStyle();
    QApplication app(argc, argv);
    qortest::ApplyFixedLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
