// The program's own application object and start steps, so that the tests
// see what the program sees: the web engine prepared before the object,
// Qt's German texts and the log file after it.

#include "CodeSiteLogging.h"
#include "QOR.App.Start.h"
#include "QOR.OSX.GUI.WebBrowser.h"

#include <gtest/gtest.h>

#include <QFont>

int main(int argc, char** argv)
{
    TWebBrowser::PrepareWebEngine();
    QApplication::setStyle(QStringLiteral("Fusion"));
    TQORApplication app(argc, argv);
    SetProgramNames();
    LoadGermanTexts(app);  // before the first web view, as in the program
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
