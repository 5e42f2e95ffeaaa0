// The main window: creation, first show, resizing, the close that
// starts the shut-down, the global keys and the user-activity stamp.

#include "QOR.GUI.MainHubView.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Main.FormStates.h"
#include "QOR.OSX.GUI.Forms.Main.MaskWindows.h"
#include "QOR.OSX.GUI.Forms.Main.SideWindows.h"
#include "QOR.GUI.AccountTimers.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.GUI.UpdateNotice.h"
#include "QOR.GUI.WindowFront.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Utils.Misc.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

using namespace mainwindow;

// Builds the window's parts in the order of their dependencies: the frame supplies the page parts,
// these feed the pages, and the browser and navigation come after what they refer to. Several
// callbacks handed over early reach for members such as FBrowser, FStands or FStartView that are
// created further down, so they must not be called before those exist.
TMain::TMain(TDMMain& AHub, QWidget* AParent)
    : QMainWindow(AParent),
      FHub(AHub),
      FBitmaps(CheckBitmaps())
{
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("QOR Plus"));
    resize(1000, 650);
    setMinimumSize(850, 600);
    // Before the stored frame: a maximised start is the state to come back to.
    FFront = new TWindowFront(*this);
    SaveFormStates(this, QStringLiteral("TMain"));
    // Marks that no show has happened yet; setVisible uses it to divert the first request.
    FFirstCheck = true;
    FToolBar = new TMainToolBar(*this, FHub, FHub, FHub, FHub,
                                {[this] { return FFrame->PageStack().currentWidget(); }, [this] { FBrowser->Blank(false); },
                                 [this] { FormResize(); }, [this] { return FStands->SheetFrame(); },
                                 [this] { FStands->PrepareSheet(); },
                                 [this](QWidget* AFrame) { FStands->ShowSheet(AFrame); },
                                 [this] { FStands->SheetClosed(); }});
    addToolBar(Qt::TopToolBarArea, FToolBar);
    FFrame = std::make_unique<TMainFrame>(*this, *FToolBar, FBitmaps, FHub, FHub, FHub,
                                          [this] { LastUserActivity = qor::Now(); }, UseWebEngine);
    const TMainPages::TParts& parts = FFrame->Parts();
    FPages = std::make_unique<TMainPages>(FHub, FHub, parts);
    FActionStates = new TMainActionStates({{parts.Vehicles, parts.Auctions, parts.Parking, parts.Masks, parts.StockSearch,
                                            parts.PriceRanking, parts.TopOffers},
                                           parts.Parking, [this] { FBrowser->Blank(false); }},
                                          this);
    // The base and the login cover receive their own mouse events, which would not reach the
    // window's handlers reliably, so eventFilter watches both for user activity.
    FFrame->Base().installEventFilter(this);
    FFrame->LoginCover().installEventFilter(this);
    FStands = new TMainStands(FFrame->Base(), FFrame->MainPanel(), *parts.Overview->Browser(), FFrame->SideMenu(),
                              *parts.Vehicles->BrowserPanel(),
                              {[this] { return Navigation().CurrentPage(); }, [this] { Navigation().OverviewClick(); },
                               [this] { FBrowser->Blank(false); }, [this] { return FHub.IsDarkMode(); }},
                              this);
    FStartView = std::make_unique<TMainStartView>(
        *this,
        TMainStartFrame{FFrame->Base(), FFrame->LoginCover(), *parts.Overview->Browser(), FFrame->SideMenu(), *FToolBar},
        AHub, AHub, AHub, AHub, AHub);
    FBrowser = std::make_unique<TMainBrowser>(*this, FHub, FHub, FHub, *parts.Overview->Browser(),
                                              FPages->BrowserPanels());
    FBrowser->BuildBars();
    PageServices = new TMainPageServices(*this, FHub, FHub);
    ParkingWatch = new TMainParkingWatch(*this, FHub, FHub, UseWebEngine);
    FMaskWindows = std::make_unique<TMainMaskWindows>(*this, FHub, FHub);
    // The page services are created before the mask and side windows, so both are handed in
    // afterwards. This happens before JoinPages ties the pages together.
    PageServices->SetMaskWindows(FMaskWindows.get());
    FSideWindows = std::make_unique<TMainSideWindows>(*this, FHub, FBitmaps);
    PageServices->SetSideWindows(FSideWindows.get());
    JoinPages();
    // Created after pages, browser and stands because it holds references to all of them. In the
    // menu callback, hpTopOffers goes to the top offers and any other page value to the price
    // ranking.
    FNavigation = std::make_unique<TMainNavigation>(
        TMainNavigation::TParts{FFrame->PageStack(), FFrame->SideMenu(), *FPages, *FBrowser, *FStands}, FHub,
        TMainNavigation::TJoins{[this] { BringToFront(); },
                                [stock = parts.StockSearch] { stock->ShowSearchMask(nullptr); },
                                [this](THubPage APage) {
                                    (APage == hpTopOffers ? TopOffersPage() : PriceRankingPage()).MenuClick();
                                },
                                [this] { FActionStates->Update(); }, [this] { LastUserActivity = qor::Now(); }});
    FBrowser->WireLists();

    FFrame->Join({FBrowser->View(), *FStands, *FPages});
    FBrowser->Place(baOverview);
    FFrame->PageStack().setCurrentIndex(tpOverview);

    // Runs before the hub is given its view further down, at a point where the frame is already
    // joined and the overview selected.
    FStartView->CheckDatabase();

    FAccountTimers = new TAccountTimers(FHub, FHub,
                                        {[this] { return FStartView->RunLogin(); },
                                         [this] {
                                             if (ParkingWatch)
                                                 ParkingWatch->CheckParkingEntries(false, false);
                                         }},
                                        this);
    FActionStates->Update();
    // Set late on purpose of order: FormResize tests for an empty function, so a resize during
    // construction does no harm. The width is read when the refresh runs, not when the resize
    // arrived.
    OnAfterResize = [this] { FHub.UMAFTER_RESIZE(width(), FFrame->Parts().Vehicles->BrowserPanelShown()); };
    FStands->OnMessageCenterClear = [this] { FHub.ClearMessageCenter(); };
    FTrayNotifier = std::make_unique<TTrayNotifier>(windowIcon());
    FTrayNotifier->OnActivated = [this](const QString& AName) {
        // Only a starting value. Type and id are used when OfferOfNotification recognises an offer
        // in the name; other notifications open nothing.
        TSearchEntryType type = sePKW;
        QString id;
        if (THubAlerts::OfferOfNotification(AName, type, id))
            Navigation().ShowOffer(type, id);
    };
    // Registers a plain pointer outside this object, as do SetView and the update prompt below.
    // The destructor has to take all three back.
    SetFallbackNotifier(FTrayNotifier.get());
    FHubView = std::make_unique<TMainHubView>(
        TMainHubView::TParts{*this, *FPages, FFrame->SideMenu(), *FBrowser, *FStands, *FStartView, FFrame->PageStack(),
                             FFrame->VehicleCounter()}, FHub);
    FHub.SetView(FHubView.get());
    FUpdateWindows = std::make_unique<TUpdateWindows>(this);
    if (THubUpdate* update = FHub.Update())
        update->Prompt = FUpdateWindows.get();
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
    // Also covers a window destroyed without having been closed. Parts that have this window as
    // their Qt parent are still alive here, since children are deleted only after this body.
    FormDestroy();
    // Each registration is withdrawn only if it still points to this window's object, so a
    // successor that has registered meanwhile keeps its place.
    if (FallbackNotifier() == FTrayNotifier.get())
        SetFallbackNotifier(nullptr);
    if (FHub.View() == FHubView.get())
        FHub.SetView(nullptr);
    if (THubUpdate* update = FHub.Update(); update && update->Prompt == FUpdateWindows.get())
        update->Prompt = nullptr;
}

// --- window events ------------------------------------------------------------------

void TMain::setVisible(bool AVisible)
{
    // The first show request goes to the first-start road before the frame
    // is mapped; the road shows the window when it is ready. Hiding it from
    // within the show would still map an empty frame behind the first-start
    // window.
    if (AVisible && FFirstCheck && FStartView->OnFirstShow) {
        // Cleared before the call, because the first-start road shows the window itself. With the
        // flag still set, that show would be diverted here again.
        FFirstCheck = false;
        FStartView->OnFirstShow();
        return;
    }
    QMainWindow::setVisible(AVisible);
}

void TMain::BringToFront()
{
    FFront->BringToFront();
}

void TMain::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    // Ends the first-show state on the direct path too, when no OnFirstShow was set and the window
    // appeared at once.
    FFirstCheck = false;
    FToolBar->update();
}

void TMain::resizeEvent(QResizeEvent* AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    FormResize();
}

// Closes the drawer at once on each call but delays the refresh. The wait counts from the first
// call of a burst and is not extended: with calls at 0 and 10 ms, one refresh comes ResizeDelayMs
// after the first and sees the latest width.
void TMain::FormResize()
{
    FFrame->SideMenu().ShowDrawer(false);
    // One refresh for a burst of resizes: none starts while one waits.
    if (FResizePending)
        return;
    FResizePending = true;
    QTimer::singleShot(ResizeDelayMs, this, [this] {
        // Cleared before the callback, so a resize caused by the refresh can schedule another one.
        FResizePending = false;
        if (OnAfterResize)
            OnAfterResize();
    });
}

void TMain::mousePressEvent(QMouseEvent* AEvent)
{
    LastUserActivity = qor::Now();
    QMainWindow::mousePressEvent(AEvent);
}

// Qt passes a key up to the window when the focused widget has not accepted it, so Return in a
// field that handles it does not arrive here. Escape and Return end here; other keys go on to the
// base class.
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
    // The frame's base and login cover: a click there is the user's.
    if (AEvent->type() == QEvent::MouseButtonRelease)
        LastUserActivity = qor::Now();
    // The release is only noted, not consumed, so the watched widget still gets its click.
    return QMainWindow::eventFilter(AObject, AEvent);
}

// --- close and shut-down ----------------------------------------------------------

void TMain::closeEvent(QCloseEvent* AEvent)
{
    // QueryClose decides whether the window may close. On refusal the event is rejected and
    // nothing is released, so the window goes on working.
    AEvent->setAccepted(FStartView->QueryClose());
    if (AEvent->isAccepted()) {
        // Timers and watchers stop before the hub unloads its data, so none of them fires into
        // data that is already gone.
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
    // Set before the releases. ActionStatesChanged tests the same flag, so changes raised during
    // the shut-down no longer queue an update.
    FDestroyed = true;
    if (ParkingWatch)
        ParkingWatch->Shutdown();
    FAccountTimers->Stop();
    FActionStates->Finish();
    FStands->StopToast();
}
