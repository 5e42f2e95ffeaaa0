// The window's composition: toolbar, application menu, base layout with
// the side menu and the pages, and the pages' lists.

#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.GUI.SteadyLabel.h"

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
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace mainwindow;


void TMain::BuildActions()
{
    acShowProperties = NewAction(this, "acShowProperties", QStringLiteral("Einstellungen"));
    acShowSystemStatus = NewAction(this, "acShowSystemStatus", QStringLiteral("Systemstatus"));
    acDirectCall = NewAction(this, "acDirectCall", QStringLiteral("Direktanruf"));
    acSounds = NewAction(this, "acSounds", QStringLiteral("Sounds"));
    acQORNotify = NewAction(this, "acQORNotify", QStringLiteral("App Benachrichtigung"));
    acEMailNotify = NewAction(this, "acEMailNotify", QStringLiteral("E-Mail Benachrichtigung"));
    acShowHelp = NewAction(this, "acShowHelp", QStringLiteral("Online-Hilfe"));
    acShowAbout = NewAction(this, "acShowAbout", QStringLiteral("Über QOR Plus"));
    acShowRemoteTool = NewAction(this, "acShowRemoteTool", QStringLiteral("Fernwartung Starten"));
    acQuit = NewAction(this, "acQuit", QStringLiteral("Beenden"));
    acFind = NewAction(this, "acFind", QStringLiteral("Suchen"));




    // The keys the desktop uses for these commands. Quit and find work on
    // every page; the others where their button is shown.
    SetStandardKeys(acShowProperties, QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    SetStandardKeys(acQuit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    SetStandardKeys(acFind, QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(acQuit);
    addAction(acFind);
    connect(acQuit, &QAction::triggered, this, [this] { close(); });
    connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
}

void TMain::acFindExecute()
{
    const int page = tcMain->currentIndex();
    if (TListPage* list = page == tpVehicles ? static_cast<TListPage*>(FVehiclesPage)
                          : page == tpParkingPlace ? FParkingPage
                                                   : nullptr) {
        list->FocusSearch();
        return;
    }
    if (page == tpParallelSearch)
        FStockSearchPage->FocusSearch();
}

QIcon TMain::MakeToolIcon(const QString& AGlyph, bool AOn) const
{
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AOn ? QColor(0xFF2D71BA) : QColor(0xFF9A9A9E));
    painter.drawRoundedRect(QRectF(4, 4, 48, 48), 12, 12);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 4, 48, 48), Qt::AlignCenter, AGlyph);
    if (!AOn) {
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 42), QPointF(42, 14));
    }
    return QIcon(pixmap);
}

void TMain::BuildToolbar()
{
    // The pictures of the four switches, on then off.
    const std::array<QString, 4> glyphs = {QStringLiteral("\u2709"), QStringLiteral("\u260E"),
                                           QStringLiteral("\u266A"), QStringLiteral("\u2706")};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        bcntMain[i * 2] = MakeToolIcon(glyphs[i], true);
        bcntMain[i * 2 + 1] = MakeToolIcon(glyphs[i], false);
    }
    acShowProperties->setIcon(MakeToolIcon(QStringLiteral("\u2699"), true));
    acShowSystemStatus->setIcon(MakeToolIcon(QStringLiteral("\u2139"), true));
    acShowHelp->setIcon(MakeToolIcon(QStringLiteral("?"), true));
    acShowAbout->setIcon(MakeToolIcon(QStringLiteral("Q"), true));
    SetSwitchIcon(acEMailNotify, 0, false);
    SetSwitchIcon(acDirectCall, 2, false);
    SetSwitchIcon(acSounds, 4, false);
    SetSwitchIcon(acQORNotify, 6, false);

    ntMain = new QToolBar(this);
    ntMain->setObjectName(QStringLiteral("ntMain"));
    ntMain->setMovable(false);
    ntMain->setFloatable(false);
    ntMain->setFixedHeight(60);
    ntMain->setIconSize(QSize(26, 26));
    ntMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ntMain->addAction(acShowProperties);
    ntMain->addAction(acShowSystemStatus);
    ntMain->addSeparator();
    ntMain->addAction(acDirectCall);
    ntMain->addAction(acSounds);
    ntMain->addSeparator();
    ntMain->addAction(acQORNotify);
    ntMain->addAction(acEMailNotify);
    auto* space = new QWidget(ntMain);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ntMain->addWidget(space);
    ntMain->addAction(acShowHelp);
    ntMain->addAction(acShowAbout);
    addToolBar(Qt::TopToolBarArea, ntMain);
    // Reached by Tab; a click leaves the keys with the list.
    for (QToolButton* button : ntMain->findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::TabFocus);
}

void TMain::BuildMenuBar()
{
    QMenu* app = menuBar()->addMenu(QStringLiteral("QOR Plus"));
    app->setObjectName(QStringLiteral("MainMenu"));
    app->addAction(acShowAbout);
    app->addSeparator();
    app->addAction(acShowProperties);
    app->addSeparator();
    app->addAction(acQuit);
    QMenu* help = menuBar()->addMenu(QStringLiteral("Hilfe"));
    help->addAction(acShowSystemStatus);
    help->addAction(acShowRemoteTool);
    help->addSeparator();
    help->addAction(acShowHelp);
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
    BuildSideMenu();
    main->addWidget(FSideMenu);
    tcMain = new QStackedWidget(pMain);
    tcMain->setObjectName(QStringLiteral("tcMain"));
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
    lLogin->setGeometry(lBase->rect());
    lBase->installEventFilter(this);
    lLogin->installEventFilter(this);
}

void TMain::BuildSideMenu()
{
    FSideMenu = new TSideMenu(pMain);
    const std::array<void (TMain::*)(), 9> clicks = {
        &TMain::OverviewClick,       &TMain::VehiclesClick,       &TMain::exAuctionsClick,
        &TMain::ParkingPlaceClick,   &TMain::MasksClick,          &TMain::exParallelSearchClick,
        &TMain::exPriceRankingClick, &TMain::exTopOffersClick,    &TMain::exMessageCenterClick};
    connect(FSideMenu, &TSideMenu::ExpanderClicked, this, [this, clicks](int ATag) { (this->*clicks[ATag])(); });
    connect(FSideMenu, &TSideMenu::AreaExpanded, this, [this](TMenuArea AArea) { AreaOnExpand(AArea); });
    connect(FSideMenu, &TSideMenu::ClassChosen, this, [this](TMenuArea AArea, TSearchEntryType AType, bool AByMouse) {
        if (AByMouse)
            LastUserActivity = qor::Now();
        ClassButtonClick(AArea, AType);
    });
}

void TMain::BuildPages()
{
    FOverviewPage = new TOverviewPage(UseWebEngine, tcMain);
    MainBrowser = FOverviewPage->Browser();
    auto links = [this](const QString& APath) {
        return [this, APath] {
            LastUserActivity = qor::Now();
            TMiscUtils::OpenURL(ProductURL(APath));
        };
    };
    connect(FOverviewPage, &TOverviewPage::HelpClicked, this, links(QStringLiteral("/hilfe/")));
    connect(FOverviewPage, &TOverviewPage::ChatClicked, this, links(QStringLiteral("/kontakt/")));
    connect(FOverviewPage, &TOverviewPage::RemoteSupportClicked, this, [this] {
        LastUserActivity = qor::Now();
        acShowRemoteToolExecute();
    });
    FVehiclesPage = new TVehiclesPage(FBitmaps, tcMain);
    FAuctionsPage = new TAuctionsPage(FBitmaps, tcMain);
    FParkingPage = new TParkingPage(FBitmaps, tcMain);
    FMasksPage = new TMasksPage(FHub, FBitmaps, tcMain);
    FStockSearchPage = new TStockSearchPage(FBitmaps, tcMain);
    FPriceRankingPage = new TRankedOffersPage(hpPriceRanking, FBitmaps, tcMain);
    FTopOffersPage = new TRankedOffersPage(hpTopOffers, FBitmaps, tcMain);
    Pages = {FOverviewPage, FVehiclesPage,    FAuctionsPage,      FParkingPage,
             FMasksPage, FStockSearchPage, FPriceRankingPage, FTopOffersPage};
    for (TMenuArea area : {maVehicles, maParkingPlace, maSearchMasks})
        connect(AreaPage(area), &TClassListsPage::ActiveListChanged, this,
                [this, area](TQORDataList* AList) { SetHubActiveList(area, AList); });
    for (TListPage* page : {static_cast<TListPage*>(FVehiclesPage), static_cast<TListPage*>(FParkingPage)})
        page->CountFormat = [this] {
            return FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(120) : QString();
        };
    for (TWindowPage* page : std::initializer_list<TWindowPage*>{FVehiclesPage, FAuctionsPage, FParkingPage, FMasksPage,
                                                                 FStockSearchPage, FPriceRankingPage, FTopOffersPage})
        FollowPage(page);
    connect(FMasksPage, &TMasksPage::NewMask, this, [this](TSearchEntryType AType) {
        if (OnNewMask)
            OnNewMask(AType);
    });
    static constexpr std::array<const char*, tpCount> names = {"tiOverview",    "tiVehicles",      "tAuctions",
                                                               "tParkingPlace", "tSearchMasks",    "tParallelSearch",
                                                               "tPriceRanking", "tiTopOffers"};
    for (int i = 0; i < tpCount; ++i) {
        Pages[i]->setObjectName(QString::fromLatin1(names[i]));
        tcMain->addWidget(Pages[i]);
    }
    connect(tcMain, &QStackedWidget::currentChanged, this, [this] { tcMainChange(); });
}

// --- the ranking and top-offers tables, filled by the hub's services ----------------

TRankingTable* TMain::HubTable(THubTable ATable) const
{
    return (ATable == htTopOffers ? FTopOffersPage : FPriceRankingPage)->Table();
}

void TMain::AddTableEntry(THubTable ATable, std::unique_ptr<TDataEntry> AEntry)
{
    HubTable(ATable)->AddEntry(std::move(AEntry));
}

bool TMain::TableShowsOffer(THubTable ATable, const QString& AIntID)
{
    return HubTable(ATable)->Model().Contains(AIntID);
}

void TMain::RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired)
{
    HubTable(ATable)->Model().RemoveIf(AExpired);
}
