// What the window does for every offer page: parking a copy, the
// seller's number and the tool windows of an offer.

#include "QOR.OSX.GUI.Forms.Main.PageServices.h"

#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_fmx.h"


namespace {

// Answers the offer pages' commands that reach beyond a page. Parking resolves the class's list,
// leaves storing and copying to TParkActions, then asks for the picture and refreshes the count. A
// call either starts a number reload or opens the listing in the browser, depending on the
// marketplace. The tool window methods work on the list's selected offer, do nothing without one,
// and hand the answer of FSideWindows to NotAvailable, which tells the user when it is false.
constexpr TMarketPlaces mpMobile = 1, mpAutoScout = 2, mpWebMobil24 = 4, mpKleinanzeigen = 12;

}  // namespace

bool TMainPageServices::ParkOffer(TDataEntry& AOffer, TSearchEntryType AType)
{
    TQORDataList* target = ParkingList(AType);
    // A class without a parking list gives false without a message, while a refused offer has
    // already been reported inside Actions().ParkOffer.
    TQORDataEntry* parked = target ? Actions().ParkOffer(AOffer, AType, *target) : nullptr;
    if (!parked)
        return false;
    FetchParkedPicture(*parked, AType);
    ParkingChanged();
    return true;
}

void TMainPageServices::FetchParkedPicture(const TQORDataEntry& AParked, TSearchEntryType AType)
{
    if (!AParked.fCarsData)
        return;
    const QString& url = AParked.fCarsData->PicURL;
    // Both tests must pass: an address of 10 characters or fewer is skipped even when it contains
    // http, and the match is case-sensitive.
    if (url.size() > 10 && url.contains(QLatin1String("http")))
        if (THubList* parking = FMain.HubView().ParkingList(AType))
            parking->RequestPicture(AParked.fCarsData->IntID, url);
}

void TMainPageServices::ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage)
{
    // ARow must carry an offer here, the pointer is not checked.
    TDataEntry& offer = *ARow.fCarsData;
    const TSearchEntryType type = AList.DataType();
    const bool openHP = CallOpensListing();
    switch (offer.fMarketplace) {
    case mpMobile:
    case mpAutoScout:
        // The job copies the offer, reads the page in a task of its own and
        // hands the number to the hub, which calls.
        StartNumberReload(offer, TNumberReloadRequest{offer.fMarketplace == mpMobile ? rkMobile : rkAutoScout,
                                                      false, openHP, {}});
        break;
    case mpWebMobil24:
        // The stock search's results read this marketplace's page too.
        if (APage == hpParallelSearch)
            StartNumberReload(offer, TNumberReloadRequest{rkWebMobil24, false, openHP, {}});
        break;
    case mpKleinanzeigen:
        // The listing page in the browser delivers the number.
        if (type == sePKW || type == seCamper || type == seBike) {
            FHub.WaitingCall().Reset();
            // The waiting call is filled before the page opens, so that it is in place when the
            // page delivers the number.
            FHub.WaitingCall().Init(offer, int(type));
            if (APage == hpParkingPlace)
                FMain.ParkingPage().OpenSelected();
            else
                FMain.Browser().ShowOffer(&AList, {&ARow, AList.Items().IndexOf(&ARow)}, APage);
        }
        break;
    default:
        break;
    }
}

// --- tool windows of an offer ------------------------------------------------------------

void TMainPageServices::ShowPosition(TQORDataList* AList)
{
    const TDataEntry* offer = TOfferActions::Selected(AList);
    if (!offer)
        return;
    FMain.Stands().PrepareSheet();
    NotAvailable(FSideWindows->ShowLocation(
        TLocationEntry{TMiscUtils::FormatPLZ(offer->Postalcode), QString(), offer->City, offer->Lat, offer->Lon}));
}

void TMainPageServices::ShowRoute(TQORDataList* AList)
{
    const TDataEntry* offer = TOfferActions::Selected(AList);
    if (!offer)
        return;
    const TProperties& settings = FContext.CurrentProperties();
    FMain.Stands().PrepareSheet();
    // The start is the user's own address and coordinates from the settings; the offer's side has
    // only postcode and city, with an empty string before them.
    NotAvailable(FSideWindows->ShowRouteFinder(TRouteEntry{settings.Street, settings.Postalcode, settings.City,
                                                           settings.UserLat, settings.UserLon, QString(),
                                                           TMiscUtils::FormatPLZ(offer->Postalcode), offer->City}));
}

void TMainPageServices::ShowRail(TQORDataList* AList)
{
    if (const TDataEntry* offer = TOfferActions::Selected(AList)) {
        FMain.Stands().PrepareSheet();
        NotAvailable(FSideWindows->ShowRailInfo(FContext.CurrentProperties().City, offer->City));
    }
}

void TMainPageServices::ShowDAT(TQORDataList* AList)
{
    // The list's class is read only after an offer was found; for classes other than sePKW the
    // command ends without a message.
    if (const TDataEntry* offer = TOfferActions::Selected(AList); offer && AList->DataType() == sePKW)
        NotAvailable(FSideWindows->ShowDATValuation(*offer));
}

void TMainPageServices::SendConfirmation(TQORDataList* AList)
{
    if (const TDataEntry* offer = TOfferActions::Selected(AList)) {
        // The report works on a copy of its own.
        const std::unique_ptr<TDataEntry> copy = CopyDataEntry(*offer);
        // The copy dies at the end of this block, so a window that needs the data after the call
        // returns has to copy it again.
        NotAvailable(FSideWindows->ShowPurchaseConfirmation(*copy));
    }
}

void TMainPageServices::Print(TQORDataList* AList)
{
    if (const TDataEntry* offer = TOfferActions::Selected(AList))
        TMiscUtils::OpenListingURL(offer->GetPrintURL());
}
