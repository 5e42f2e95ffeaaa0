#pragma once
// The main window's pages in their order and what switching between them
// reads: the page of each side-menu area and its shown list, the lists as
// the hub sees them, where the one browser goes on each page, and the row
// caches a switch drops. The pages stay children of the window's page
// stack; this only knows them.

#include "QOR.GUI.Pages.Lists.h"
#include "QOR.GUI.Pages.Masks.h"
#include "QOR.GUI.Pages.Overview.h"
#include "QOR.GUI.Pages.Ranking.h"
#include "QOR.GUI.Pages.StockSearch.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.Navigation.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

// The pages of tcMain in their order.
enum TMainPage : int {
    tpOverview, tpVehicles, tpAuctions, tpParkingPlace, tpSearchMasks, tpParallelSearch, tpPriceRanking,
    tpTopOffers, tpCount
};

class TMainPages : public TTranslatedForm {
public:
    struct TParts {
        TOverviewPage* Overview = nullptr;
        TVehiclesPage* Vehicles = nullptr;
        TAuctionsPage* Auctions = nullptr;
        TParkingPage* Parking = nullptr;
        TMasksPage* Masks = nullptr;
        TStockSearchPage* StockSearch = nullptr;
        TRankedOffersPage *PriceRanking = nullptr, *TopOffers = nullptr;
    };
    // The hub follows the shown list of each area from now on.
    TMainPages(THubContext& AContext, THubNavigation& AHub, const TParts& AParts);
    // The hub forgets the shown lists: they go with the window.
    ~TMainPages() override;
    TMainPages(const TMainPages&) = delete;
    TMainPages& operator=(const TMainPages&) = delete;

    const TParts& Parts() const { return FPages; }

    // The hub's page and the browser's place of a page (TMainPage); none
    // where the page shows no browser.
    static THubPage HubPage(int APage);
    static std::optional<TQORBrowserArea> BrowserArea(int APage);
    // The browser's container on each page, in TQORBrowserArea order.
    std::array<QWidget*, baTopOffers + 1> BrowserPanels() const;

    TClassListsPage& AreaPage(TMenuArea AArea) const;
    // The list page of an area, none for the masks.
    TListPage* ListPage(TMenuArea AArea) const;
    const TClassListsPage::TLists& AreaLists(TMenuArea AArea) const { return AreaPage(AArea).Lists(); }
    TQORDataList* ActiveList(TMenuArea AArea) const { return AreaPage(AArea).ActiveList(); }

    // The lists as the hub sees them; nullptr beyond the eight classes.
    THubList* CarsList(TSearchEntryType AType) const;
    THubList* ParkingList(TSearchEntryType AType) const;
    THubList* MasksList(TSearchEntryType AType) const;
    THubList* ParallelList() const { return FParallelHub.get(); }

    // The user looked at AType's new offers: their count starts again.
    void ClassSeen(TSearchEntryType AType);
    // A switch drops the row pictures while the cache is small;
    // AOnlyVisible keeps those out of sight.
    void ClearCaches(bool AOnlyVisible);
    // The lists start at their page's left edge (after the menu's size changed).
    void ResetListMargins();
    // The translation's form: every list it and the theme reach.
    QString FormName() const override { return QStringLiteral("Main"); }
    std::vector<TTranslatedDataList*> DataLists() override;

private:
    void MakeHubLists();
    void SetHubActiveList(TMenuArea AArea, TQORDataList* AList);

    THubContext& FContext;
    THubNavigation& FHub;
    TParts FPages;
    std::array<std::unique_ptr<TMainHubList>, VehicleClassCount> FCarsHub, FParkingHub, FMasksHub;
    std::unique_ptr<TMainHubList> FParallelHub;
    std::vector<QMetaObject::Connection> FFollows;
};
