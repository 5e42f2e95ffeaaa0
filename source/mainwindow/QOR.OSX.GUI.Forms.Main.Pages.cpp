// The window's composition: application menu, base layout with
// the side menu and the pages, and the pages' lists.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.ProductURL.h"
#include "QOR.GUI.SteadyLabel.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"

#include "QOR.Platform.Clock.h"
#include "QOR.Utils.GUI.h"
#include "QOR.Utils.Misc.h"
#include "uDMMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace mainwindow;


// Builds the main window's contents from the outside in. BuildMenuBar fills the menus with actions
// taken from FToolBar, which must exist by then. BuildBase creates the base widget and the page
// stack, calls BuildSideMenu and BuildPages at the points where their parent widgets exist, then
// adds the status bar and the login cover. BuildPages creates the pages, collects them in FParts
// and gives them callbacks that look up settings, translation and the parking watch when called,
// so these may change or appear later.
void TMain::BuildMenuBar()
{
    const TMainToolBar::TMenuCommands commands = FToolBar->MenuCommands();
    QMenu* app = menuBar()->addMenu(QStringLiteral("QOR Plus"));
    app->setObjectName(QStringLiteral("MainMenu"));
    app->addAction(commands.About);
    app->addSeparator();
    app->addAction(commands.Properties);
    app->addSeparator();
    app->addAction(commands.Quit);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Hilfe"));
    help->addAction(commands.SystemStatus);
    help->addAction(commands.RemoteTool);
    help->addSeparator();
    help->addAction(commands.Help);
    // The window's own toolbar carries the commands; the menu is the
    // desktop's place for them and stays out of the window on Linux.
    menuBar()->setNativeMenuBar(true);
    menuBar()->hide();
}

void TMain::BuildBase()
{
    lBase = Named(new QWidget(this), "lBase");
    auto* base = Column(lBase);
    pMain = Named(new QWidget(lBase), "pMain");
    base->addWidget(pMain);
    auto* main = new QHBoxLayout(pMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    // Needs pMain, its parent; adding the side menu before tcMain puts it in front of the pages in
    // the row.
    BuildSideMenu();
    main->addWidget(FSideMenu);
    tcMain = new QStackedWidget(pMain);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    // The stretch of 1 gives the pages the width that the side menu, with stretch 0, leaves over.
    main->addWidget(tcMain, 1);
    BuildPages();
    setCentralWidget(lBase);

    lblStatusText = Named(new QLabel(this), "lblStatusText");
    lblVehicleCounter = Named(new QLabel(this), "lblVehicleCounter");
    lblVehicleCounter->hide();
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(lblStatusText, 1);
    // Its text changes about once a second; the slot keeps that from
    // relayouting the window.
    statusBar()->addPermanentWidget(new TSteadyLabelSlot(lblVehicleCounter));

    // Covers the pages while the login runs.
    lLogin = Named(new QWidget(lBase), "lLogin");
    lLogin->setAutoFillBackground(true);
    // The cover is in no layout, so its size is set by hand; being created after pMain, it lies
    // above it. The filters below pass the events of both widgets to the window.
    lLogin->setGeometry(lBase->rect());
    lBase->installEventFilter(this);
    lLogin->installEventFilter(this);
}

void TMain::BuildSideMenu()
{
    FSideMenu = new TSideMenu(pMain);
}

void TMain::BuildPages()
{
    FParts.Overview = new TOverviewPage(UseWebEngine, tcMain);
    auto links = [this](const QString& APath) {
        // The path is captured by value because the returned slot outlives this call:
        // links("/hilfe/") yields a slot that notes the user's activity and opens
        // ProductURL("/hilfe/").
        return [this, APath] {
            LastUserActivity = qor::Now();
            TMiscUtils::OpenURL(ProductURL(APath));
        };
    };
    connect(FParts.Overview, &TOverviewPage::HelpClicked, this, links(QStringLiteral("/hilfe/")));
    connect(FParts.Overview, &TOverviewPage::ChatClicked, this, links(QStringLiteral("/kontakt/")));
    connect(FParts.Overview, &TOverviewPage::RemoteSupportClicked, this, [this] {
        LastUserActivity = qor::Now();
        FToolBar->acShowRemoteToolExecute();
    });
    FParts.Vehicles = new TVehiclesPage(FBitmaps, tcMain);
    FParts.Auctions = new TAuctionsPage(FBitmaps, tcMain);
    FParts.Parking = new TParkingPage(FBitmaps, tcMain);
    FParts.Masks = new TMasksPage(FHub, FBitmaps, tcMain);
    FParts.StockSearch = new TStockSearchPage(FBitmaps, tcMain);
    FParts.PriceRanking = new TRankedOffersPage(hpPriceRanking, FBitmaps, tcMain);
    FParts.TopOffers = new TRankedOffersPage(hpTopOffers, FBitmaps, tcMain);
    // Receives FParts, so it has to come after the last page was created.
    FPages = std::make_unique<TMainPages>(FHub, FParts);
    // The casts give both pages the common type the braced list needs. The text is fetched at each
    // call and is empty while the hub has no translation.
    for (TListPage* page : {static_cast<TListPage*>(FParts.Vehicles), static_cast<TListPage*>(FParts.Parking)})
        page->CountFormat = [this] {
            return FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(120) : QString();
        };
    FParts.Vehicles->DblClickSetting = [this] { return FHub.CurrentProperties().CarsDblClickAction; };
    FParts.Parking->DblClickSetting = [this] { return FHub.CurrentProperties().ParkingDblClickAction; };
    // The parking watch may still be missing when these callbacks run: the check time then reads
    // NeverChecked and the state update does nothing. FBrowser is not checked and must exist
    // before the last callback is called.
    FActionStates = new TMainActionStates({{FParts.Vehicles, FParts.Auctions, FParts.Parking, FParts.Masks, FParts.StockSearch,
                                            FParts.PriceRanking, FParts.TopOffers},
                                           FParts.Parking,
                                           [this] {
                                               return ParkingWatch ? ParkingWatch->LastParkingCheck
                                                                   : TMainParkingWatch::NeverChecked;
                                           },
                                           &TMainParkingWatch::Tick,
                                           [this] {
                                               if (ParkingWatch)
                                                   ParkingWatch->UpdateActionStates();
                                           },
                                           [this] { FBrowser->ShowBlank(); }},
                                          this);
    connect(FParts.Masks, &TMasksPage::NewMask, this, [this](TSearchEntryType AType) {
        if (OnNewMask)
            OnNewMask(AType);
    });
    static constexpr std::array<const char*, tpCount> names = {"tiOverview",    "tiVehicles",      "tAuctions",
                                                               "tParkingPlace", "tSearchMasks",    "tParallelSearch",
                                                               "tPriceRanking", "tiTopOffers"};
    // Paired with names by position: at i = 3 FParts.Parking is named tParkingPlace and becomes
    // index 3 of the stack. A new page needs an entry at the same position in both arrays; one
    // left out here would be a null pointer in the loop.
    const std::array<QWidget*, tpCount> pages = {FParts.Overview, FParts.Vehicles,    FParts.Auctions,
                                                 FParts.Parking,  FParts.Masks,       FParts.StockSearch,
                                                 FParts.PriceRanking, FParts.TopOffers};
    for (int i = 0; i < tpCount; ++i) {
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        tcMain->addWidget(pages[i]);
    }
}
