#pragma once
// Bringing the main window to the front (a second start, a click on a
// notification) as the dealer left it: a minimised window comes back in the
// state it had before, a maximised or full-screen one stays so.

#include <QObject>

class QWidget;

// The state a window in ANow takes when brought to the front; ABeforeMinimised
// is its last state that was not minimised (some window managers report a
// minimised window as minimised only).
Qt::WindowStates BroughtToFrontState(Qt::WindowStates ANow, Qt::WindowStates ABeforeMinimised);

class TWindowFront : public QObject {
public:
    explicit TWindowFront(QWidget& AWindow);

    // Restored as above, shown, raised and active.
    void BringToFront();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QWidget& FWindow;
    Qt::WindowStates FBeforeMinimised = Qt::WindowNoState;
};
