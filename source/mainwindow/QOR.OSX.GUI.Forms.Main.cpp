// The main window's frame: creation, first show, resizing, the close that
// starts the shut-down, the global keys and the user-activity stamp.

#include "QOR.GUI.MainHubView.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.FormStates.h"
#include "QOR.OSX.GUI.Forms.Main.MaskWindows.h"
#include "QOR.OSX.GUI.Forms.Main.SideWindows.h"
#include "QOR.GUI.AccountTimers.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.ToolBar.h"

#include "QOR.Data.Handling.h"
#include "QOR.GUI.Appearance.h"
#include "QOR.Database.Base.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Utils.Misc.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

using namespace mainwindow;

TMain::TMain(TDMMain& AHub, QWidget* AParent)
    : QMainWindow(AParent),
      FHub(AHub),
      FBitmaps(CheckBitmaps())
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("QOR Plus"));
    resize(1000, 650);
    setMinimumSize(850, 600);
    SaveFormStates(this, QStringLiteral("TMain"));
    FFirstCheck = true;
    FToolBar = new TMainToolBar(*this, FHub, FHub,
                                {[this] { return tcMain->currentWidget(); }, [this] { FBrowser->ShowBlank(); },
                                 [this] { FormResize(); }, [this] { return FStands->SheetFrame(); },
                                 [this] { FStands->PrepareSheet(); },
                                 [this](QWidget* AFrame) { FStands->ShowSheet(AFrame); },
                                 [this] { FStands->SheetClosed(); }});
    addToolBar(Qt::TopToolBarArea, FToolBar);
    BuildMenuBar();
    BuildBase();
    FStands = new TMainStands(*lBase, *pMain, *FParts.Overview->Browser(), *FSideMenu, *FParts.Vehicles->BrowserPanel(),
                              {[this] { return Navigation().CurrentPage(); }, [this] { Navigation().OverviewClick(); },
                               [this] { FBrowser->ShowBlank(); }, [this] { return FHub.IsDarkMode(); }},
                              this);
    FStartView = std::make_unique<TMainStartView>(
        *this, TMainStartFrame{*lBase, *lLogin, *FParts.Overview->Browser(), *FSideMenu, *FToolBar}, AHub, AHub, AHub);
    FBrowser = std::make_unique<TMainBrowser>(*this, FHub, *FParts.Overview->Browser(), FPages->BrowserPanels());
    FBrowser->BuildBars();
    Commands = new TMainCommands(*this, FHub);
    ParkingWatch = new TMainParkingWatch(*this, FHub, UseWebEngine);
    FMaskWindows = std::make_unique<TMainMaskWindows>(*this, FHub);
    Commands->SetMaskWindows(FMaskWindows.get());
    FSideWindows = std::make_unique<TMainSideWindows>(*this, FHub, FBitmaps);
    Commands->SetSideWindows(FSideWindows.get());
    RankingPages = new TMainRankingPages(*this, FHub);
    FNavigation = std::make_unique<TMainNavigation>(
        TMainNavigation::TParts{*tcMain, *FSideMenu, *FPages, *FBrowser, *FStands}, FHub,
        TMainNavigation::TJoins{[this] {
                                    if (isMinimized())
                                        showNormal();
                                    show();
                                    raise();
                                    activateWindow();
                                },
                                [this] { Commands->ShowParallelSearchMask(nullptr); },
                                [this](THubPage APage) { RankingPages->MenuClick(RankingPages->Page(APage)); },
                                [this] { FActionStates->Update(); }, [this] { LastUserActivity = qor::Now(); }});
    FBrowser->WireLists();

    // The desktop's caption and the side menu's logo in place of the
    // toolbar's.
    FSideMenu->ShowLogo();
    FAppearance = new TAppearance(this);
    FHub.SetDarkMode(TAppearance::IsDark());
    FAppearance->OnChanged = [this](bool ADark) {
        FHub.SetDarkMode(ADark);
        UpdateTheme(true);
    };
    UpdateTheme(false);
    FSideMenu->SetSmall(FHub.CurrentProperties().MainMenuMode == 1);
    FBrowser->Place(baOverview);
    tcMain->setCurrentIndex(tpOverview);

    FStartView->CheckDatabase();
    FIsDeleting.fill(false);

    FAccountTimers = new TAccountTimers(FHub,
                                        {[this] { return FStartView->RunLogin(); },
                                         [this] {
                                             if (ParkingWatch)
                                                 ParkingWatch->CheckParkingEntries(false, false);
                                         }},
                                        this);
    FActionStates->Update();
    OnAfterResize = [this] { FHub.UMAFTER_RESIZE(width(), FParts.Vehicles->BrowserPanelShown()); };
    FStands->OnMessageCenterClear = [this] { FHub.ClearMessageCenter(); };
    FTrayNotifier = std::make_unique<TTrayNotifier>(windowIcon());
    FTrayNotifier->OnActivated = [this](const QString& AName) {
        TSearchEntryType type = sePKW;
        QString id;
        if (THubAlerts::OfferOfNotification(AName, type, id))
            Navigation().ShowOffer(type, id);
    };
    SetFallbackNotifier(FTrayNotifier.get());
    FHubView = std::make_unique<TMainHubView>(
        TMainHubView::TParts{*this, *FPages, *FSideMenu, *FBrowser, *FStands, *FStartView, *tcMain,
                             *lblVehicleCounter}, FHub);
    FHub.SetView(FHubView.get());
}

THubView& TMain::HubView() const
{
    return *FHubView;
}

TMain::~TMain()
{
    // The lists go after this body: their last changes must not reach the
    // half-destroyed window.
    FActionStates->Detach();
    FormDestroy();
    if (FallbackNotifier() == FTrayNotifier.get())
        SetFallbackNotifier(nullptr);
    if (FHub.View() == FHubView.get())
        FHub.SetView(nullptr);
}

// --- window events ------------------------------------------------------------------

void TMain::setVisible(bool AVisible)
{
    // The first show request goes to the first-start road before the frame
    // is mapped; the road shows the window when it is ready. Hiding it from
    // within the show would still map an empty frame behind the first-start
    // window.
    if (AVisible && FFirstCheck && FStartView->OnFirstShow) {
        FFirstCheck = false;
        FStartView->OnFirstShow();
        return;
    }
    QMainWindow::setVisible(AVisible);
}

void TMain::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    FFirstCheck = false;
    FToolBar->update();
}

void TMain::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    FormResize();
}

void TMain::FormResize()
{
    FSideMenu->ShowDrawer(false);
    // One refresh for a burst of resizes: none starts while one waits.
    if (FResizePending)
        return;
    FResizePending = true;
    QTimer::singleShot(ResizeDelayMs, this, [this] {
        FResizePending = false;
        if (OnAfterResize)
            OnAfterResize();
    });
}

void TMain::UpdateTheme(bool AFromRunning)
{
    const bool dark = FHub.IsDarkMode();
    const TAppearance::TThemePalettes palettes = TAppearance::ThemePalettes(dark);
    setPalette(palettes.Window);
    // Every other window and sheet (settings, report, side windows) takes
    // the theme too, also when the desktop's choice changes while it is open.
    QApplication::setPalette(palettes.Window);
    FSideMenu->setPalette(palettes.Menu);
    FBrowser->View().setPalette(palettes.Page);
    lLogin->setPalette(palettes.Page);
    FParts.Overview->SetLinkColour(palettes.Window.color(QPalette::Link));
    FStands->ApplyTheme(dark, palettes.Window);
    const TQORDataListTheme theme = dark ? pdtDark : pdtLight;
    for (TTranslatedDataList* list : FPages->DataLists())
        static_cast<TQORDataList*>(list)->SetTheme(theme);
    if (AFromRunning)
        FHub.ClearCaches(false, false, false);
}

void TMain::mousePressEvent(QMouseEvent* AEvent)
{
    LastUserActivity = qor::Now();
    QMainWindow::mousePressEvent(AEvent);
}

void TMain::keyPressEvent(QKeyEvent* AEvent)
{
    switch (AEvent->key()) {
    case Qt::Key_Escape:
        FStands->CloseNotice();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FStartView->DoOnGlobalReturn();
        return;
    default:
        QMainWindow::keyPressEvent(AEvent);
    }
}

bool TMain::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == lBase && AEvent->type() == QEvent::Resize) {
        lLogin->setGeometry(lBase->rect());
        if (FStands)
            FStands->PlaceMessageCenter();
    }
    // While the login covers the pages, Tab stays in the login: the side
    // menu and the pages under the cover take no focus, the toolbar only
    // the mouse's clicks.
    if (AObject == lLogin && (AEvent->type() == QEvent::ShowToParent || AEvent->type() == QEvent::HideToParent)) {
        const bool covered = AEvent->type() == QEvent::ShowToParent;
        pMain->setEnabled(!covered);
        FToolBar->SetTabReachable(!covered);
    }
    if (AEvent->type() == QEvent::MouseButtonRelease)
        LastUserActivity = qor::Now();
    return QMainWindow::eventFilter(AObject, AEvent);
}

// --- close and shut-down ----------------------------------------------------------

void TMain::closeEvent(QCloseEvent* AEvent)
{
    AEvent->setAccepted(FStartView->QueryClose());
    if (AEvent->isAccepted()) {
        FormDestroy();
        FHub.UnloadData();
    }
}

void TMain::FormDestroy()
{
    // Runs from the close and again from the destructor: the second run
    // finds nothing left to release.
    if (FDestroyed)
        return;
    FDestroyed = true;
    if (ParkingWatch)
        ParkingWatch->Shutdown();
    FAccountTimers->Stop();
    FActionStates->Finish();
    FStands->StopToast();
}
