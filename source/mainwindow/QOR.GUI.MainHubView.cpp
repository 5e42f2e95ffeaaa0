#include "QOR.GUI.MainHubView.h"

#include "QOR.GUI.MainPages.h"
#include "QOR.GUI.SideMenu.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include <QScreen>

TMainHubView::TMainHubView(TMain& AWindow, TMainPages& APages, TSideMenu& AMenu, TMainBrowser& ABrowser,
                           const THubNavigation& AHub)
    : FWindow(AWindow), FPages(APages), FMenu(AMenu), FBrowser(ABrowser), FHub(AHub)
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
    TStockSearchPage& page = *FPages.Parts().StockSearch;
    page.SetResultsShown(true);
    page.SetCount(ACount);
}

TRankingTable& TMainHubView::Table(THubTable ATable) const
{
    return *(ATable == htTopOffers ? FPages.Parts().TopOffers : FPages.Parts().PriceRanking)->Table();
}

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

// --- the window: its frame and its page switching --------------------------------------

THubPage TMainHubView::CurrentPage() const
{
    return FWindow.CurrentPage();
}

void TMainHubView::ShowOverview()
{
    FWindow.OverviewClick();
}

void TMainHubView::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    FWindow.ShowOffer(AType, AIntID);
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

// --- the start and the stands ----------------------------------------------------------

void TMainHubView::DoInitCreate(const QString& AUsername, const QString& APassword)
{
    FWindow.DoInitCreate(AUsername, APassword);
}

void TMainHubView::ShowVehicleCounter(bool AVisible, const QString& AText)
{
    FWindow.ShowVehicleCounter(AVisible, AText);
}

void TMainHubView::ApplyResizeLayout(const THubResizeLayout& ALayout)
{
    FWindow.ApplyResizeLayout(ALayout);
}

void TMainHubView::ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                                  double AFontSize)
{
    FWindow.ShowToastFrame(ACaption, AMSG, AType, ADurationMs, AFontSize);
}

void TMainHubView::MessageCenterChanged(const std::vector<THubMessage>& AEntries)
{
    FWindow.MessageCenterChanged(AEntries);
}

bool TMainHubView::NoticeShown() const
{
    return FWindow.NoticeShown();
}

void TMainHubView::ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs)
{
    FWindow.ShowNotice(AText, AColor, AAutoCloseMs);
}

void TMainHubView::AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone)
{
    FWindow.AskOkCancel(AText, std::move(ADone));
}

void TMainHubView::ShowWarning(const QString& AText)
{
    FWindow.ShowWarning(AText);
}
