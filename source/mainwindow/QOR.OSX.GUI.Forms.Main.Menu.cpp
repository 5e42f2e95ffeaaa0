// The page switching: the side menu's choices and the class rows' pages.

#include "QOR.GUI.MainHubView.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.ActionStates.h"

#include "uDMMain.h"

#include <QStackedWidget>

namespace {

// What an expander that only switches pages switches to, by its tag, and
// whether the switch drops the pictures of the rows out of sight only
// (none: it drops nothing).
struct TMenuSwitch {
    TMainPage Page;
    std::optional<bool> ClearOnlyVisible;
};

// The tag is the index, so the rows must stand in the order of TMenuTag, and a new tag before
// mtParallelSearch needs its row at the same place.
const std::array<TMenuSwitch, mtParallelSearch + 1> MenuSwitches = {{
    {tpOverview, false},
    {tpVehicles, true},
    {tpAuctions, false},
    {tpParkingPlace, false},
    {tpSearchMasks, std::nullopt},
    {tpParallelSearch, true},
}};

}  // namespace

THubView& TMain::HubView() const
{
    return *FHubView;
}

THubPage TMain::CurrentPage() const
{
    return TMainPages::HubPage(tcMain->currentIndex());
}

void TMain::CloseExpanders(int AIgnoreID)
{
    FSideMenu->CloseExpanders(AIgnoreID);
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

// ATag must not lie beyond mtParallelSearch, where the table ends. For example, mtVehicles shows
// tpVehicles, closes the other expanders and clears with true, while mtSearchMasks has no value
// and leaves the caches alone.
void TMain::SwitchPage(TMenuTag ATag)
{
    const TMenuSwitch& to = MenuSwitches[ATag];
    SetPage(to.Page);
    CloseExpanders(ATag);
    if (to.ClearOnlyVisible)
        FPages->ClearCaches(*to.ClearOnlyVisible);
}

void TMain::VehiclesClick()
{
    SwitchPage(mtVehicles);
}

void TMain::ParkingPlaceClick()
{
    SwitchPage(mtParkingPlace);
}

void TMain::exAuctionsClick()
{
    SwitchPage(mtAuctions);
}

void TMain::MasksClick()
{
    SwitchPage(mtSearchMasks);
}

void TMain::exParallelSearchClick()
{
    SwitchPage(mtParallelSearch);
    // Without results the group waits for the search mask, which opens.
    const bool results = FParts.StockSearch->List()->RowCount() > 0;
    FParts.StockSearch->SetResultsShown(results);
    if (!results && Commands)
        Commands->ShowParallelSearchMask(nullptr);
}

void TMain::exPriceRankingClick()
{
    // The ranking pages may not exist yet; the click then only closes the drawer.
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpPriceRanking));
    FSideMenu->ShowDrawer(false);
}

void TMain::exTopOffersClick()
{
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpTopOffers));
    FSideMenu->ShowDrawer(false);
}

void TMain::OverviewClick()
{
    // The browser is blanked before the page switch, so the previous page's content is not seen on
    // the overview while the start page loads.
    FBrowser->ShowBlank();
    SwitchPage(mtOverview);
    if (!FBrowser->View().isVisible() && !FSideMenu->DrawerShown())
        FBrowser->View().show();
    FBrowser->ShowStartPage(TStartupSequence::StartPageURL());
    FSideMenu->ShowDrawer(false);
}

void TMain::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    // Types from VehicleClassCount on have no vehicle list, and using them as an index below would
    // read past the lists.
    if (int(AType) >= VehicleClassCount)
        return;
    // A new offer's row, or else the parked offer's.
    for (const TMenuArea area : {maVehicles, maParkingPlace}) {
        TQORDataList* list = FPages->AreaLists(area)[AType];
        // A class without a list counts as not found, like an unknown ID, and the search goes on
        // to the next area.
        const int row = list ? list->GetNodeByIntID(AIntID) : -1;
        if (row < 0)
            continue;
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
        // The class is opened before the row is selected, so the list that gets the selection is
        // the one on display.
        ClassButtonClick(area, AType);
        list->SetItemIndex(row);
        return;
    }
}

// Brings everything that depends on the page in line with the current index: the browser's place,
// the visible tables and the action states. Each table is set on every change, so the one of the
// page just left is hidden by the same lines that show the new one.
void TMain::tcMainChange()
{
    const int page = tcMain->currentIndex();
    // Pages without a browser area give no value, and the browser stays where it was.
    if (const auto area = TMainPages::BrowserArea(page))
        FBrowser->Place(*area);
    FParts.PriceRanking->Table()->setVisible(page == tpPriceRanking);
    FParts.TopOffers->Table()->setVisible(page == tpTopOffers);
    FParts.Vehicles->ShowActive(page == tpVehicles);
    if (TQORDataList* active = FParts.Vehicles->ActiveList(); active && page == tpVehicles)
        FBrowser->ShowListHistory(*active);
    FParts.Parking->ShowActive(page == tpParkingPlace);
    FParts.StockSearch->List()->setVisible(page == tpParallelSearch);
    ActionStates().Update();
}

void TMain::AreaOnExpand(TMenuArea AArea)
{
    TQORDataList* active = FPages->ActiveList(AArea);
    // An area without an active list opens with the class sePKW.
    ClassButtonClick(AArea, active ? active->DataType() : sePKW);
}

void TMain::ClassButtonClick(TMenuArea AArea, TSearchEntryType AType)
{
    // Indexed by TMenuArea, so the order must be vehicles, parking place, search masks.
    static constexpr std::array<int, 3> pages = {tpVehicles, tpParkingPlace, tpSearchMasks};
    TClassListsPage& page = FPages->AreaPage(AArea);
    page.ReleaseClass();
    SetPage(pages[AArea]);
    // Must come before ActiveList() is used below, which is dereferenced without a check and
    // relies on a class having been chosen.
    page.ChooseClass(AType);
    FSideMenu->MarkClass(AArea, AType);
    if (AArea != maSearchMasks)
        FBrowser->ShowListHistory(*page.ActiveList());
    // Opening a class of new offers counts as having seen them, so its badge goes out; the parking
    // place and the masks leave it alone.
    if (AArea == maVehicles) {
        FPages->ClassSeen(AType);
        FSideMenu->SetBadge(AType, false);
    }
    FSideMenu->ShowBadges(FHub.VehicleCounterMenu());
    ActionStates().Update();
}
