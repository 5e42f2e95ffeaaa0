// Window tests run with a widget application in a fixed look: the Fusion
// style, one font and no animations, so that pictures and timings do not
// depend on the desktop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "IdleThread.h"

int main(int argc, char** argv)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    [[maybe_unused]] const qortest::TIdleThread idle;
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
