#pragma once
// The main window: it composes its parts (the frame with the pages, the
// tool bar, the page switching, the stands over the pages, the start view)
// and owns the window's events. The hub lives below it and reaches it only
// as THubView (TMainHubView).

#include "QOR.Data.Handling.h"
#include "QOR.GUI.MainFrame.h"
#include "QOR.GUI.MainNavigation.h"
#include "QOR.GUI.MainPages.h"
#include "QOR.GUI.Stands.h"
#include "QOR.GUI.TrayNotifier.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.View.h"
#include "QOR.GUI.MainStartView.h"
#include "QOR.GUI.Pages.Lists.h"
#include "QOR.GUI.Pages.Masks.h"
#include "QOR.GUI.Pages.MessageCentre.h"
#include "QOR.GUI.Pages.Overview.h"
#include "QOR.GUI.Pages.Ranking.h"
#include "QOR.GUI.Pages.StockSearch.h"
#include "qordatalist_fmx.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class TAccountTimers;
class TDMMain;
class TMainBrowser;
class TMainActionStates;
class TMainHubView;
class TMainPageServices;
class TMainParkingWatch;
class TMainMaskWindows;
class TMainSideWindows;
class TMainToolBar;
class TUpdateWindows;
class TWindowFront;

class TMain : public QMainWindow {
public:
    explicit TMain(TDMMain& AHub, QWidget* AParent = nullptr);
    ~TMain() override;

    // --- hooks the hub joins ------------------------------------------------
    // The hub's layout refresh after a resize, at most one pending.
    std::function<void()> OnAfterResize;

    // The pages.
    TVehiclesPage& VehiclesPage() const { return *FFrame->Parts().Vehicles; }
    TParkingPage& ParkingPage() const { return *FFrame->Parts().Parking; }
    TMasksPage& MasksPage() const { return *FFrame->Parts().Masks; }
    TStockSearchPage& StockSearchPage() const { return *FFrame->Parts().StockSearch; }
    TRankedOffersPage& PriceRankingPage() const { return *FFrame->Parts().PriceRanking; }
    TRankedOffersPage& TopOffersPage() const { return *FFrame->Parts().TopOffers; }

    // What the pages' commands ask of the window, owned by the window.
    TMainPageServices* PageServices = nullptr;
    // The checks of the parked offers, owned by the window.
    TMainParkingWatch* ParkingWatch = nullptr;
    // The commands' enabled states and the account timers.
    TMainActionStates& ActionStates() const { return *FActionStates; }
    TAccountTimers& AccountTimers() const { return *FAccountTimers; }

    // False: MainBrowser is a plain placeholder without the web engine
    // (window tests that do not look at pages); set before creating a window.
    static inline bool UseWebEngine = true;
    // The embedded browser's joins: loads, bridge, detail pages, history.
    TMainBrowser& Browser() const { return *FBrowser; }

    // Tests shorten it.
    int ResizeDelayMs = 200;

    // The window as the hub sees it.
    THubView& HubView() const;
    // The pages in their order and their lists.
    TMainPages& MainPages() const { return *FPages; }
    // The switching between the pages.
    TMainNavigation& Navigation() const { return *FNavigation; }

    // --- start-up, first showing and shut-down ---------------------------------
    TMainStartView& StartView() const { return *FStartView; }

    // The menu, base, pages, status bar, login cover and their look.
    TMainFrame& Frame() const { return *FFrame; }

    // The sheet, pop-up, notice and toast over the pages, the message centre.
    TMainStands& Stands() const { return *FStands; }

    // The last click in the window (the hub's idle handler reads it).
    QDateTime LastUserActivity;

    void setVisible(bool AVisible) override;
    // A second start or a notification's offer: the window comes up as the
    // dealer left it (a minimised one in its state before, a maximised one
    // stays maximised), raised and active.
    void BringToFront();

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void FormResize();
    // The pages' commands start acting.
    void JoinPages();
    void FormDestroy();

    // --- controls (named as the window's parts) ---------------------------------
    TMainToolBar* FToolBar = nullptr;
    TMainActionStates* FActionStates = nullptr;
    TAccountTimers* FAccountTimers = nullptr;

    std::unique_ptr<TMainFrame> FFrame;
    TMainStands* FStands = nullptr;

    TDMMain& FHub;
    std::unique_ptr<TMainNavigation> FNavigation;
    std::unique_ptr<TMainStartView> FStartView;
    std::unique_ptr<TMainBrowser> FBrowser;
    TQORBitmapContainer FBitmaps;
    std::unique_ptr<TMainPages> FPages;
    std::unique_ptr<TMainHubView> FHubView;
    std::unique_ptr<TTrayNotifier> FTrayNotifier;  // shows notifications where the desktop has no service
    std::unique_ptr<TMainMaskWindows> FMaskWindows;  // the mask list's new and edit windows
    std::unique_ptr<TMainSideWindows> FSideWindows;  // the offers' tool windows
    std::unique_ptr<TUpdateWindows> FUpdateWindows;  // the update question and notice

    TWindowFront* FFront = nullptr;
    bool FFirstCheck = true;
    bool FResizePending = false;
    bool FDestroyed = false;
};
