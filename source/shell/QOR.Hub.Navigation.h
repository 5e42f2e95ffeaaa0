#pragma once
// What the main window's page switching needs of the hub besides its
// context: the counters behind the side menu's badges and which list of a
// page the hub reads as the active one. TDMMain implements it; tests may
// fake it.

#include "QOR.Hub.View.h"

class TVehicleCounterMenu;

class THubNavigation {
public:
    virtual ~THubNavigation() = default;

    // The counters of unseen results per class; nullptr once released.
    virtual TVehicleCounterMenu* VehicleCounterMenu() const = 0;
    // The list the hub reads as the shown one of APage (the vehicles, the
    // parking place or the search masks); nullptr while none is shown.
    virtual void SetActiveList(THubPage APage, THubList* AList) = 0;
};
