// The commands on the results of a one-off stock search: always passenger
// cars, always the one list of its page. Parking keeps the result row.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>

namespace {

TDataEntry* SelectedOffer(TQORDataList* AList)
{
    TQORDataEntry* row = AList ? AList->SelectedItem() : nullptr;
    return row ? row->fCarsData.get() : nullptr;
}

bool AskYesNo(QWidget* AParent, TMsgDlgType AType, const QString& AQuestion)
{
    return TDialogService::MessageDlg(AParent, AType, AQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           != QMessageBox::No;
}

}  // namespace

void TMainCommands::WireParallel()
{
    TMain& m = FMain;
    TQORDataList* list = m.pdlParallSearchData;
    connect(m.acPSOpenHP, &QAction::triggered, this, [this] { acPSOpenHPExecute(); });
    connect(m.acPSMakeCall, &QAction::triggered, this, [this, list] {
        if (TQORDataEntry* row = list->SelectedItem())
            PSOnTelephoneClick({row, list->Items().IndexOf(row)});
    });
    connect(m.acPSPark, &QAction::triggered, this, [this] { acPSParkExecute(); });
    connect(m.acPSShowPosition, &QAction::triggered, this, [this, list] { ShowPosition(list); });
    connect(m.acPSRoute, &QAction::triggered, this, [this, list] {
        FMain.BlankBrowsers(false);
        ShowRoute(list);
    });
    connect(m.acPSRailInfo, &QAction::triggered, this, [this, list] {
        FMain.BlankBrowsers(false);
        ShowRail(list);
    });
    connect(m.acPSSendConfirmation, &QAction::triggered, this, [this, list] { SendConfirmation(list); });
    connect(m.acPSDAT, &QAction::triggered, this, [this, list] { ShowDAT(list); });
    connect(m.acPSPrint, &QAction::triggered, this, [this, list] { Print(list); });
    connect(m.acPSNewSearch, &QAction::triggered, this, [this] { acPSNewSearchExecute(); });
    connect(m.acPSEditSearch, &QAction::triggered, this, [this] { acPSEditSearchExecute(); });
    connect(m.acMasksSearchInAssetSearch, &QAction::triggered, this, [this] { acMasksSearchInAssetSearchExecute(); });
    connect(m.sePSSearch, &QLineEdit::textChanged, this, [this] { PSSearchOnChange(); });
    list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { PSOnTelephoneClick(ARef); };
    list->Events.OnParkClick = [this](const TQORRowRef& ARef) { PSOnParkClick(ARef); };
    const std::pair<TOnRowEvent TQORDataListEvents::*, QAction*> tools[] = {
        {&TQORDataListEvents::OnMapsClick, m.acPSShowPosition},
        {&TQORDataListEvents::OnRouteClick, m.acPSRoute},
        {&TQORDataListEvents::OnTrailClick, m.acPSRailInfo}};
    for (const auto& [event, action] : tools)
        list->Events.*event = [list, action](const TQORRowRef& ARef) {
            list->SetItemIndex(ARef.Index);
            action->trigger();
        };
}

void TMainCommands::acPSOpenHPExecute()
{
    TQORDataList* list = FMain.pdlParallSearchData;
    if (TDataEntry* offer = SelectedOffer(list)) {
        FHub.ShowCarDetails(*offer);
        list->IgnoreClick();
    }
}

void TMainCommands::acPSParkExecute()
{
    TDataEntry* offer = SelectedOffer(FMain.pdlParallSearchData);
    TQORDataList* target = ParkingOf(sePKW);
    if (!offer || !target)
        return;
    // The result stays in the list; a refused store is reported and
    // parks nothing.
    if (TQORDataEntry* parked = Actions().ParkOffer(*offer, sePKW, *target)) {
        FetchParkedPicture(*parked, sePKW);
        FMain.ShowCountLabel(maParkingPlace);
    }
}

void TMainCommands::PSOnParkClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    LaterOnRow(FMain.pdlParallSearchData, row, [this, row](TQORDataList& AList) {
        AList.SetItemIndex(AList.Items().IndexOf(row));
        acPSParkExecute();
    });
}

void TMainCommands::PSOnTelephoneClick(const TQORRowRef& ARef)
{
    if (!ARef.Row || !ARef.Row->fCarsData)
        return;
    TDataEntry& offer = *ARef.Row->fCarsData;
    if (!offer.Telephone.isEmpty()) {
        FHub.MakeCarCall(offer, true);
        return;
    }
    ReloadForCall(*FMain.pdlParallSearchData, *ARef.Row, hpParallelSearch);
}

void TMainCommands::PSSearchOnChange()
{
    FMain.pdlParallSearchData->SetSearchText(FMain.sePSSearch->text());
}

void TMainCommands::ShowParallelSearchMask(const TKFZSearchEntry* AMask)
{
    // Over the ranking pages the overview shows first; the browser goes.
    FMain.PrepareSheet();
    NotAvailable(FMaskWindows->ParallelSearch(AMask));
}

void TMainCommands::acPSEditSearchExecute()
{
    const bool withResults = FMain.pdlParallSearchData->RowCount() > 0;
    ShowParallelSearchMask(withResults ? &FHub.LastParallelSearch() : nullptr);
}

void TMainCommands::acPSNewSearchExecute()
{
    TQORDataList* list = FMain.pdlParallSearchData;
    if (list->RowCount() == 0)
        return;
    if (TDialogService::MessageDlg(&FMain, TMsgDlgType::mtConfirmation, QStringLiteral("Suchergebnisse verwerfen?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    list->ClearAll();
    ClearedResults();
    ShowParallelSearchMask(nullptr);
}

void TMainCommands::ClearedResults()
{
    FMain.pgrpParallelSearch->setEnabled(false);
    FMain.lblParallelSearchCount->setText(QStringLiteral("Fahrzeuge: 0"));
}

void TMainCommands::acMasksSearchInAssetSearchExecute()
{
    // Always the car masks, whichever mask list is shown.
    TQORDataEntry* row = FMain.MasksLists[sePKW]->SelectedItem();
    const auto* mask = row ? dynamic_cast<const TKFZSearchEntry*>(row->fSearchesData.get()) : nullptr;
    if (!mask)
        return;
    FMain.BlankBrowsers(false);
    if (FMain.pdlParallSearchData->RowCount() > 0
        && !AskYesNo(&FMain, TMsgDlgType::mtInformation, QStringLiteral("Aktuelle Suche verwerfen?")))
        return;
    StartAssetSearchFromMask(*mask);
}

void TMainCommands::StartAssetSearchFromMask(const TKFZSearchEntry& AMask)
{
    // The mask is copied before the list goes: it may be the hub's own.
    TKFZSearchEntry& last = FHub.LastParallelSearch();
    if (&last != &AMask)
        last.Assign(&AMask);
    FMain.tcMain->setCurrentIndex(tpParallelSearch);
    FMain.CloseExpanders(mtParallelSearch);
    FMain.pdlParallSearchData->ClearAll();
    ClearedResults();
    if (FHub.CurrentProperties().MaxCachedVehicles < 31)
        FHub.ClearCaches(false, true, false);
    ShowParallelSearchMask(&last);
}
