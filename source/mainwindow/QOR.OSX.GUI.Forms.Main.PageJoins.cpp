// The pages' commands joined to the window: what each page asks of the
// window besides its part of the hub, in one place.

#include "QOR.GUI.MainNavigation.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "uDMMain.h"

using namespace mainwindow;

// Hands each page its hub interfaces and the callbacks through which it reaches the window. FFrame
// and PageServices must exist before this runs, as they are dereferenced here; the browser,
// stands, navigation and parking watch are looked up through this only when a callback runs.
void TMain::JoinPages()
{
    const TMainPages::TParts& parts = FFrame->Parts();
    parts.Vehicles->Join(FHub, FHub, *PageServices, [this](TQORDataList& AList) { FBrowser->ClearListHistory(AList); });
    // The first callback gives the ticks since the last parking check, worked out anew at each
    // call; the other two start a check by hand and reload one offer's picture.
    parts.Parking->Join(FHub, FHub, *PageServices,
                        {[this] { return ParkingWatch->Ticks() - ParkingWatch->LastParkingCheck; },
                         [this](bool AReCheckDeleted) { ParkingWatch->CheckByHand(AReCheckDeleted); },
                         [this](TSearchEntryType AClass, const TDataEntry& AOffer) {
                             ParkingWatch->ReloadPicture(AClass, AOffer);
                         }});
    // The stock search gets ways to blank the browser, prepare the sheet, open its search window
    // and bring its own page to the front, where the other expanders close.
    parts.StockSearch->Join(FHub, FHub, FHub, *PageServices,
                            {[this] { FBrowser->Blank(false); }, [this] { FStands->PrepareSheet(); },
                             [this](const TKFZSearchEntry* AMask) { return PageServices->MaskWindows().ParallelSearch(AMask); },
                             [this] {
                                 FNavigation->SetPage(tpParallelSearch);
                                 FNavigation->CloseExpanders(mtParallelSearch);
                             }});
    // The page pointer is captured and not parts, a local name that is gone when the callback
    // runs.
    FFrame->OnNewMask = [masks = parts.Masks](TSearchEntryType AType) { masks->OpenNewMask(AType); };
    // The last callback links two pages: a search started from a mask goes straight to the stock
    // search page.
    parts.Masks->Join(FHub, {[this] { FStands->CloseStandSheets(); },
                             [this](TSearchEntryType AType) { return PageServices->MaskWindows().NewMask(AType); },
                             [this](TSearchEntryType AType, const TSearchEntry& AMask) {
                                 return PageServices->MaskWindows().EditMask(AType, AMask);
                             },
                             [this](bool AShown) { PageServices->NotAvailable(AShown); },
                             [stock = parts.StockSearch](const TKFZSearchEntry& AMask) { stock->SearchFromMask(AMask); }});
    // Both ranking pages share one set of callbacks and differ only in kind and index. These are
    // captured by value, because the loop's variables no longer exist when the callbacks run.
    for (TRankedOffersPage* page : {parts.PriceRanking, parts.TopOffers}) {
        const THubPage kind = page->TopOffers() ? hpTopOffers : hpPriceRanking;
        const int index = page->TopOffers() ? tpTopOffers : tpPriceRanking;
        // The first callback tells the page whether it is the one on display, by comparing the
        // current index with its own.
        page->Join(FHub, FHub, FHub, *PageServices,
                   {[this, index] { return FNavigation->CurrentPageIndex() == index; },
                    [this, kind, index] {
                        FNavigation->SetPage(index);
                        FNavigation->CloseExpanders(kind == hpTopOffers ? mtTopOffers : mtPriceRanking);
                    },
                    [this, kind](TQORDataList& AStrip, TQORDataEntry& ARow) {
                        FBrowser->ShowOffer(&AStrip, {&ARow, 0}, kind);
                    },
                    [this](const QString& AKey) {
                        // Goes back one step in the history kept under AKey; with no earlier entry
                        // the browser is blanked instead of keeping the old page.
                        if (FBrowser->History().CanGoPrev(AKey))
                            FBrowser->LoadURL(FBrowser->History().GetGoPrev(AKey));
                        else
                            FBrowser->ShowBlank();
                    },
                    [cars = parts.Vehicles->Lists()[sePKW]](const QString& AIntID) -> TDataEntry* {
                        // Finds an offer by its ID in the sePKW list, whose pointer is taken once
                        // at joining. An unknown ID gives a negative row and so nullptr; a row
                        // without an offer gives nullptr as well, so the caller has to check.
                        const int row = cars->GetNodeByIntID(AIntID);
                        TQORDataEntry* shown = row >= 0 ? cars->Items().Row(row) : nullptr;
                        return shown ? shown->fCarsData.get() : nullptr;
                    }});
    }
}
