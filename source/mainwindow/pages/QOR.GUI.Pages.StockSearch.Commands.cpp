// What the stock search page's commands do: always passenger cars, always
// the page's one list. Parking keeps the result row.

#include "QOR.GUI.Pages.StockSearch.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.Pages.h"

#include <QAction>

// The pointers are stored before Wire, which dereferences FContext, FHub and FShared. They also
// tell whether the page is joined: ShowSearchMask returns while FShared is null, SearchFromMask
// while FHub is null.
void TStockSearchPage::Join(THubContext& AContext, THubCommands& AHub, THubStockSearch& AStockSearch,
                            TOfferCommands& AShared, TJoins AJoins)
{
    FContext = &AContext;
    FHub = &AHub;
    FStockSearch = &AStockSearch;
    FShared = &AShared;
    FJoins = std::move(AJoins);
    Wire();
}

// Run this once per page. A second run would connect every action again, so one click would act
// twice; the list's event handlers would merely be replaced.
void TStockSearchPage::Wire()
{
    TQORDataList* list = FList;
    FOffers->Join(*FContext, *FHub, *FShared);
    connect(acPSOpenHP, &QAction::triggered, this, [this] { FOffers->OpenSelected(); });
    connect(acPSMakeCall, &QAction::triggered, this, [this, list] { Call(TOfferActions::SelectedRow(list)); });
    connect(acPSPark, &QAction::triggered, this, [this] { ParkSelected(); });
    connect(acPSSendConfirmation, &QAction::triggered, this, [this, list] { FShared->SendConfirmation(list); });
    connect(acPSDAT, &QAction::triggered, this, [this, list] { FShared->ShowDAT(list); });
    connect(acPSNewSearch, &QAction::triggered, this, [this] { NewSearch(); });
    connect(acPSEditSearch, &QAction::triggered, this, [this] { EditSearch(); });
    list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { Call(ARef); };
    list->Events.OnParkClick = [this](const TQORRowRef& ARef) { ParkLater(ARef); };
    FOffers->ToolButtons(*list);
}

void TStockSearchPage::ParkSelected()
{
    // The result stays in the list; a refused store is reported and
    // parks nothing.
    if (TDataEntry* offer = TOfferActions::Selected(FList))
        FOffers->Park(*offer, sePKW);
}

void TStockSearchPage::ParkLater(const TQORRowRef& ARef)
{
    // The lambda takes the row pointer by value, because ARef need not live until the lambda runs.
    // It selects the row first, since ParkSelected works on the selection and not on a given row.
    const TQORDataEntry* row = ARef.Row;
    FShared->LaterOnRow(FList, row, [this, row](TQORDataList& AList) {
        AList.SetItemIndex(AList.Items().IndexOf(row));
        ParkSelected();
    });
}

void TStockSearchPage::Call(const TQORRowRef& ARef)
{
    // A reference without a row does nothing. The false and the empty function mean that no
    // listing is opened ahead of the call.
    if (ARef.Row)
        FOffers->Call(*FList, *ARef.Row, hpParallelSearch, false, {});
}

void TStockSearchPage::ShowSearchMask(const TKFZSearchEntry* AMask)
{
    if (!FShared)
        return;
    // Over the ranking pages the overview shows first; the browser goes.
    FJoins.PrepareSheet();
    FShared->NotAvailable(FJoins.ShowMaskWindow(AMask));
}

void TStockSearchPage::EditSearch()
{
    // With rows in the list the mask opens with the last search filled in; without rows null is
    // passed and the mask gets no values.
    const bool withResults = FList->RowCount() > 0;
    ShowSearchMask(withResults ? &FStockSearch->LastParallelSearch() : nullptr);
}

void TStockSearchPage::NewSearch()
{
    if (FList->RowCount() == 0)
        return;
    // Only Yes goes on. No is the default button, so pressing Enter keeps the results.
    if (TDialogService::MessageDlg(window(), TMsgDlgType::mtConfirmation, QStringLiteral("Suchergebnisse verwerfen?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    FList->ClearAll();
    ClearResults();
    ShowSearchMask(nullptr);
}

void TStockSearchPage::ClearResults()
{
    // The rows are not touched here: both callers empty the list with ClearAll first, so that the
    // count of 0 matches it.
    SetResultsShown(false);
    SetCount(0);
}

void TStockSearchPage::SearchFromMask(const TKFZSearchEntry& AMask)
{
    if (!FHub)
        return;
    FJoins.ShowBlank();
    if (FList->RowCount() > 0
        && TDialogService::MessageDlg(window(), TMsgDlgType::mtInformation, QStringLiteral("Aktuelle Suche verwerfen?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::No)
        return;
    // The mask is copied before the list goes: it may be the hub's own.
    TKFZSearchEntry& last = FStockSearch->LastParallelSearch();
    // When AMask is the hub's stored search itself, there is nothing to copy and the entry is not
    // assigned to itself.
    if (&last != &AMask)
        last.Assign(&AMask);
    FJoins.ShowPage();
    FList->ClearAll();
    ClearResults();
    // A limit of 30 clears the caches here, a limit of 31 leaves them alone.
    if (FContext->CurrentProperties().MaxCachedVehicles < 31)
        FContext->ClearCaches(false, true, false);
    // The window gets the hub's stored copy, so it does not depend on how long the caller keeps
    // AMask.
    ShowSearchMask(&last);
}
