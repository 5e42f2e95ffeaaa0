/*
 * Turns clicks in the side menu, and calls that imitate them, into page changes. Expanders that
 * only switch go through SwitchPage and its table, while class rows go through ClassButtonClick,
 * which also chooses the page's list. A change of the stack's index raises currentChanged, and
 * tcMainChange then moves the browser and sets which lists are visible. That slot runs inside
 * SetPage, so code after SetPage can count on it being done. The functions in FJoins are optional
 * and are tested before each call.
 */
#include "QOR.GUI.MainNavigation.h"

#include "QOR.GUI.Stands.h"
#include "QOR.Hub.Navigation.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.Startup.h"

#include <QStackedWidget>

#include <array>
#include <optional>

namespace {

// What an expander that only switches pages switches to, by its tag, and
// whether the switch drops the pictures of the rows out of sight only
// (none: it drops nothing).
struct TMenuSwitch {
    TMainPage Page;
    // False still clears, only with the other argument; an empty value is what skips the clearing.
    std::optional<bool> ClearOnlyVisible;
};

// Indexed by TMenuTag, so the rows must keep the tags' order. The table ends at mtParallelSearch,
// and SwitchPage must not be given a later tag.
const std::array<TMenuSwitch, mtParallelSearch + 1> MenuSwitches = {{
    {tpOverview, false},
    {tpVehicles, true},
    {tpAuctions, false},
    {tpParkingPlace, false},
    {tpSearchMasks, std::nullopt},
    {tpParallelSearch, true},
}};

}  // namespace

TMainNavigation::TMainNavigation(const TParts& AParts, const THubNavigation& AHub, TJoins AJoins)
    : tcMain(AParts.PageStack), FSideMenu(AParts.Menu), FPages(AParts.Pages), FBrowser(AParts.Browser),
      FStands(AParts.Stands), FHub(AHub), FJoins(std::move(AJoins))
{
    ConnectMenu();
    // Listens to the stack itself, so a page change made elsewhere than in SetPage is followed
    // too.
    connect(&tcMain, &QStackedWidget::currentChanged, this, [this] { tcMainChange(); });
}

void TMainNavigation::ConnectMenu()
{
    // The tag is used as the index without a range test, so the order must match TMenuTag: tag 3
    // calls ParkingPlaceClick. The lambda copies the array, which is gone when this method
    // returns.
    const std::array<void (TMainNavigation::*)(), 9> clicks = {
        &TMainNavigation::OverviewClick,       &TMainNavigation::VehiclesClick,
        &TMainNavigation::exAuctionsClick,     &TMainNavigation::ParkingPlaceClick,
        &TMainNavigation::MasksClick,          &TMainNavigation::exParallelSearchClick,
        &TMainNavigation::exPriceRankingClick, &TMainNavigation::exTopOffersClick,
        &TMainNavigation::exMessageCenterClick};
    connect(&FSideMenu, &TSideMenu::ExpanderClicked, this, [this, clicks](int ATag) { (this->*clicks[ATag])(); });
    connect(&FSideMenu, &TSideMenu::AreaExpanded, this, [this](TMenuArea AArea) { AreaOnExpand(AArea); });
    connect(&FSideMenu, &TSideMenu::SizeChanged, this, [this] { FPages.ResetListMargins(); });
    // Only a choice by mouse counts as user activity. ShowOffer and AreaOnExpand call
    // ClassButtonClick directly and so don't count.
    connect(&FSideMenu, &TSideMenu::ClassChosen, this, [this](TMenuArea AArea, TSearchEntryType AType, bool AByMouse) {
        if (AByMouse && FJoins.UserActive)
            FJoins.UserActive();
        ClassButtonClick(AArea, AType);
    });
}

THubPage TMainNavigation::CurrentPage() const
{
    return TMainPages::HubPage(tcMain.currentIndex());
}

void TMainNavigation::CloseExpanders(int AIgnoreID)
{
    FSideMenu.CloseExpanders(AIgnoreID);
}

int TMainNavigation::CurrentPageIndex() const
{
    return tcMain.currentIndex();
}

void TMainNavigation::SetPage(int APage)
{
    // When the page is already shown there is no currentChanged, and tcMainChange doesn't run.
    if (tcMain.currentIndex() != APage)
        tcMain.setCurrentIndex(APage);
}

void TMainNavigation::SwitchPage(TMenuTag ATag)
{
    const TMenuSwitch& to = MenuSwitches[ATag];
    SetPage(to.Page);
    CloseExpanders(ATag);
    if (to.ClearOnlyVisible)
        FPages.ClearCaches(*to.ClearOnlyVisible);
}

void TMainNavigation::VehiclesClick()
{
    SwitchPage(mtVehicles);
}

void TMainNavigation::ParkingPlaceClick()
{
    SwitchPage(mtParkingPlace);
}

void TMainNavigation::exAuctionsClick()
{
    SwitchPage(mtAuctions);
}

void TMainNavigation::MasksClick()
{
    SwitchPage(mtSearchMasks);
}

void TMainNavigation::exParallelSearchClick()
{
    SwitchPage(mtParallelSearch);
    // Without results the group waits for the search mask, which opens.
    TStockSearchPage& page = *FPages.Parts().StockSearch;
    const bool results = page.List()->RowCount() > 0;
    page.SetResultsShown(results);
    if (!results && FJoins.ShowParallelSearchMask)
        FJoins.ShowParallelSearchMask();
}

// The page switch is left to RankingMenuClick; here only the menu's drawer is closed.
void TMainNavigation::exPriceRankingClick()
{
    if (FJoins.RankingMenuClick)
        FJoins.RankingMenuClick(hpPriceRanking);
    FSideMenu.ShowDrawer(false);
}

void TMainNavigation::exTopOffersClick()
{
    if (FJoins.RankingMenuClick)
        FJoins.RankingMenuClick(hpTopOffers);
    FSideMenu.ShowDrawer(false);
}

// Opens over the current page; the stack's index doesn't change.
void TMainNavigation::exMessageCenterClick()
{
    CloseExpanders(mtMessageCenter);
    FStands.OpenMessageCenter();
}

void TMainNavigation::OverviewClick()
{
    // Blanked before the switch, so that another page's content doesn't appear in the overview's
    // place.
    FBrowser.ShowBlank();
    SwitchPage(mtOverview);
    // The drawer is tested here, before the last line closes it; while it is open, this step
    // leaves a hidden view hidden.
    if (!FBrowser.View().isVisible() && !FSideMenu.DrawerShown())
        FBrowser.View().show();
    FBrowser.ShowStartPage(TStartupSequence::StartPageURL());
    FSideMenu.ShowDrawer(false);
}

void TMainNavigation::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    // Types beyond the vehicle classes have no list, and AType indexes the class lists below.
    if (int(AType) >= VehicleClassCount)
        return;
    // A new offer's row, or else the parked offer's.
    for (const TMenuArea area : {maVehicles, maParkingPlace}) {
        TQORDataList* list = FPages.AreaLists(area)[AType];
        const int row = list ? list->GetNodeByIntID(AIntID) : -1;
        if (row < 0)
            continue;
        // Called only once a row is found, so an offer that is gone leaves the window alone.
        if (FJoins.BringUp)
            FJoins.BringUp();
        ClassButtonClick(area, AType);
        list->SetItemIndex(row);
        // The pane beside the list shows the offer, as after a click on its row.
        TQORDataListEvents::Raise(list->Events.OnClick, TQORRowRef{list->Items().Row(row), row});
        return;
    }
}

void TMainNavigation::tcMainChange()
{
    const int page = tcMain.currentIndex();
    const TMainPages::TParts& parts = FPages.Parts();
    // Pages without a browser area, the auctions and the search masks, leave the browser where it
    // was.
    if (const auto area = TMainPages::BrowserArea(page))
        FBrowser.Place(*area);
    parts.PriceRanking->Table()->setVisible(page == tpPriceRanking);
    parts.TopOffers->Table()->setVisible(page == tpTopOffers);
    parts.Vehicles->ShowActive(page == tpVehicles);
    if (TQORDataList* active = parts.Vehicles->ActiveList(); active && page == tpVehicles)
        FBrowser.ShowListHistory(*active);
    parts.Parking->ShowActive(page == tpParkingPlace);
    parts.StockSearch->List()->setVisible(page == tpParallelSearch);
    if (FJoins.UpdateActionStates)
        FJoins.UpdateActionStates();
}

void TMainNavigation::AreaOnExpand(TMenuArea AArea)
{
    TQORDataList* active = FPages.ActiveList(AArea);
    // An area with no active list yet opens with sePKW.
    ClassButtonClick(AArea, active ? active->DataType() : sePKW);
}

void TMainNavigation::ClassButtonClick(TMenuArea AArea, TSearchEntryType AType)
{
    static constexpr std::array<int, 3> pages = {tpVehicles, tpParkingPlace, tpSearchMasks};
    TClassListsPage& page = FPages.AreaPage(AArea);
    // SetPage runs tcMainChange between ReleaseClass and ChooseClass, so that slot can't count on
    // an active list and tests for one. After ChooseClass the active list is dereferenced without
    // a test.
    page.ReleaseClass();
    SetPage(pages[AArea]);
    page.ChooseClass(AType);
    FSideMenu.MarkClass(AArea, AType);
    if (AArea != maSearchMasks)
        FBrowser.ShowListHistory(*page.ActiveList());
    if (AArea == maVehicles) {
        // The count is set to zero before ShowBadges reads the counters below; in the other order
        // the class just opened would be drawn with its old count.
        FPages.ClassSeen(AType);
        FSideMenu.SetBadge(AType, false);
    }
    FSideMenu.ShowBadges(FHub.VehicleCounterMenu());
    if (FJoins.UpdateActionStates)
        FJoins.UpdateActionStates();
}
