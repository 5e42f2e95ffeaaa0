#pragma once
// What the main window's page switching needs of the hub: the row caches,
// the counters behind the side menu's badges, the pictures of the lists and
// which list of a page the hub reads as the active one. TDMMain implements
// it; tests may fake it.

#include "QOR.Hub.View.h"

class THubPictures;
class TProperties;
class TVehicleCounterMenu;

class THubNavigation {
public:
    virtual ~THubNavigation() = default;

    virtual const TProperties& CurrentProperties() const = 0;
    // The lists' row caches (see TDMMain::ClearCaches).
    virtual void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) = 0;
    // The counters of unseen results per class; nullptr once released.
    virtual TVehicleCounterMenu* VehicleCounterMenu() const = 0;
    // Nullptr once the hub was released.
    virtual THubPictures* Pictures() const = 0;
    virtual bool IsDarkMode() const = 0;
    // The list the hub reads as the shown one of APage (the vehicles, the
    // parking place or the search masks); nullptr while none is shown.
    virtual void SetActiveList(THubPage APage, THubList* AList) = 0;
};
