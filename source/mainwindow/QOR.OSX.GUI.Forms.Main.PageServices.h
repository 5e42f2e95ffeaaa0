#pragma once
// What the pages' commands ask of the window: the tool windows of an
// offer, parking a copy, the seller's number, the row buttons' delay, the
// wait sheet and the failure report. The pages own their commands; this
// answers them. Windows that are not part of this program yet are reached
// through TSideWindows and TMaskWindows, which say so until then.

#include "QOR.Defines.h"
#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.View.h"
#include "QOR.OSX.GUI.Forms.Main.ParkActions.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TDataEntry;
class TDBHandling;
class TMain;
class TQORDataEntry;
class TQORDataList;
class TSearchEntry;
class TKFZSearchEntry;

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
    // The stock search's window, starting from AMask when given.
    virtual bool ParallelSearch(const TKFZSearchEntry* /*AMask*/) { return false; }
};

class TMainPageServices : public QObject, public TParkView, public TOfferCommands {
public:
    TMainPageServices(TMain& AMain, THubContext& AContext, THubCommands& AHub);
    ~TMainPageServices() override;

    // Not owned; nullptr gives the windows that say they are not there.
    void SetSideWindows(TSideWindows* AWindows) { FSideWindows = AWindows ? AWindows : &FNoSideWindows; }
    void SetMaskWindows(TMaskWindows* AWindows) { FMaskWindows = AWindows ? AWindows : &FNoMaskWindows; }
    TMaskWindows& MaskWindows() const { return *FMaskWindows; }
    // The row buttons act after the list finished its click; tests shorten it.
    int RowJobDelayMs = 200;

    // TOfferCommands
    void ShowPosition(TQORDataList* AList) override;
    void ShowRoute(TQORDataList* AList) override;
    void ShowRail(TQORDataList* AList) override;
    void ShowDAT(TQORDataList* AList) override;
    void SendConfirmation(TQORDataList* AList) override;
    void Print(TQORDataList* AList) override;
    bool ParkOffer(TDataEntry& AOffer, TSearchEntryType AType) override;
    TQORDataList* ParkingList(TSearchEntryType AType) const override;
    void ParkingChanged() override;
    TParkActions Actions() override;
    void ReloadForCall(TQORDataList& AList, TQORDataEntry& ARow, THubPage APage) override;
    bool CallOpensListing() const override;
    void LaterOnRow(TQORDataList* AList, const TQORDataEntry* ARow, std::function<void(TQORDataList&)> AJob) override;
    void NotAvailable(bool AShown) override;
    QString Text(int ACode, const QString& AFallback) const override;

    // TParkView
    int ParkedCount() const override;
    void ShowWait(bool AShow) override;
    void ReportFailure(const QString& AText) override;

private:
    // The parked copy asks the parking list of its class for its picture.
    void FetchParkedPicture(const TQORDataEntry& AParked, TSearchEntryType AType);

    TMain& FMain;
    THubContext& FContext;
    THubCommands& FHub;
    TSideWindows FNoSideWindows;
    TMaskWindows FNoMaskWindows;
    TSideWindows* FSideWindows = nullptr;
    TMaskWindows* FMaskWindows = nullptr;
    QPointer<QWidget> FWait;
};
