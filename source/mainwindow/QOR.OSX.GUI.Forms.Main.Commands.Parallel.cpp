// The commands on the results of a stock search: always passenger
// cars, always the one list of its page. Parking keeps the result row.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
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

// The offer still belongs to its row, so the pointer is good only as long as the row keeps it. A
// missing list, no selection and a row without car data all give nullptr.
TDataEntry* SelectedOffer(TQORDataList* AList)
{
    TQORDataEntry* row = AList ? AList->SelectedItem() : nullptr;
    return row ? row->fCarsData.get() : nullptr;
}

// Agreement is any result other than No, where a test for Yes would be stricter. No is passed as
// the default button.
bool AskYesNo(QWidget* AParent, TMsgDlgType AType, const QString& AQuestion)
{
    return TDialogService::MessageDlg(AParent, AType, AQuestion, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           != QMessageBox::No;
}

}  // namespace

void TMainCommands::WireParallel()
{
    TMain& m = FMain;
    // The lambdas below keep this pointer, so the page has to hold on to the same list as long as
    // they are connected.
    TQORDataList* list = m.StockSearchPage().List();
    connect(m.StockSearchPage().acPSOpenHP, &QAction::triggered, this, [this] { acPSOpenHPExecute(); });
    connect(m.StockSearchPage().acPSMakeCall, &QAction::triggered, this, [this, list] {
        // The action takes the same path as a click on the row's telephone, with a row reference
        // built from the selection.
        if (TQORDataEntry* row = list->SelectedItem())
            PSOnTelephoneClick({row, list->Items().IndexOf(row)});
    });
    connect(m.StockSearchPage().acPSPark, &QAction::triggered, this, [this] { acPSParkExecute(); });
    connect(m.StockSearchPage().acPSShowPosition, &QAction::triggered, this, [this, list] { ShowPosition(list); });
    connect(m.StockSearchPage().acPSRoute, &QAction::triggered, this, [this, list] {
        FMain.Browser().ShowBlank();
        ShowRoute(list);
    });
    connect(m.StockSearchPage().acPSRailInfo, &QAction::triggered, this, [this, list] {
        FMain.Browser().ShowBlank();
        ShowRail(list);
    });
    connect(m.StockSearchPage().acPSSendConfirmation, &QAction::triggered, this, [this, list] { SendConfirmation(list); });
    connect(m.StockSearchPage().acPSDAT, &QAction::triggered, this, [this, list] { ShowDAT(list); });
    connect(m.StockSearchPage().acPSPrint, &QAction::triggered, this, [this, list] { Print(list); });
    connect(m.StockSearchPage().acPSNewSearch, &QAction::triggered, this, [this] { acPSNewSearchExecute(); });
    connect(m.StockSearchPage().acPSEditSearch, &QAction::triggered, this, [this] { acPSEditSearchExecute(); });
    connect(m.MasksPage().acMasksSearchInAssetSearch, &QAction::triggered, this, [this] { acMasksSearchInAssetSearchExecute(); });
    connect(&m.StockSearchPage(), &TStockSearchPage::SearchChanged, this, [this] { PSSearchOnChange(); });
    list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { PSOnTelephoneClick(ARef); };
    list->Events.OnParkClick = [this](const TQORRowRef& ARef) { PSOnParkClick(ARef); };
    // Pairs an event member of the list with the action that does its work. The actions' handlers
    // are given the list but no row, so the clicked row is selected before the trigger: a click on
    // row 4 sets index 4 first.
    const std::pair<TOnRowEvent TQORDataListEvents::*, QAction*> tools[] = {
        {&TQORDataListEvents::OnMapsClick, m.StockSearchPage().acPSShowPosition},
        {&TQORDataListEvents::OnRouteClick, m.StockSearchPage().acPSRoute},
        {&TQORDataListEvents::OnTrailClick, m.StockSearchPage().acPSRailInfo}};
    for (const auto& [event, action] : tools)
        list->Events.*event = [list, action](const TQORRowRef& ARef) {
            list->SetItemIndex(ARef.Index);
            action->trigger();
        };
}

void TMainCommands::acPSOpenHPExecute()
{
    TQORDataList* list = FMain.StockSearchPage().List();
    if (TDataEntry* offer = SelectedOffer(list)) {
        FHub.ShowCarDetails(*offer);
        list->IgnoreClick();
    }
}

void TMainCommands::acPSParkExecute()
{
    TDataEntry* offer = SelectedOffer(FMain.StockSearchPage().List());
    TQORDataList* target = ParkingOf(sePKW);
    if (!offer || !target)
        return;
    // The result stays in the list; a refused store is reported and
    // parks nothing.
    if (TQORDataEntry* parked = Actions().ParkOffer(*offer, sePKW, *target)) {
        // The picture is fetched for the new row in the parking list, not for the result row it
        // came from.
        FetchParkedPicture(*parked, sePKW);
        FMain.ParkingPage().ShowCount();
    }
}

void TMainCommands::PSOnParkClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    // acPSParkExecute parks the selected offer, so the row must be selected first. Its index is
    // looked up when the lambda runs instead of being taken from ARef, as the rows may have
    // shifted by then.
    LaterOnRow(FMain.StockSearchPage().List(), row, [this, row](TQORDataList& AList) {
        AList.SetItemIndex(AList.Items().IndexOf(row));
        acPSParkExecute();
    });
}

void TMainCommands::PSOnTelephoneClick(const TQORRowRef& ARef)
{
    if (!ARef.Row || !ARef.Row->fCarsData)
        return;
    TDataEntry& offer = *ARef.Row->fCarsData;
    // A known number is called at once and ends here; an empty one goes through ReloadForCall.
    if (!offer.Telephone.isEmpty()) {
        FHub.MakeCarCall(offer, true);
        return;
    }
    ReloadForCall(*FMain.StockSearchPage().List(), *ARef.Row, hpParallelSearch);
}

void TMainCommands::PSSearchOnChange()
{
    FMain.StockSearchPage().List()->SetSearchText(FMain.StockSearchPage().SearchText());
}

// AMask may be null: a new search and an edit without results both pass nullptr.
void TMainCommands::ShowParallelSearchMask(const TKFZSearchEntry* AMask)
{
    // Over the ranking pages the overview shows first; the browser goes.
    FMain.Stands().PrepareSheet();
    NotAvailable(FMaskWindows->ParallelSearch(AMask));
}

void TMainCommands::acPSEditSearchExecute()
{
    // With 12 results the window gets the hub's own last search, not a copy; with 0 it gets
    // nullptr.
    const bool withResults = FMain.StockSearchPage().List()->RowCount() > 0;
    ShowParallelSearchMask(withResults ? &FHub.LastParallelSearch() : nullptr);
}

void TMainCommands::acPSNewSearchExecute()
{
    TQORDataList* list = FMain.StockSearchPage().List();
    // With no results there is nothing to discard, and the command ends without opening the search
    // window.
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

// Resets the result view and the counter but leaves the rows alone, so callers run ClearAll on the
// list before it.
void TMainCommands::ClearedResults()
{
    FMain.StockSearchPage().SetResultsShown(false);
    FMain.StockSearchPage().SetCount(0);
}

void TMainCommands::acMasksSearchInAssetSearchExecute()
{
    // Always the car masks, whichever mask list is shown.
    TQORDataEntry* row = FMain.MasksPage().Lists()[sePKW]->SelectedItem();
    // A dynamic_cast of a null pointer gives null, so a row without a mask ends the command just
    // as a mask of another class does.
    const auto* mask = row ? dynamic_cast<const TKFZSearchEntry*>(row->fSearchesData.get()) : nullptr;
    if (!mask)
        return;
    FMain.Browser().ShowBlank();
    // The question appears only when there are results to lose. On No they stay, though the
    // browser is already blank.
    if (FMain.StockSearchPage().List()->RowCount() > 0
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
    FMain.Navigation().SetPage(tpParallelSearch);
    FMain.Navigation().CloseExpanders(mtParallelSearch);
    FMain.StockSearchPage().List()->ClearAll();
    ClearedResults();
    // The bound is strict: a limit of 30 clears, 31 does not. By now the old results have left the
    // list, and the search window is not open yet.
    if (FHub.CurrentProperties().MaxCachedVehicles < 31)
        FHub.ClearCaches(false, true, false);
    // The hub's search is passed rather than AMask, so the window does not depend on how long the
    // caller's mask lives.
    ShowParallelSearchMask(&last);
}
