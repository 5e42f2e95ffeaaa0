#include "QOR.GUI.WindowFront.h"

#include <QEvent>
#include <QWidget>

Qt::WindowStates BroughtToFrontState(Qt::WindowStates ANow, Qt::WindowStates ABeforeMinimised)
{
    if (!ANow.testFlag(Qt::WindowMinimized))
        return ANow;
    const Qt::WindowStates kept = ANow & ~Qt::WindowMinimized;
    return kept != Qt::WindowNoState ? kept : ABeforeMinimised & ~Qt::WindowMinimized;
}

TWindowFront::TWindowFront(QWidget& AWindow) : QObject(&AWindow), FWindow(AWindow)
{
    FBeforeMinimised = AWindow.windowState() & ~Qt::WindowMinimized;
    AWindow.installEventFilter(this);
}

bool TWindowFront::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == &FWindow && AEvent->type() == QEvent::WindowStateChange
        && !FWindow.windowState().testFlag(Qt::WindowMinimized))
        FBeforeMinimised = FWindow.windowState();
    return QObject::eventFilter(AObject, AEvent);
}

void TWindowFront::BringToFront()
{
    const Qt::WindowStates state = BroughtToFrontState(FWindow.windowState(), FBeforeMinimised);
    if (state != FWindow.windowState())
        FWindow.setWindowState(state);
    FWindow.show();
    FWindow.raise();
    FWindow.activateWindow();
}
