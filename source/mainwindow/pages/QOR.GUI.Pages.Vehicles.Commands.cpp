// What the offers page's commands do, on the active list of the eight.

#include "QOR.GUI.Pages.Lists.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"

#include <QAction>
#include <QMenu>

// Call this once, after the lists and actions exist: each further call would connect the actions
// again. The handlers look up ActiveList when they run, so they follow a change of list without
// being wired anew.
void TVehiclesPage::Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared,
                         std::function<void(TQORDataList&)> AListCleared)
{
    FOffers->Join(AContext, AHub, AShared);
    FListCleared = std::move(AListCleared);
    connect(acVehiclesOpenHP, &QAction::triggered, this, [this] { FOffers->OpenSelected(); });
    connect(acVehiclesMakeCall, &QAction::triggered, this, [this] { Call(TOfferActions::SelectedRow(ActiveList())); });
    connect(acVehiclesPark, &QAction::triggered, this, [this] { ParkSelected(); });
    connect(acVehiclesDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(acVehiclesParkAll, &QAction::triggered, this, [this] { ParkAll(); });
    connect(acVehiclesDeleteAll, &QAction::triggered, this, [this] { DeleteAll(); });
    connect(acVehiclesDAT, &QAction::triggered, this, [this] {
        CloseExtras();
        FOffers->Shared().ShowDAT(ActiveList());
    });
    connect(acVehiclesSendConfirmation, &QAction::triggered, this,
            [this] { FOffers->Shared().SendConfirmation(ActiveList()); });
    // Each list gets the same handlers. They act on the active list, not on the one they were set
    // on, which holds as long as clicks come from the list on show.
    for (TQORDataList* list : FLists) {
        list->PopupMenu = FMenu;
        list->SetEnableHotKeys(true);
        list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { Call(ARef); };
        list->Events.OnRemoveClick = [this](const TQORRowRef& ARef) { RemoveLater(ARef); };
        list->Events.OnParkClick = [this](const TQORRowRef& ARef) { ParkLater(ARef); };
        list->Events.OnShowMarketplaceClick = [this](const TQORRowRef& ARef) { ShowListing(ARef); };
        // The marketplace that was clicked is ignored; the row alone decides what is shown.
        list->Events.OnProviderClick = [this](const TQORRowRef& ARef, TMarketPlaces) { ShowListing(ARef); };
    }
}

void TVehiclesPage::ShowListing(const TQORRowRef& ARef)
{
    // Rows without car data have no details to show and are passed over.
    if (ARef.Row && ARef.Row->fCarsData)
        FOffers->Hub().ShowCarDetails(*ARef.Row->fCarsData);
}

void TVehiclesPage::Call(const TQORRowRef& ARef)
{
    TQORDataList* list = ActiveList();
    if (!list || !ARef.Row)
        return;
    // The passenger cars' listing opens first.
    FOffers->Call(*list, *ARef.Row, hpVehicles, list->DataType() == sePKW, [this] { FOffers->OpenSelected(); });
}

// Unlike the stock search, parking here moves the offer: the row leaves the list once Park has
// succeeded. A refused Park returns early and keeps the row.
void TVehiclesPage::ParkSelected()
{
    TQORDataList* list = ActiveList();
    TDataEntry* offer = TOfferActions::Selected(list);
    if (!offer)
        return;
    // The index is read before Park, so the deletion below hits the parked row even if the
    // selection changes in between.
    const int index = list->ItemIndex();
    if (!FOffers->Park(*offer, list->DataType()))
        return;
    list->Items().DoDelete(index);
    ListChanged(list);
}

void TVehiclesPage::DeleteSelected()
{
    // ListChanged follows only when a row was really removed.
    if (FOffers->RemoveSelected())
        ListChanged(ActiveList());
}

void TVehiclesPage::ParkAll()
{
    TQORDataList* list = ActiveList();
    TOfferCommands& shared = FOffers->Shared();
    // The target depends on the active list's data type. Without an active list, or without a
    // parking list for its type, nothing is asked or moved.
    TQORDataList* target = list ? shared.ParkingList(list->DataType()) : nullptr;
    if (!target)
        return;
    shared.Actions().ParkAll(shared.Text(30, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge parken?")),
                             shared.Text(122, QStringLiteral("Der Parkplatz ist voll. Bitte löschen Sie zuerst geparkte Fahrzeuge.")),
                             FOffers->Context().CurrentProperties().MaxCarsParking(), *list, *target);
    ListChanged(list);
    // Both sides are told: ListChanged for the list the rows came from, ParkingChanged for the
    // place they went to.
    shared.ParkingChanged();
}

void TVehiclesPage::DeleteAll()
{
    acVehiclesDeleteAll->setEnabled(false);
    TQORDataList* list = ActiveList();
    if (!list)
        return;
    TOfferCommands& shared = FOffers->Shared();
    shared.Actions().DeleteAll(shared.Text(28, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge löschen?")), *list,
                               false, QMessageBox::Yes);
    ListChanged(list);
    // The callback is optional, and calling an empty std::function would throw.
    if (FListCleared)
        FListCleared(*list);
}

void TVehiclesPage::RemoveLater(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    // The row is deleted by its pointer, so the selection plays no part. If another list has
    // become active by the time this runs, nothing is deleted.
    FOffers->Shared().LaterOnRow(ActiveList(), row, [this, row](TQORDataList& AList) {
        // The database row stays: the offer still counts as seen.
        if (&AList == ActiveList())
            AList.DeleteRow(row);
    });
}

void TVehiclesPage::ParkLater(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    FOffers->Shared().LaterOnRow(ActiveList(), row, [this, row](TQORDataList& AList) {
        // ParkSelected works on the active list. Without this check a change of list in between
        // would park whatever is selected there instead of the clicked row.
        if (&AList != ActiveList())
            return;
        AList.SetItemIndex(AList.Items().IndexOf(row));
        ParkSelected();
    });
}
