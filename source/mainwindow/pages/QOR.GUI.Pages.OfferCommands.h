#pragma once
// The commands every offer page shares: the tool windows of the selected
// offer, parking a copy, the seller's number and the row buttons' delay.
// The window's commands answer them; a page with offers holds them.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"

#include <functional>

class TDataEntry;
class TQORDataEntry;
class TQORDataList;

class TOfferCommands {
public:
    virtual ~TOfferCommands() = default;

    // The tool windows of AList's selected offer.
    virtual void ShowPosition(TQORDataList* AList) = 0;
    virtual void ShowRoute(TQORDataList* AList) = 0;
    virtual void ShowRail(TQORDataList* AList) = 0;
    virtual void ShowDAT(TQORDataList* AList) = 0;
    virtual void SendConfirmation(TQORDataList* AList) = 0;
    virtual void Print(TQORDataList* AList) = 0;
    // Parks a copy of AOffer in the parking list of AType; a refused store
    // is reported and parks nothing.
    virtual void ParkOffer(TDataEntry& AOffer, TSearchEntryType AType) = 0;
    // The seller's call for an offer without a number, by its marketplace;
    // APage's browser shows a listing whose page delivers it.
    virtual void ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage) = 0;
    // Runs AJob after the row buttons' delay, only while ARow is still in AList.
    virtual void LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow,
                            std::function<void(TQORDataList&)> AJob) = 0;
    // Says so when a window is not part of this program yet (AShown false).
    virtual void NotAvailable(bool AShown) = 0;
};
