// The commands on the offers of the eight offers lists, and the tool
// windows of an offer that the offers and the parking place share.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.Data.Utils.Reload.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>

namespace {

// Carries out the commands on the offers lists: open, call, park, delete, and the tool windows
// that parked offers use as well. Toolbar commands start from the selected row of Cars(), row
// buttons from the clicked row, and the two join where they do the same work. Parking copies an
// offer through Actions() into the parking list of the same vehicle class, and only a successful
// copy lets the row leave its offers list. A call without a known number goes to ReloadForCall,
// which picks the way to the number by marketplace. The tool windows take their list as a
// parameter, which is how both pages share them.
constexpr TMarketPlaces mpMobile = 1, mpAutoScout = 2, mpWebMobil24 = 4, mpKleinanzeigen = 12;

// Gives nullptr for a missing list, for no selection and for a row without an offer, so callers
// need a single check. The row keeps ownership: the pointer must not be used after the row is
// deleted.
TDataEntry* SelectedOffer(TQORDataList* AList)
{
    TQORDataEntry* row = AList ? AList->SelectedItem() : nullptr;
    return row ? row->fCarsData.get() : nullptr;
}

}  // namespace

// The actions for position, route, rail and print are members of this class that start as nullptr,
// so they must be created before this runs. Every list gets the same handlers, which ask Cars()
// for the active list when they are called.
void TMainCommands::WireVehicles()
{
    TMain& m = FMain;
    connect(m.VehiclesPage().acVehiclesOpenHP, &QAction::triggered, this, [this] { acVehiclesOpenHPExecute(); });
    connect(m.VehiclesPage().acVehiclesMakeCall, &QAction::triggered, this, [this] { acVehiclesMakeCallExecute(); });
    connect(m.VehiclesPage().acVehiclesPark, &QAction::triggered, this, [this] { acVehiclesParkExecute(); });
    connect(m.VehiclesPage().acVehiclesDelete, &QAction::triggered, this, [this] { acVehiclesDeleteExecute(); });
    connect(m.VehiclesPage().acVehiclesParkAll, &QAction::triggered, this, [this] { acVehiclesParkAllExecute(); });
    connect(m.VehiclesPage().acVehiclesDeleteAll, &QAction::triggered, this, [this] { acVehiclesDeleteAllExecute(); });
    connect(acVehiclesShowPosition, &QAction::triggered, this, [this] { ShowPosition(Cars()); });
    connect(acVehiclesRoute, &QAction::triggered, this, [this] { ShowRoute(Cars()); });
    connect(acVehiclesRailInfo, &QAction::triggered, this, [this] { ShowRail(Cars()); });
    connect(m.VehiclesPage().acVehiclesDAT, &QAction::triggered, this, [this] {
        FMain.VehiclesPage().CloseExtras();
        ShowDAT(Cars());
    });
    connect(m.VehiclesPage().acVehiclesSendConfirmation, &QAction::triggered, this, [this] { SendConfirmation(Cars()); });
    connect(acVehiclesPrint, &QAction::triggered, this, [this] { Print(Cars()); });
    for (TQORDataList* list : m.VehiclesPage().Lists()) {
        list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { VehiclesOnTelephoneClick(ARef); };
        list->Events.OnRemoveClick = [this](const TQORRowRef& ARef) { VehiclesOnRemoveClick(ARef); };
        list->Events.OnParkClick = [this](const TQORRowRef& ARef) { VehiclesOnParkClick(ARef); };
        list->Events.OnShowMarketplaceClick = [this](const TQORRowRef& ARef) { VehiclesOnShowMarketplace(ARef); };
        // The marketplace the user clicked is ignored; the row's own offer is opened, as with the
        // marketplace button.
        list->Events.OnProviderClick = [this](const TQORRowRef& ARef, TMarketPlaces) {
            VehiclesOnShowMarketplace(ARef);
        };
    }
}

void TMainCommands::acVehiclesOpenHPExecute()
{
    TQORDataList* list = Cars();
    if (TDataEntry* offer = SelectedOffer(list)) {
        list->IgnoreClick();
        FHub.ShowCarDetails(*offer);
    }
}

void TMainCommands::VehiclesOnShowMarketplace(const TQORRowRef& ARef)
{
    if (ARef.Row && ARef.Row->fCarsData)
        FHub.ShowCarDetails(*ARef.Row->fCarsData);
}

// Parks first and deletes afterwards, so an offer that could not be parked stays in its list. The
// deletion also ends the life of the offer pointer, which is why nothing below it uses the offer.
void TMainCommands::acVehiclesParkExecute()
{
    TQORDataList* list = Cars();
    TDataEntry* offer = SelectedOffer(list);
    TQORDataList* target = list ? ParkingOf(list->DataType()) : nullptr;
    if (!offer || !target)
        return;
    // Taken before parking, so the row deleted later is the one that was selected here, even if
    // the selection moves in between.
    const int index = list->ItemIndex();
    TQORDataEntry* parked = Actions().ParkOffer(*offer, list->DataType(), *target);
    if (!parked)
        return;
    FetchParkedPicture(*parked, list->DataType());
    list->Items().DoDelete(index);
    FMain.VehiclesPage().ListChanged(list);
}

void TMainCommands::acVehiclesDeleteExecute()
{
    TQORDataList* list = Cars();
    TDataEntry* offer = SelectedOffer(list);
    if (!offer)
        return;
    // The offer belongs to the row, so it has to be handled before the row is deleted.
    Actions().RemoveOffer(*offer);
    list->Items().DoDelete(list->ItemIndex());
    FMain.VehiclesPage().ListChanged(list);
}

// Needs a parking list for the active class and does nothing without one. Offers and parking lists
// may both have changed afterwards, so both pages are refreshed.
void TMainCommands::acVehiclesParkAllExecute()
{
    TQORDataList* list = Cars();
    TQORDataList* target = list ? ParkingOf(list->DataType()) : nullptr;
    if (!target)
        return;
    Actions().ParkAll(Text(30, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge parken?")),
                      Text(122, QStringLiteral("Der Parkplatz ist voll. Bitte löschen Sie zuerst geparkte Fahrzeuge.")),
                      FHub.CurrentProperties().MaxCarsParking(), *list, *target);
    FMain.VehiclesPage().ListChanged(list);
    FMain.ParkingPage().ShowCount();
}

void TMainCommands::acVehiclesDeleteAllExecute()
{
    FMain.VehiclesPage().acVehiclesDeleteAll->setEnabled(false);
    TQORDataList* list = Cars();
    if (!list)
        return;
    Actions().DeleteAll(Text(28, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge löschen?")), *list, false,
                        QMessageBox::Yes);
    FMain.VehiclesPage().ListChanged(list);
    FMain.Browser().ClearListHistory(*list);
}

void TMainCommands::acVehiclesMakeCallExecute()
{
    TQORDataList* list = Cars();
    if (TQORDataEntry* row = list ? list->SelectedItem() : nullptr)
        VehiclesOnTelephoneClick({row, list->Items().IndexOf(row)});
}

// Takes the shortest way to a number. A known one is called at once. Otherwise a passenger car's
// listing opens first, if calls may open listings, and then the number is reloaded. An AutoScout
// car goes through both steps, a Mobile car stops after the first, and a Mobile bike skips the
// first and goes straight to the reload.
void TMainCommands::VehiclesOnTelephoneClick(const TQORRowRef& ARef)
{
    TQORDataList* list = Cars();
    if (!list || !ARef.Row || !ARef.Row->fCarsData)
        return;
    TDataEntry& offer = *ARef.Row->fCarsData;
    if (!offer.Telephone.isEmpty()) {
        FHub.MakeCarCall(offer, !FMain.ActionStates().DisableAutoCallForOpenHP());
        return;
    }
    // The passenger cars' listing opens first; Mobile gives nothing more.
    if (list->DataType() == sePKW) {
        // Opens the selected row rather than ARef, so the clicked row must already be selected
        // when this runs.
        if (!FMain.ActionStates().DisableAutoCallForOpenHP())
            acVehiclesOpenHPExecute();
        if (offer.fMarketplace == mpMobile)
            return;
    }
    ReloadForCall(*list, *ARef.Row, hpVehicles);
}

// Parks an offer handed in by a caller, without looking at the active offers list or deleting a
// row from it. A class without a parking list is ignored.
void TMainCommands::ParkOffer(TDataEntry& AOffer, TSearchEntryType AType)
{
    TQORDataList* target = ParkingOf(AType);
    if (!target)
        return;
    if (TQORDataEntry* parked = Actions().ParkOffer(AOffer, AType, *target)) {
        FetchParkedPicture(*parked, AType);
        FMain.ParkingPage().ShowCount();
    }
}

// Asks for the picture under the ID of the parked entry, so the caller must pass the entry
// ParkOffer returned and not the original offer.
void TMainCommands::FetchParkedPicture(const TQORDataEntry& AParked, TSearchEntryType AType)
{
    if (!AParked.fCarsData)
        return;
    const QString& url = AParked.fCarsData->PicURL;
    if (url.size() > 10 && url.contains(QLatin1String("http")))
        if (THubList* parking = FMain.HubView().ParkingList(AType))
            parking->RequestPicture(AParked.fCarsData->IntID, url);
}

// Reads the row's offer without a check, so callers must have made sure that it exists. APage
// names the page the call came from and decides how a listing is opened. A marketplace without a
// case below ends quietly, with neither a call nor a message.
void TMainCommands::ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage)
{
    TDataEntry& offer = *ARow.fCarsData;
    const TSearchEntryType type = AList.DataType();
    const bool openHP = !FMain.ActionStates().DisableAutoCallForOpenHP();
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
            // The waiting call has to be set up before the listing opens, since the number
            // arriving from that page belongs to it. The reset first drops a call still waiting
            // for an earlier offer.
            FHub.WaitingCall().Reset();
            FHub.WaitingCall().Init(offer, int(type));
            // The parking command opens the selected row and not ARow, so here the two must be the
            // same row. The browser way is given the row directly.
            if (APage == hpParkingPlace)
                acParkingPlaceOpenHPExecute();
            else
                FMain.Browser().ShowOffer(&AList, {&ARow, AList.Items().IndexOf(&ARow)}, APage);
        }
        break;
    default:
        break;
    }
}

// Keeps the row's address instead of ARef, which may be gone when the delayed job runs. The job
// does nothing if another list has become active by then.
void TMainCommands::VehiclesOnRemoveClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    LaterOnRow(Cars(), row, [this, row](TQORDataList& AList) {
        // The database row stays: the offer still counts as seen.
        if (&AList == Cars())
            AList.DeleteRow(row);
    });
}

void TMainCommands::VehiclesOnParkClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    LaterOnRow(Cars(), row, [this, row](TQORDataList& AList) {
        if (&AList != Cars())
            return;
        // The park command works on the selection, so the row is selected first. Its index is
        // looked up now because it may have moved: if a row above it left during the delay, index
        // 5 has become 4.
        AList.SetItemIndex(AList.Items().IndexOf(row));
        acVehiclesParkExecute();
    });
}

// --- tool windows of an offer ------------------------------------------------------------

void TMainCommands::ShowPosition(TQORDataList* AList)
{
    const TDataEntry* offer = SelectedOffer(AList);
    if (!offer)
        return;
    // The sheet is prepared before the window is asked for. A window that answers false makes
    // NotAvailable show its message.
    FMain.Stands().PrepareSheet();
    NotAvailable(FSideWindows->ShowLocation(
        TLocationEntry{TMiscUtils::FormatPLZ(offer->Postalcode), QString(), offer->City, offer->Lat, offer->Lon}));
}

void TMainCommands::ShowRoute(TQORDataList* AList)
{
    const TDataEntry* offer = SelectedOffer(AList);
    if (!offer)
        return;
    // The route starts at the user's address and coordinates from the settings and ends at the
    // offer, which is given by postal code and city only.
    const TProperties& settings = FHub.CurrentProperties();
    FMain.Stands().PrepareSheet();
    NotAvailable(FSideWindows->ShowRouteFinder(TRouteEntry{settings.Street, settings.Postalcode, settings.City,
                                                           settings.UserLat, settings.UserLon, QString(),
                                                           TMiscUtils::FormatPLZ(offer->Postalcode), offer->City}));
}

void TMainCommands::ShowRail(TQORDataList* AList)
{
    if (const TDataEntry* offer = SelectedOffer(AList)) {
        FMain.Stands().PrepareSheet();
        NotAvailable(FSideWindows->ShowRailInfo(FHub.CurrentProperties().City, offer->City));
    }
}

void TMainCommands::ShowDAT(TQORDataList* AList)
{
    // The valuation is offered for passenger cars alone; other classes are passed over without a
    // message. AList may be read here because an offer was found in it.
    if (const TDataEntry* offer = SelectedOffer(AList); offer && AList->DataType() == sePKW)
        NotAvailable(FSideWindows->ShowDATValuation(*offer));
}

void TMainCommands::SendConfirmation(TQORDataList* AList)
{
    if (const TDataEntry* offer = SelectedOffer(AList)) {
        // The report works on a copy of its own.
        const std::unique_ptr<TDataEntry> copy = CopyDataEntry(*offer);
        NotAvailable(FSideWindows->ShowPurchaseConfirmation(*copy));
    }
}

void TMainCommands::Print(TQORDataList* AList)
{
    if (const TDataEntry* offer = SelectedOffer(AList))
        TMiscUtils::OpenListingURL(offer->GetPrintURL());
}
