#pragma once
// What the main window's browser areas need of the hub. TDMMain implements
// it; tests may fake it.

#include "QOR.Hub.View.h"

class TDataEntry;
class TProperties;
class TQORBGWorker;
struct TWaitForCall;

class THubBrowser {
public:
    virtual ~THubBrowser() = default;

    virtual const TProperties& CurrentProperties() const = 0;
    virtual bool IsDarkMode() const = 0;
    // The detail pages render on its worker thread.
    virtual TQORBGWorker* BackgroundWorker() const = 0;
    // The address of an offer's listing (see THubServices::GetURL).
    virtual QString GetURL(const TDataEntry& AEntry, const QString& AURL, bool AExtern) const = 0;
    // Whether the window shows its own browser panels (asked anew each time).
    virtual bool OwnBrowser() = 0;
    // The last address of the page's browser area; nullptr for a page the
    // hub keeps none for.
    virtual QString* LastURL(THubPage APage) = 0;

    virtual void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) = 0;
    // The offer whose number the listing page is to deliver.
    virtual TWaitForCall& WaitingCall() = 0;
    virtual void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADuration,
                           double AFontSize) = 0;
};
