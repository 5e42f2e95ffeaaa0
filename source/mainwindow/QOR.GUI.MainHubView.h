#pragma once
// The main window as the hub sees it: each call goes to the part of the
// window that owns it (the pages and their lists, the side menu, the
// browser, the stands, the start, the page switching) or to the window
// for its frame.

#include "QOR.Hub.View.h"

class QLabel;
class QWidget;
class TMain;
class TMainBrowser;
class TMainPages;
class TMainStands;
class TMainStartView;
class TRankingTable;
class TSideMenu;
class THubNavigation;

class TMainHubView : public THubView {
public:
    struct TParts {
        TMain& Window;
        TMainPages& Pages;
        TSideMenu& Menu;
        TMainBrowser& Browser;
        TMainStands& Stands;
        TMainStartView& Start;
        QWidget& PageStack;
        QLabel& VehicleCounter;  // in the status bar
    };
    // AHub: the counters behind the side menu's badges.
    TMainHubView(const TParts& AParts, const THubNavigation& AHub);

    THubList* CarsList(TSearchEntryType AType) override;
    THubList* ParkingList(TSearchEntryType AType) override;
    THubList* MasksList(TSearchEntryType AType) override;
    THubList* ParallelList() override;
    THubPage CurrentPage() const override;
    void DoInitCreate(const QString& AUsername, const QString& APassword) override;
    void CloseMainWindow() override;
    bool IsMinimised() const override;
    void SetCarsCountText(const QString& AText) override;
    void UpdateBadges() override;
    void ShowVehicleCounter(bool AVisible, const QString& AText) override;
    void SetParallelSearchCount(int ACount) override;
    void ShowOverview() override;
    void ShowOffer(TSearchEntryType AType, const QString& AIntID) override;
    void ApplyResizeLayout(const THubResizeLayout& ALayout) override;
    int ScreenWidth() const override;
    int WindowWidth() const override;
    void ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                        double AFontSize) override;
    void MessageCenterChanged(const std::vector<THubMessage>& AEntries) override;
    bool NoticeShown() const override;
    void ShowNotice(const QString& AText, TAlphaColor AColor, int AAutoCloseMs) override;
    void AskOkCancel(const QString& AText, std::function<void(bool AOk)> ADone) override;
    void ShowWarning(const QString& AText) override;
    void AddTableEntry(THubTable ATable, std::unique_ptr<TDataEntry> AEntry) override;
    bool TableShowsOffer(THubTable ATable, const QString& AIntID) override;
    void RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired) override;
    QDateTime UserActivity() const override;
    void BlankBrowsers(bool APause) override;

private:
    TRankingTable& Table(THubTable ATable) const;

    TMain& FWindow;
    TMainPages& FPages;
    TSideMenu& FMenu;
    TMainBrowser& FBrowser;
    TMainStands& FStands;
    TMainStartView& FStart;
    QWidget& FPageStack;
    QLabel& FVehicleCounter;
    const THubNavigation& FHub;
};
