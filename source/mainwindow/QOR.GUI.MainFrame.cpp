/*
 * Builds the main window's fixed parts into a QMainWindow that it only refers to: the application
 * menu, a base widget holding the side menu beside a page stack, the pages, the status bar and the
 * login cover. The constructor does this in one pass. Join later hands over the parts made after
 * the frame and starts following the desktop's light or dark look; until then UpdateTheme does
 * nothing. An event filter on the base and the cover keeps the cover's size and the keyboard focus
 * in step with the login.
 */
#include "QOR.GUI.MainFrame.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Appearance.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.GUI.ProductURL.h"
#include "QOR.GUI.Stands.h"
#include "QOR.GUI.SteadyLabel.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Utils.Misc.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStackedWidget>
#include <QStatusBar>

using namespace mainwindow;

TMainFrame::TMainFrame(QMainWindow& AWindow, TMainToolBar& AToolBar, TQORBitmapContainer& ABitmaps,
                       THubContext& AContext, THubFrame& AHub, THubMasksPage& AMasksHub,
                       std::function<void()> AUserActive, bool AWebEngine)
    : FWindow(AWindow),
      FToolBar(AToolBar),
      FBitmaps(ABitmaps),
      FContext(AContext),
      FHub(AHub),
      FMasksHub(AMasksHub),
      FUserActive(std::move(AUserActive))
{
    BuildMenuBar();
    // BuildBase comes before BuildPages because the pages are created as children of tcMain, which
    // is null until then.
    BuildBase();
    BuildPages(AWebEngine);
}

TMainFrame::~TMainFrame() = default;

void TMainFrame::BuildMenuBar()
{
    // The menu gets the toolbar's own actions, so a state or text set on one shows in both places.
    // QMenu::addAction takes no ownership of them.
    const TMainToolBar::TMenuCommands commands = FToolBar.MenuCommands();
    QMenuBar* bar = FWindow.menuBar();
    QMenu* app = bar->addMenu(QStringLiteral("QOR Plus"));
    app->setObjectName(QStringLiteral("MainMenu"));
    app->addAction(commands.About);
    app->addSeparator();
    app->addAction(commands.Properties);
    app->addSeparator();
    app->addAction(commands.Quit);
    QMenu* help = bar->addMenu(QStringLiteral("Hilfe"));
    help->addAction(commands.SystemStatus);
    help->addAction(commands.RemoteTool);
    help->addSeparator();
    help->addAction(commands.Help);
    // The window's own toolbar carries the commands; the menu is the
    // desktop's place for them and stays out of the window on Linux.
    bar->setNativeMenuBar(true);
    bar->hide();
}

void TMainFrame::BuildBase()
{
    // lBase holds pMain in its layout, and pMain holds the side menu and the page stack side by
    // side. The stack has stretch 1 and so takes the width the side menu leaves.
    lBase = Named(new QWidget(&FWindow), "lBase");
    auto* base = Column(lBase);
    pMain = Named(new QWidget(lBase), "pMain");
    base->addWidget(pMain);
    auto* main = new QHBoxLayout(pMain);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    FSideMenu = new TSideMenu(pMain);
    main->addWidget(FSideMenu);
    tcMain = new QStackedWidget(pMain);
    tcMain->setObjectName(QStringLiteral("tcMain"));
    main->addWidget(tcMain, 1);
    FWindow.setCentralWidget(lBase);

    lblStatusText = Named(new QLabel(&FWindow), "lblStatusText");
    lblVehicleCounter = Named(new QLabel(&FWindow), "lblVehicleCounter");
    // A child hidden explicitly stays hidden when its window is shown, so the counter appears only
    // once TMainHubView::ShowVehicleCounter makes it visible.
    lblVehicleCounter->hide();
    QStatusBar* status = FWindow.statusBar();
    status->setObjectName(QStringLiteral("StatusBar"));
    status->addWidget(lblStatusText, 1);
    // Its text changes about once a second; the slot keeps that from
    // relayouting the window.
    auto* counterSlot = new TSteadyLabelSlot(lblVehicleCounter);
    counterSlot->PaintOwnGround();
    status->addPermanentWidget(counterSlot);

    // Covers the pages while the login runs.
    lLogin = Named(new QWidget(lBase), "lLogin");
    // A plain child widget paints no background of its own; without this the pages would show
    // through the cover.
    lLogin->setAutoFillBackground(true);
    // The cover is in no layout, as it must lie over pMain instead of beside it. Its size is
    // therefore copied from lBase here and again in eventFilter on each resize.
    lLogin->setGeometry(lBase->rect());
    // Both filters go in after lLogin is set, since eventFilter uses it without a null test.
    lBase->installEventFilter(this);
    lLogin->installEventFilter(this);
}

// Returns a slot for the overview's link signals. APath is captured by copy because the slot
// outlives the call, and the address is put together at the click, not when the slot is connected.
std::function<void()> TMainFrame::ProductLink(const QString& APath)
{
    return [this, APath] {
        FUserActive();
        TMiscUtils::OpenURL(ProductURL(APath));
    };
}

void TMainFrame::BuildPages(bool AWebEngine)
{
    FParts.Overview = new TOverviewPage(AWebEngine, tcMain);
    connect(FParts.Overview, &TOverviewPage::HelpClicked, this, ProductLink(QStringLiteral("/hilfe/")));
    connect(FParts.Overview, &TOverviewPage::ChatClicked, this, ProductLink(QStringLiteral("/kontakt/")));
    connect(FParts.Overview, &TOverviewPage::RemoteSupportClicked, this, [this] {
        FUserActive();
        FToolBar.acShowRemoteToolExecute();
    });
    FParts.Vehicles = new TVehiclesPage(FBitmaps, tcMain);
    FParts.Auctions = new TAuctionsPage(FBitmaps, tcMain);
    FParts.Parking = new TParkingPage(FBitmaps, tcMain);
    FParts.Masks = new TMasksPage(FMasksHub, FBitmaps, tcMain);
    FParts.StockSearch = new TStockSearchPage(FBitmaps, tcMain);
    FParts.PriceRanking = new TRankedOffersPage(hpPriceRanking, FBitmaps, tcMain);
    FParts.TopOffers = new TRankedOffersPage(hpTopOffers, FBitmaps, tcMain);
    // The format is fetched when the page asks for it, so the pages can be built before the
    // translations exist; until then the format is an empty string.
    for (TListPage* page : {static_cast<TListPage*>(FParts.Vehicles), static_cast<TListPage*>(FParts.Parking)})
        page->CountFormat = [this] {
            return FContext.TranslationHandling() ? FContext.TranslationHandling()->GetMSG(120) : QString();
        };
    // The setting is read on each call and not copied, so a change in the settings applies without
    // rebuilding the page.
    FParts.Vehicles->DblClickSetting = [this] { return FContext.CurrentProperties().CarsDblClickAction; };
    FParts.Parking->DblClickSetting = [this] { return FContext.CurrentProperties().ParkingDblClickAction; };
    // OnNewMask is tested when the signal arrives, so its owner may set it after construction.
    connect(FParts.Masks, &TMasksPage::NewMask, this, [this](TSearchEntryType AType) {
        if (OnNewMask)
            OnNewMask(AType);
    });
    // Names and pages follow the order of TMainPage, and so does the stack: PriceRanking is entry
    // 6 here and must be index 6 in tcMain. TMainNavigation and TMainPages use the stack's index
    // as the page number, so a new page goes to the same position in both arrays and in PageDefs.
    static constexpr std::array<const char*, tpCount> names = {"tiOverview",    "tiVehicles",      "tAuctions",
                                                               "tParkingPlace", "tSearchMasks",    "tParallelSearch",
                                                               "tPriceRanking", "tiTopOffers"};
    const std::array<QWidget*, tpCount> pages = {FParts.Overview, FParts.Vehicles,    FParts.Auctions,
                                                 FParts.Parking,  FParts.Masks,       FParts.StockSearch,
                                                 FParts.PriceRanking, FParts.TopOffers};
    for (int i = 0; i < tpCount; ++i) {
        pages[i]->setObjectName(QString::fromLatin1(names[i]));
        tcMain->addWidget(pages[i]);
    }
}

void TMainFrame::Join(const TJoined& AParts)
{
    // Must come first, as UpdateTheme returns early while FJoined is empty. Only references are
    // kept, so the joined parts have to stay alive as long as the frame themes and places them.
    FJoined.emplace(AParts);
    // The desktop's caption and the side menu's logo in place of the
    // toolbar's.
    FSideMenu->ShowLogo();
    // The frame is the parent, so the appearance object is deleted with it and its callback can't
    // outlive the captured this.
    FAppearance = new TAppearance(this);
    // UpdateTheme takes the look from FContext and not from an argument, so the hub is told first,
    // here and in the callback.
    FHub.SetDarkMode(TAppearance::IsDark());
    FAppearance->OnChanged = [this](bool ADark) {
        FHub.SetDarkMode(ADark);
        UpdateTheme(true);
    };
    // False because this is the first look applied, with no rows drawn in an older one to drop;
    // the callback passes true.
    UpdateTheme(false);
    FSideMenu->SetSmall(FContext.CurrentProperties().MainMenuMode == 1);
}

void TMainFrame::UpdateTheme(bool AFromRunning)
{
    if (!FJoined)
        return;
    const bool dark = FContext.IsDarkMode();
    const TAppearance::TThemePalettes palettes = TAppearance::ThemePalettes(dark);
    FWindow.setPalette(palettes.Window);
    // Every other window and sheet (settings, report, side windows) takes
    // the theme too, also when the desktop's choice changes while it is open.
    QApplication::setPalette(palettes.Window);
    FSideMenu->setPalette(palettes.Menu);
    FJoined->BrowserView.setPalette(palettes.Page);
    lLogin->setPalette(palettes.Page);
    FParts.Overview->SetLinkColour(palettes.Window.color(QPalette::Link));
    FJoined->Stands.ApplyTheme(dark, palettes.Window);
    const TQORDataListTheme theme = dark ? pdtDark : pdtLight;
    // The static_cast is unchecked. It holds because TMainPages::DataLists puts nothing but
    // TQORDataList objects into its vector.
    for (TTranslatedDataList* list : FJoined->Pages.DataLists())
        static_cast<TQORDataList*>(list)->SetTheme(theme);
    if (AFromRunning)
        FContext.ClearCaches(false, false, false);
}

bool TMainFrame::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == lBase && AEvent->type() == QEvent::Resize) {
        lLogin->setGeometry(lBase->rect());
        // The base can be resized before Join has delivered the stands.
        if (FJoined)
            FJoined->Stands.PlaceMessageCenter();
    }
    // While the login covers the pages, Tab stays in the login: the side
    // menu and the pages under the cover take no focus, the toolbar only
    // the mouse's clicks.
    if (AObject == lLogin && (AEvent->type() == QEvent::ShowToParent || AEvent->type() == QEvent::HideToParent)) {
        const bool covered = AEvent->type() == QEvent::ShowToParent;
        pMain->setEnabled(!covered);
        FToolBar.SetTabReachable(!covered);
    }
    // Passes the event on, so the filter watches without swallowing anything.
    return QObject::eventFilter(AObject, AEvent);
}
