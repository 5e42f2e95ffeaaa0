// The program's own application object and start steps, so that the tests
// see what the program sees: the web engine prepared before the object,
// Qt's German texts and the log file after it.

#include "CodeSiteLogging.h"
#include "FixedLook.h"
#include "QOR.App.Start.h"
#include "QOR.OSX.GUI.WebBrowser.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TWebBrowser::PrepareWebEngine();
    qortest::ChooseFixedStyle();
    TQORApplication app(argc, argv);
    SetProgramNames();
    LoadGermanTexts(app);  // before the first web view, as in the program
    qortest::ApplyFixedLook();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
