#pragma once
// The enabled states of the main window's commands. They follow the pages'
// signals (a list, a selection or a table changed) and the parked offers'
// last check, not a timer: the changes of one event bring one update once
// that event is done.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

class TParkingPage;
class TWindowPage;

class TMainActionStates : public QObject {
public:
    struct TParts {
        // The pages, updated in this order.
        std::vector<TWindowPage*> Pages;
        // Its refresh waits a minute after a check of the parked offers.
        TParkingPage* Parking = nullptr;
        // A page's pop-up opens: the browser goes blank first.
        std::function<void()> BeforePopup;
    };

    TMainActionStates(TParts AParts, QObject* AParent);

    // Something the states depend on changed: they follow once the current
    // event is done.
    void Changed();
    void Update();
    // Set while a double click calls without the listing page.
    bool DisableAutoCallForOpenHP() const;

    void StopRefreshTimer() { tmrRefreshState.stop(); }
    // The window closes: no update is planned from now on.
    void Finish();
    // The window (the parent) goes: the pages' last changes reach neither
    // it nor these states.
    void Detach();

private:
    TParts FParts;
    // Enables the parked-offer refresh when its minute after a check is over.
    QTimer tmrRefreshState;
    bool FQueued = false;
    bool FFinished = false;
    std::vector<QPointer<QObject>> FSources;
};
