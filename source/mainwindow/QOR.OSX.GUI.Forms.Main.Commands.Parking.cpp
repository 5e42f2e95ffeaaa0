// The commands on the parked offers of the eight parking lists.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.OSX.GUI.Forms.Main.h"
#include "qordatalist_fmx.h"
#include "uDMMain.h"

#include <QAction>

void TMainCommands::WireParking()
{
    TMain& m = FMain;
    connect(m.acParkingPlaceOpenHP, &QAction::triggered, this, [this] { acParkingPlaceOpenHPExecute(); });
    connect(m.acParkingPlaceMakeCall, &QAction::triggered, this, [this] { acParkingPlaceMakeCallExecute(); });
    connect(m.acParkingPlaceDelete, &QAction::triggered, this, [this] { acParkingPlaceDeleteExecute(); });
    connect(m.acParkingPlaceDeleteAll, &QAction::triggered, this, [this] { acParkingPlaceDeleteAllExecute(); });
    connect(acParkingPlaceShowPosition, &QAction::triggered, this, [this] { ShowPosition(Parking()); });
    connect(acParkingPlaceRoute, &QAction::triggered, this, [this] { ShowRoute(Parking()); });
    connect(acParkingPlaceRailInfo, &QAction::triggered, this, [this] { ShowRail(Parking()); });
    connect(m.acParkingPlaceDAT, &QAction::triggered, this, [this] { ShowDAT(Parking()); });
    connect(m.acParkingPlaceSendConfirmation, &QAction::triggered, this, [this] { SendConfirmation(Parking()); });
    connect(acParkingPlacePrint, &QAction::triggered, this, [this] { Print(Parking()); });
    for (TQORDataList* list : m.ParkingLists) {
        list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { ParkingTelephoneClick(ARef); };
        list->Events.OnRemoveClick = [this](const TQORRowRef& ARef) { ParkingPlaceRemoveClick(ARef); };
        list->Events.OnListChanged = [this, list] {
            if (list == Parking())
                FMain.ShowCountLabel(maParkingPlace);
        };
    }
}

void TMainCommands::acParkingPlaceOpenHPExecute()
{
    TQORDataList* list = Parking();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fCarsData)
        return;
    FHub.ShowCarDetails(*row->fCarsData);
    list->IgnoreClick();
}

void TMainCommands::acParkingPlaceDeleteExecute()
{
    TQORDataList* list = Parking();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fCarsData)
        return;
    // The cached picture stays; the row leaves the list also when the
    // database refused.
    Actions().RemoveOffer(*row->fCarsData);
    list->Items().DoDelete(list->ItemIndex());
}

void TMainCommands::acParkingPlaceDeleteAllExecute()
{
    if (TQORDataList* list = Parking())
        Actions().DeleteAll(Text(28, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge löschen?")), *list, true,
                            QMessageBox::No);
}

void TMainCommands::acParkingPlaceMakeCallExecute()
{
    TQORDataList* list = Parking();
    if (TQORDataEntry* row = list ? list->SelectedItem() : nullptr)
        ParkingTelephoneClick({row, list->Items().IndexOf(row)});
}

void TMainCommands::ParkingTelephoneClick(const TQORRowRef& ARef)
{
    TQORDataList* list = Parking();
    if (!list || !ARef.Row || !ARef.Row->fCarsData)
        return;
    if (!ARef.Row->fCarsData->Telephone.isEmpty())
        FHub.MakeCarCall(*ARef.Row->fCarsData, !FMain.DisableAutoCallForOpenHP());
    else
        ReloadForCall(*list, *ARef.Row, hpParkingPlace);
}

void TMainCommands::ParkingPlaceRemoveClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    LaterOnRow(Parking(), row, [this, row](TQORDataList& AList) {
        if (&AList == Parking())
            Actions().RemoveParkedRow(AList, row);
    });
}
