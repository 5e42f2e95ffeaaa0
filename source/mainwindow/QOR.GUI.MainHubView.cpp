/*
 * Carries the hub's calls to the parts of the main window and answers its questions about them, so
 * the hub needs to know no widget. Most methods forward one call and keep no state. The page
 * methods go through TMain's navigation and run the same path as a click in the side menu.
 * ApplyResizeLayout does more: it spreads one layout decision over the menu, the notice and the
 * browser panels.
 */
#include "QOR.GUI.MainHubView.h"

#include "QOR.GUI.MainPages.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.GUI.MainStartView.h"
#include "QOR.GUI.Stands.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include <QLabel>
#include <QScreen>

#include <algorithm>

// AParts may be a temporary, as its references are copied out one by one. The objects behind them
// and AHub have to outlive the view.
TMainHubView::TMainHubView(const TParts& AParts, const THubNavigation& AHub)
    : FWindow(AParts.Window), FPages(AParts.Pages), FMenu(AParts.Menu), FBrowser(AParts.Browser),
      FStands(AParts.Stands), FStart(AParts.Start), FPageStack(AParts.PageStack), FVehicleCounter(AParts.VehicleCounter), FHub(AHub)
{
}

// --- the pages and their lists ----------------------------------------------------

THubList* TMainHubView::CarsList(TSearchEntryType AType)
{
    return FPages.CarsList(AType);
}

THubList* TMainHubView::ParkingList(TSearchEntryType AType)
{
    return FPages.ParkingList(AType);
}

THubList* TMainHubView::MasksList(TSearchEntryType AType)
{
    return FPages.MasksList(AType);
}

THubList* TMainHubView::ParallelList()
{
    return FPages.ParallelList();
}

void TMainHubView::SetCarsCountText(const QString& AText)
{
    FPages.Parts().Vehicles->SetCountText(AText);
}

void TMainHubView::SetParallelSearchCount(int ACount)
{
    // The results are shown even for a count of 0, unlike in
    // TMainNavigation::exParallelSearchClick, which decides by the rows in the list.
    TStockSearchPage& page = *FPages.Parts().StockSearch;
    page.SetResultsShown(true);
    page.SetCount(ACount);
}

TRankingTable& TMainHubView::Table(THubTable ATable) const
{
    // Any value other than htTopOffers leads to the price ranking's table.
    return *(ATable == htTopOffers ? FPages.Parts().TopOffers : FPages.Parts().PriceRanking)->Table();
}

// The entry's ownership moves on to the table; the caller's pointer is empty afterwards.
void TMainHubView::AddTableEntry(THubTable ATable, std::unique_ptr<TDataEntry> AEntry)
{
    Table(ATable).AddEntry(std::move(AEntry));
}

bool TMainHubView::TableShowsOffer(THubTable ATable, const QString& AIntID)
{
    return Table(ATable).Model().Contains(AIntID);
}

void TMainHubView::RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired)
{
    Table(ATable).Model().RemoveIf(AExpired);
}

// --- side menu and browser ----------------------------------------------------------

void TMainHubView::UpdateBadges()
{
    FMenu.ShowBadges(FHub.VehicleCounterMenu());
}

void TMainHubView::BlankBrowsers(bool APause)
{
    FBrowser.Blank(APause);
}

// --- the page switching and the window's frame --------------------------------------

THubPage TMainHubView::CurrentPage() const
{
    return FWindow.Navigation().CurrentPage();
}

void TMainHubView::ShowOverview()
{
    // Acts as a click on the overview's expander, so it also blanks the browser, loads the start
    // page and closes the menu's drawer.
    FWindow.Navigation().OverviewClick();
}

void TMainHubView::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    FWindow.Navigation().ShowOffer(AType, AIntID);
}

void TMainHubView::CloseMainWindow()
{
    FWindow.close();
}

bool TMainHubView::IsMinimised() const
{
    return FWindow.isMinimized();
}

int TMainHubView::ScreenWidth() const
{
    const QScreen* shown = FWindow.screen();
    // QWidget::screen can return null, for which the width is 0. Otherwise it is in
    // device-independent pixels, the same unit as WindowWidth.
    return shown ? shown->geometry().width() : 0;
}

int TMainHubView::WindowWidth() const
{
    return FWindow.width();
}

QDateTime TMainHubView::UserActivity() const
{
    return FWindow.LastUserActivity;
}

// --- the start, the layout and the stands ----------------------------------------------

void TMainHubView::DoInitCreate(const QString& AUsername, const QString& APassword)
{
    FStart.DoInitCreate(AUsername, APassword);
}

void TMainHubView::ShowVehicleCounter(bool AVisible, const QString& AText)
{
    // The text is set before the label is shown, so an outdated count doesn't flash up.
    FVehicleCounter.setText(AText);
    FVehicleCounter.setVisible(AVisible);
}

void TMainHubView::ApplyResizeLayout(const THubResizeLayout& ALayout)
{
    // Only a change of size touches the menu, so a drawer opened meanwhile
    // keeps its content.
    if (ALayout.SmallMenu != FMenu.Small())
        FMenu.SetSmall(ALayout.SmallMenu);
    FStands.FitNotice();
    // With pnKeep the panels keep both width and visibility. Otherwise each gets both, even when
    // it is being hidden.
    if (ALayout.BrowserPanels != THubResizeLayout::pnKeep) {
        const bool show = ALayout.BrowserPanels == THubResizeLayout::pnShow;
        // Every browser area but the overview's.
        const TMainBrowser::TPanels panels = FPages.BrowserPanels();
        // Relies on BrowserPanels being in TQORBrowserArea order, with the overview before
        // baVehicles. The width has a floor of 12: a PanelWidth of 5 gives 12, one of 300 stays
        // 300.
        for (auto panel = panels.begin() + baVehicles; panel != panels.end(); ++panel) {
            (*panel)->setFixedWidth(std::max(12, ALayout.PanelWidth));
            (*panel)->setVisible(show);
        }
    }
    // Only schedules a repaint of the stack; it doesn't lay it out again.
    FPageStack.update();
}

void TMainHubView::ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                                  double AFontSize)
{
    FStands.ShowToastFrame(ACaption, AMSG, AType, ADurationMs, AFontSize);
}

void TMainHubView::MessageCenterChanged(const std::vector<THubMessage>& AEntries)
{
    FStands.MessageCenterChanged(AEntries);
}

bool TMainHubView::NoticeShown() const
{
    return FStands.NoticeShown();
}

void TMainHubView::ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs)
{
    FStands.ShowNotice(AText, AColor, AAutoCloseMs);
}

void TMainHubView::AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone)
{
    // ADone is moved along, so the answer goes straight to the caller's function and not through
    // this view.
    FStands.AskOkCancel(AText, std::move(ADone));
}

void TMainHubView::ShowWarning(const QString& AText)
{
    FStands.ShowWarning(AText);
}
