// The page switching: the side menu's choices, the class rows' pages and
// the hub's active lists, the badges and the menu's size, and where the
// embedded browser goes on each page.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include "uDMMain.h"

#include <QLayout>
#include <QStackedWidget>

using namespace mainwindow;

namespace {

// The page and the browser's place of each page, in page order.
struct TPageDef {
    THubPage HubPage;
    std::optional<TQORBrowserArea> Browser;
};

const std::array<TPageDef, tpCount> PageDefs = {{
    {hpOverview, baOverview},
    {hpVehicles, baVehicles},
    {hpOther, std::nullopt},
    {hpParkingPlace, baParkingPlace},
    {hpSearchMasks, std::nullopt},
    {hpParallelSearch, baParallelSearch},
    {hpPriceRanking, baRankedCars},
    {hpTopOffers, baTopOffers},
}};

}  // namespace

std::optional<TQORBrowserArea> TMain::PageBrowserArea(int APage)
{
    return APage >= 0 && APage < tpCount ? PageDefs[APage].Browser : std::nullopt;
}

THubPage TMain::PageOfHub(int APage)
{
    return APage >= 0 && APage < tpCount ? PageDefs[APage].HubPage : hpOther;
}

THubPage TMain::CurrentPage() const
{
    return PageOfHub(tcMain->currentIndex());
}

// --- expanders ------------------------------------------------------------------

void TMain::CloseExpanders(int AIgnoreID)
{
    FSideMenu->CloseExpanders(AIgnoreID);
}

void TMain::ClearCachesForMenu(bool AOnlyVisible)
{
    if (FHub.CurrentProperties().MaxCachedVehicles < 31)
        FHub.ClearCaches(false, AOnlyVisible, false);
}

int TMain::CurrentPageIndex() const
{
    return tcMain->currentIndex();
}

void TMain::SetPage(int APage)
{
    if (tcMain->currentIndex() != APage)
        tcMain->setCurrentIndex(APage);
}

void TMain::VehiclesClick()
{
    SetPage(tpVehicles);
    CloseExpanders(mtVehicles);
    ClearCachesForMenu(true);
}

void TMain::ParkingPlaceClick()
{
    SetPage(tpParkingPlace);
    CloseExpanders(mtParkingPlace);
    ClearCachesForMenu(false);
}

void TMain::exAuctionsClick()
{
    SetPage(tpAuctions);
    CloseExpanders(mtAuctions);
    ClearCachesForMenu(false);
}

void TMain::MasksClick()
{
    SetPage(tpSearchMasks);
    CloseExpanders(mtSearchMasks);
}

void TMain::exParallelSearchClick()
{
    SetPage(tpParallelSearch);
    CloseExpanders(mtParallelSearch);
    ClearCachesForMenu(true);
    // Without results the group waits for the search mask, which opens.
    const bool results = FStockSearchPage->List()->RowCount() > 0;
    FStockSearchPage->SetResultsShown(results);
    if (!results && Commands)
        Commands->ShowParallelSearchMask(nullptr);
}

void TMain::exPriceRankingClick()
{
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpPriceRanking));
}

void TMain::exTopOffersClick()
{
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpTopOffers));
}

void TMain::OverviewClick()
{
    BrowserToBlank();
    SetPage(tpOverview);
    CloseExpanders(mtOverview);
    ClearCachesForMenu(false);
    if (!MainBrowser->isVisible() && !FSideMenu->DrawerShown())
        MainBrowser->show();
    FLastBrowserUrl = TStartupSequence::StartPageURL();
    FBrowser->LoadURL(FLastBrowserUrl);
    ShowDrawer(false);
}

void TMain::ShowOverview()
{
    OverviewClick();
}

void TMain::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    if (int(AType) >= VehicleClassCount)
        return;
    // A new offer's row, or else the parked offer's.
    for (const TMenuArea area : {maVehicles, maParkingPlace}) {
        TQORDataList* list = AreaLists(area)[AType];
        const int row = list ? list->GetNodeByIntID(AIntID) : -1;
        if (row < 0)
            continue;
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
        ClassButtonClick(area, AType);
        list->SetItemIndex(row);
        return;
    }
}

void TMain::BrowserToBlank()
{
    FBrowser->ShowBlank();
}

void TMain::BlankBrowsers(bool APause)
{
    if (APause)
        FBrowser->ShowPausePage();
    else
        BrowserToBlank();
}

void TMain::PlaceMainBrowser(int APage)
{
    BrowserToBlank();
    if (APage < baOverview || APage > baTopOffers)
        return;
    QWidget* const containers[] = {FOverviewPage->BrowserPanel(),
                                   FVehiclesPage->BrowserPanel(),
                                   FParkingPage->BrowserPanel(),
                                   FStockSearchPage->BrowserPanel(),
                                   FPriceRankingPage->BrowserPanel(),
                                   FTopOffersPage->BrowserPanel()};
    // Only the vehicles page keeps the browser's cache: its detail pages
    // come back as the user walks the list.
    MainBrowser->setProperty("caching", APage == baVehicles);
    FBrowserArea = TQORBrowserArea(APage);
    QWidget* panel = containers[APage];
    if (panel && MainBrowser->parentWidget() != panel) {
        MainBrowser->setParent(panel);
        panel->layout()->addWidget(MainBrowser);
        MainBrowser->show();
    }
}

// --- pages ---------------------------------------------------------------------

void TMain::tcMainChange()
{
    const int page = tcMain->currentIndex();
    if (const auto area = PageBrowserArea(page))
        PlaceMainBrowser(*area);
    FPriceRankingPage->Table()->setVisible(page == tpPriceRanking);
    FTopOffersPage->Table()->setVisible(page == tpTopOffers);
    FVehiclesPage->ShowActive(page == tpVehicles);
    if (TQORDataList* active = FVehiclesPage->ActiveList(); active && page == tpVehicles)
        FBrowser->ShowListHistory(*active);
    FParkingPage->ShowActive(page == tpParkingPlace);
    FStockSearchPage->List()->setVisible(page == tpParallelSearch);
    UpdateActionStates();
}

const std::array<TQORDataList*, VehicleClassCount>& TMain::AreaLists(TMenuArea AArea) const
{
    return AreaPage(AArea)->Lists();
}

TListPage* TMain::ListPage(TMenuArea AArea) const
{
    return AArea == maVehicles ? static_cast<TListPage*>(FVehiclesPage)
           : AArea == maParkingPlace ? FParkingPage
                                     : nullptr;
}

TClassListsPage* TMain::AreaPage(TMenuArea AArea) const
{
    return AArea == maSearchMasks ? FMasksPage : static_cast<TClassListsPage*>(ListPage(AArea));
}

TQORDataList* TMain::ActiveList(TMenuArea AArea) const
{
    return AreaPage(AArea)->ActiveList();
}

void TMain::SetHubActiveList(TMenuArea AArea, TQORDataList* AList)
{
    THubList* hubList = nullptr;
    if (AList) {
        const auto type = AList->DataType();
        hubList = AArea == maVehicles ? FCarsHub[type].get()
                  : AArea == maParkingPlace ? FParkingHub[type].get()
                                            : FMasksHub[type].get();
    }
    (AArea == maVehicles ? FHub.CarsActiveList : AArea == maParkingPlace ? FHub.ParkingActiveList
                                                                         : FHub.MasksActiveList) = hubList;
}

void TMain::AreaOnExpand(TMenuArea AArea)
{
    TQORDataList* active = ActiveList(AArea);
    ClassButtonClick(AArea, active ? active->DataType() : sePKW);
}

void TMain::ClassButtonClick(TMenuArea AArea, TSearchEntryType AType)
{
    static constexpr std::array<int, 3> pages = {tpVehicles, tpParkingPlace, tpSearchMasks};
    TClassListsPage* page = AreaPage(AArea);
    page->ReleaseClass();
    SetPage(pages[AArea]);
    page->ChooseClass(AType);
    FSideMenu->MarkClass(AArea, AType);
    if (AArea != maSearchMasks)
        FBrowser->ShowListHistory(*page->ActiveList());
    if (AArea == maVehicles) {
        if (TVehicleCounterMenu* counters = FHub.VehicleCounterMenu())
            counters->VehiclesCount[AType] = 0;
        FSideMenu->SetBadge(AType, false);
    }
    UpdateBadges();
    UpdateActionStates();
}

void TMain::SetCarsCountText(const QString& AText)
{
    FVehiclesPage->SetCountText(AText);
}

// --- badges and menu size -------------------------------------------------------

void TMain::UpdateBadges()
{
    for (TSearchEntryType type : VehicleClasses)
        UpdateClassBadge(type);
}

void TMain::UpdateClassBadge(TSearchEntryType AType)
{
    if (AType >= VehicleClassCount)
        return;
    const TVehicleCounterMenu* counters = FHub.VehicleCounterMenu();
    FSideMenu->SetBadge(AType, counters && counters->VehiclesCount.value(AType) >= 1);
}

bool TMain::SmallMenu() const
{
    return FSideMenu->Small();
}

bool TMain::DrawerShown() const
{
    return FSideMenu->DrawerShown();
}

void TMain::ShowDrawer(bool AShow)
{
    FSideMenu->ShowDrawer(AShow);
}

void TMain::SetMenuSize(bool ASmall)
{
    FSideMenu->SetSmall(ASmall);
    for (TWindowPage* page :
         std::initializer_list<TWindowPage*>{FVehiclesPage, FAuctionsPage, FParkingPage, FStockSearchPage})
        page->ResetListMargins();
    UpdateBadges();
}

void TMain::SetBigSizeMenu()
{
    SetMenuSize(false);
}

void TMain::SetSmallSizeMenu()
{
    SetMenuSize(true);
}
