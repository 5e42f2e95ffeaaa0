#pragma once
// The commands the user gives on the main window's lists: offers, parked
// offers and masks, from the toolbars, the context menus, the row buttons
// and the keys. They act on the active list of their page and its
// selected row. Windows that are not part of this program yet are reached
// through TSideWindows and TMaskWindows, which say so until then.

#include "QOR.Defines.h"
#include "QOR.OSX.GUI.Forms.Main.ParkActions.h"
#include "qordatalist_events.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QMenu;
class TDataEntry;
class TDBHandling;
class TDMMain;
class TMain;
class TQORDataEntry;
class TQORDataList;
class TSearchEntry;

// The tool windows of an offer; each answers false while it does not exist.
class TSideWindows {
public:
    virtual ~TSideWindows() = default;
    virtual bool ShowLocation(const TLocationEntry&) { return false; }
    virtual bool ShowRouteFinder(const TRouteEntry&) { return false; }
    virtual bool ShowRailInfo(const QString& /*AFrom*/, const QString& /*ATo*/) { return false; }
    virtual bool ShowDATValuation(const TDataEntry&) { return false; }
    virtual bool ShowPurchaseConfirmation(const TDataEntry&) { return false; }
};

// The mask windows of the eight classes; false while a class has none.
class TMaskWindows {
public:
    virtual ~TMaskWindows() = default;
    virtual bool NewMask(TSearchEntryType) { return false; }
    // AMask is the caller's copy; a window that is shown already keeps what
    // it holds.
    virtual bool EditMask(TSearchEntryType, const TSearchEntry& /*AMask*/) { return false; }
};

class TMainCommands : public QObject, private TParkView {
public:
    TMainCommands(TMain& AMain, TDMMain& AHub);
    ~TMainCommands() override;

    // Not owned; nullptr gives the windows that say they are not there.
    void SetSideWindows(TSideWindows* AWindows) { FSideWindows = AWindows ? AWindows : &FNoSideWindows; }
    void SetMaskWindows(TMaskWindows* AWindows) { FMaskWindows = AWindows ? AWindows : &FNoMaskWindows; }
    // The row buttons act after the list finished its click; tests shorten it.
    int RowJobDelayMs = 200;

    QMenu *popVehicles = nullptr, *popParkingPlace = nullptr, *popMasks = nullptr;
    QAction *acVehiclesShowPosition = nullptr, *acVehiclesRoute = nullptr, *acVehiclesRailInfo = nullptr,
            *acVehiclesPrint = nullptr;
    QAction *acParkingPlaceShowPosition = nullptr, *acParkingPlaceRoute = nullptr, *acParkingPlaceRailInfo = nullptr,
            *acParkingPlacePrint = nullptr;

    // --- offers ----------------------------------------------------------------
    void acVehiclesOpenHPExecute();
    void acVehiclesMakeCallExecute();
    void acVehiclesParkExecute();
    void acVehiclesDeleteExecute();
    void acVehiclesParkAllExecute();
    void acVehiclesDeleteAllExecute();
    void VehiclesOnTelephoneClick(const TQORRowRef& ARef);
    void VehiclesOnRemoveClick(const TQORRowRef& ARef);
    void VehiclesOnParkClick(const TQORRowRef& ARef);
    void VehiclesOnShowMarketplace(const TQORRowRef& ARef);

    // --- parked offers -----------------------------------------------------------
    void acParkingPlaceOpenHPExecute();
    void acParkingPlaceMakeCallExecute();
    void acParkingPlaceDeleteExecute();
    void acParkingPlaceDeleteAllExecute();
    void ParkingTelephoneClick(const TQORRowRef& ARef);
    void ParkingPlaceRemoveClick(const TQORRowRef& ARef);

    // --- masks ---------------------------------------------------------------------
    void MasksNewOnButtonClick(TSearchEntryType AType);
    void acMasksEditExecute();
    void acMasksDeleteExecute();
    void acMasksDeleteAllExecute();
    void acMasksActivateDeactivateExecute();
    // The row switches; the list wrote the new state into the mask already.
    void MasksActiveClick(const TQORRowRef& ARef);
    void ParkingPlaceDirectCallClick(const TQORRowRef& ARef);
    void ParkingPlaceEMailNotifyClick(const TQORRowRef& ARef);

private:
    void WireVehicles();
    void WireParking();
    void WireMasks();
    void BuildMenus();
    TQORDataList* Cars() const;
    TQORDataList* Parking() const;
    TQORDataList* Masks() const;
    TQORDataList* ParkingOf(TSearchEntryType AType) const;
    QString Text(int ACode, const QString& AFallback) const;
    TParkActions Actions();
    // Runs AJob on the main thread after the row delay, only while the row
    // is still in AList.
    void LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow, std::function<void(TQORDataList&)> AJob);
    // The seller's call for an offer without a number, by its marketplace.
    void ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, bool AParking);
    void ShowOfferInBrowser(TQORDataList& AList, TQORDataEntry& ARow);
    // The tool windows of the selected offer of AList.
    void ShowPosition(TQORDataList* AList);
    void ShowRoute(TQORDataList* AList);
    void ShowRail(TQORDataList* AList);
    void ShowDAT(TQORDataList* AList);
    void SendConfirmation(TQORDataList* AList);
    void Print(TQORDataList* AList);
    void NotAvailable(bool AShown);
    void StoreMaskSwitch(TQORDataList& AList, const TQORDataEntry* ARow,
                         bool (*AStore)(TDBHandling&, TSearchEntryType, const TSearchEntry&));
    void MasksChanged(TSearchEntryType AType);

    // TParkView
    int ParkedCount() const override;
    void ShowWait(bool AShow) override;
    void ReportFailure(const QString& AText) override;

    TMain& FMain;
    TDMMain& FHub;
    TSideWindows FNoSideWindows;
    TMaskWindows FNoMaskWindows;
    TSideWindows* FSideWindows = nullptr;
    TMaskWindows* FMaskWindows = nullptr;
    QPointer<QWidget> FWait;
};
