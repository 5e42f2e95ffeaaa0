#pragma once
// What the main window's browser areas need of the hub besides its context
// and the offers' commands (the seller's call from a listing page).
// TDMMain implements it; tests may fake it.

#include "QOR.Hub.View.h"

class TDataEntry;

class THubBrowser {
public:
    virtual ~THubBrowser() = default;

    // The address of an offer's listing (see THubServices::GetURL).
    virtual QString GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const = 0;
    // Whether the window shows its own browser panels (asked anew each time).
    virtual bool OwnBrowser() = 0;
    // The last address of the page's browser area; nullptr for a page the
    // hub keeps none for.
    virtual QString* LastURL(THubPage APage) = 0;
};
