#pragma once
// What the offer pages need of the window for their offers: the tool
// windows of the selected offer, parking a copy, the seller's number, the
// row buttons' delay and the window's texts and dialogs. The window answers
// it; each offer page reaches it through its TOfferActions.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"
#include "QOR.OSX.GUI.Forms.Main.ParkActions.h"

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
    // Parks a copy of AOffer in the parking list of AType and fetches its
    // picture; false when the store was refused, which is reported and
    // parks nothing.
    virtual bool ParkOffer(TDataEntry& AOffer, TSearchEntryType AType) = 0;
    // The parking list of AType.
    virtual TQORDataList* ParkingList(TSearchEntryType AType) const = 0;
    // The parking place's rows changed.
    virtual void ParkingChanged() = 0;
    // Parking, storing and their dialogs over the window.
    virtual TParkActions Actions() = 0;
    // The seller's call for an offer without a number, by its marketplace;
    // APage's browser shows a listing whose page delivers it.
    virtual void ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage) = 0;
    // False while a double click calls without opening the listing.
    virtual bool CallOpensListing() const = 0;
    // Runs AJob after the row buttons' delay, only while ARow is still in AList.
    virtual void LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow,
                            std::function<void(TQORDataList&)> AJob) = 0;
    // Says so when a window is not part of this program yet (AShown false).
    virtual void NotAvailable(bool AShown) = 0;
    // The translation's message ACode, AFallback without one.
    virtual QString Text(int ACode, const QString& AFallback) const = 0;
};
