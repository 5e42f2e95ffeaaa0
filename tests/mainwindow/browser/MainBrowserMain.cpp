// The web engine is prepared before the application object exists; the
// rest is the window tests' fixed look.

#include "QOR.OSX.GUI.WebBrowser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char** argv)
{
    TWebBrowser::PrepareWebEngine();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
