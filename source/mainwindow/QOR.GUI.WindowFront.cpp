/*
 * Remembers, through an event filter on the window, its last state that was not minimised, and
 * restores from it when the window is brought forward. A free function works out the target state
 * from the current and the remembered one; the class supplies both and applies the result before
 * it shows, raises and activates the window.
 */
#include "QOR.GUI.WindowFront.h"

#include <QEvent>
#include <QWidget>

Qt::WindowStates BroughtToFrontState(Qt::WindowStates ANow, Qt::WindowStates ABeforeMinimised)
{
    if (!ANow.testFlag(Qt::WindowMinimized))
        return ANow;
    // Maximised or full screen, beside the minimised flag or before it.
    constexpr Qt::WindowStates Shape = Qt::WindowMaximized | Qt::WindowFullScreen;
    const Qt::WindowStates kept = ANow & Shape;
    // Minimised now and maximised before gives maximised; minimised beside maximised keeps its own
    // flag and ignores ABeforeMinimised.
    return (ANow & ~(Qt::WindowMinimized | Shape)) | (kept ? kept : ABeforeMinimised & Shape);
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
