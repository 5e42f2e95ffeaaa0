#pragma once
// The fixed look of every window test: the Fusion style under the
// program's own, one font and no animations, so that pictures and timings
// do not depend on the desktop.

#include "QOR.GUI.LookStyle.h"

#include <QApplication>
#include <QFont>

namespace qortest {

// Before the application object exists.
inline void ChooseFixedStyle()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// Once the application object exists.
inline void ApplyFixedLook()
{
    TLookStyle::Install();
    QApplication::setEffectEnabled(Qt::UI_General, false);
    QApplication::setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
}

}  // namespace qortest
