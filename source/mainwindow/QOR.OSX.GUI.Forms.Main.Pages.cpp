// The window's composition: toolbar, application menu, base layout with
// the side menu and the pages, and the pages' lists.

#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.WebBrowser.h"

#include "QOR.Utils.GUI.h"
#include "QOR.Utils.Misc.h"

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

namespace {

QAction* NewAction(QObject* AOwner, const char* AName, const QString& ACaption)
{
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QString::fromLatin1(AName));
    return action;
}

// The desktop's own keys for a command; AFallback where it names none.
void SetStandardKeys(QAction* AAction, QKeySequence::StandardKey AKey, const QKeySequence& AFallback)
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(AKey);
    if (keys.isEmpty())
        keys = {AFallback};
    AAction->setShortcuts(keys);
}

QToolButton* ActionButton(QWidget* AParent, QAction* AAction)
{
    auto* button = new QToolButton(AParent);
    button->setDefaultAction(AAction);
    button->setObjectName(QStringLiteral("tb") + AAction->objectName().mid(2));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(false);
    return button;
}

QHBoxLayout* Row(QBoxLayout* AInto)
{
    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(6);
    AInto->addLayout(row);
    return row;
}

QVBoxLayout* Column(QWidget* AWidget, int AMargin = 0)
{
    auto* layout = new QVBoxLayout(AWidget);
    layout->setContentsMargins(AMargin, AMargin, AMargin, AMargin);
    layout->setSpacing(0);
    return layout;
}

template <class TWidget>
TWidget* Named(TWidget* AWidget, const char* AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}

// The right-hand browser panel of a list page; hidden until the hub's
// layout shows the own browser.
QWidget* BrowserPanel(QWidget* AParent, const char* AName)
{
    auto* panel = Named(new QWidget(AParent), AName);
    Column(panel);
    panel->setFixedWidth(12);
    panel->hide();
    return panel;
}

}  // namespace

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

    acVehiclesOpenHP = NewAction(this, "acVehiclesOpenHP", QStringLiteral("Inserat öffnen"));
    acVehiclesMakeCall = NewAction(this, "acVehiclesMakeCall", QStringLiteral("Anrufen"));
    acVehiclesPark = NewAction(this, "acVehiclesPark", QStringLiteral("Parken"));
    acVehiclesDelete = NewAction(this, "acVehiclesDelete", QStringLiteral("Löschen"));
    acVehiclesParkAll = NewAction(this, "acVehiclesParkAll", QStringLiteral("Alle parken"));
    acVehiclesDeleteAll = NewAction(this, "acVehiclesDeleteAll", QStringLiteral("Alle löschen"));
    acVehiclesExtras = NewAction(this, "acVehiclesExtras", QStringLiteral("Extras"));
    acVehiclesDAT = NewAction(this, "acVehiclesDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));

    acMasksNew = NewAction(this, "acMasksNew", QStringLiteral("Neu"));
    acMasksEdit = NewAction(this, "acMasksEdit", QStringLiteral("Bearbeiten"));
    acMasksDelete = NewAction(this, "acMasksDelete", QStringLiteral("Löschen"));
    acMasksDeleteAll = NewAction(this, "acMasksDeleteAll", QStringLiteral("Alle löschen"));
    acMasksActivateDeactivate = NewAction(this, "acMasksActivateDeactivate", QStringLiteral("Aktivieren / Deaktivieren"));
    acMasksExtras = NewAction(this, "acMasksExtras", QStringLiteral("Extras"));

    acParkingPlaceOpenHP = NewAction(this, "acParkingPlaceOpenHP", QStringLiteral("Inserat öffnen"));
    acParkingPlaceMakeCall = NewAction(this, "acParkingPlaceMakeCall", QStringLiteral("Anrufen"));
    acParkingPlaceDelete = NewAction(this, "acParkingPlaceDelete", QStringLiteral("Löschen"));
    acParkingPlaceDeleteAll = NewAction(this, "acParkingPlaceDeleteAll", QStringLiteral("Alle löschen"));
    acParkingPlaceRefresh = NewAction(this, "acParkingPlaceRefresh", QStringLiteral("Aktualisieren"));
    acParkingPlaceExtras = NewAction(this, "acParkingPlaceExtras", QStringLiteral("Extras"));
    acParkingPlaceDAT = NewAction(this, "acParkingPlaceDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));

    acVehiclesSendConfirmation = NewAction(this, "acVehiclesSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    acParkingPlaceSendConfirmation =
        NewAction(this, "acParkingPlaceSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    acMasksSearchInAssetSearch = NewAction(this, "acMasksSearchInAssetSearch", QStringLiteral("In Bestandssuche suchen"));

    acPSOpenHP = NewAction(this, "acPSOpenHP", QStringLiteral("Öffnen"));
    acPSMakeCall = NewAction(this, "acPSMakeCall", QStringLiteral("Anrufen"));
    acPSPark = NewAction(this, "acPSPark", QStringLiteral("Parken"));
    acPSShowPosition = NewAction(this, "acPSShowPosition", QStringLiteral("Standort anzeigen"));
    acPSRoute = NewAction(this, "acPSRoute", QStringLiteral("Route planen"));
    acPSRailInfo = NewAction(this, "acPSRailInfo", QStringLiteral("Bahnverbindung anzeigen"));
    acPSSendConfirmation = NewAction(this, "acPSSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    acPSDAT = NewAction(this, "acPSDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));
    acPSPrint = NewAction(this, "acPSPrint", QStringLiteral("Drucken"));
    acPSExtras = NewAction(this, "acPSExtras", QStringLiteral("Extras"));
    acPSNewSearch = NewAction(this, "acPSNewSearch", QStringLiteral("Neu"));
    acPSEditSearch = NewAction(this, "acPSEditSearch", QStringLiteral("Bearbeiten"));

    acRankedCarsOpenHP = NewAction(this, "acRankedCarsOpenHP", QStringLiteral("Öffnen"));
    acRankedCarsMakeCall = NewAction(this, "acRankedCarsMakeCall", QStringLiteral("Anrufen"));
    acRankedCarsPark = NewAction(this, "acRankedCarsPark", QStringLiteral("Parken"));
    acRankedCarsDelete = NewAction(this, "acRankedCarsDelete", QStringLiteral("Löschen"));
    acRankedCarsParkAll = NewAction(this, "acRankedCarsParkAll", QStringLiteral("Alle parken"));
    acRankedCarsDeleteAll = NewAction(this, "acRankedCarsDeleteAll", QStringLiteral("Alle löschen"));
    acTopOffersOpenHP = NewAction(this, "acTopOffersOpenHP", QStringLiteral("Öffnen"));
    acTopOffersMakeCall = NewAction(this, "acTopOffersMakeCall", QStringLiteral("Anrufen"));
    acTopOffersPark = NewAction(this, "acTopOffersPark", QStringLiteral("Parken"));
    acTopOffersDelete = NewAction(this, "acTopOffersDelete", QStringLiteral("Löschen"));
    acTopOffersDeleteAll = NewAction(this, "acTopOffersDeleteAll", QStringLiteral("Alle löschen"));

    // The keys the desktop uses for these commands. Quit and find work on
    // every page; the others where their button is shown.
    SetStandardKeys(acShowProperties, QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    SetStandardKeys(acQuit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    SetStandardKeys(acFind, QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    SetStandardKeys(acParkingPlaceRefresh, QKeySequence::Refresh, QKeySequence(Qt::Key_F5));
    SetStandardKeys(acMasksNew, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));
    addAction(acQuit);
    addAction(acFind);
    connect(acQuit, &QAction::triggered, this, [this] { close(); });
    connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
}

void TMain::acFindExecute()
{
    const int page = tcMain->currentIndex();
    QLineEdit* field = page == tpVehicles       ? seVehiclesSearch
                       : page == tpParkingPlace ? sePPSearch
                       : page == tpParallelSearch ? sePSSearch
                                                  : nullptr;
    if (!field || !field->isVisible() || !field->isEnabled())
        return;
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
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

void TMain::BuildPopups()
{
    auto menu = [this](const char* AName, std::initializer_list<QAction*> AEntries) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(AName));
        for (QAction* entry : AEntries)
            popup->addAction(entry);
        return popup;
    };
    popVehiclesExtras = menu("popVehiclesExtras", {acVehiclesSendConfirmation, acVehiclesDAT});
    popPPExtras = menu("popPPExtras", {acParkingPlaceSendConfirmation, acParkingPlaceDAT});
    popSearchMasksExtras = menu("popSearchMasksExtras", {acMasksSearchInAssetSearch});
    popPSExtras = menu("popPSExtras", {acPSSendConfirmation, acPSDAT});
    popMasksNew = menu("popMasksNew", {});
    for (TSearchEntryType type : VehicleClasses)
        connect(popMasksNew->addAction(QString::fromUtf8(ClassNames[type].Caption)), &QAction::triggered, this,
                [this, type] {
                    if (OnNewMask)
                        OnNewMask(type);
                });
    const std::pair<QAction*, QMenu*> openers[] = {{acVehiclesExtras, popVehiclesExtras},
                                                   {acParkingPlaceExtras, popPPExtras},
                                                   {acMasksExtras, popSearchMasksExtras},
                                                   {acPSExtras, popPSExtras},
                                                   {acMasksNew, popMasksNew}};
    for (const auto& [action, popup] : openers)
        connect(action, &QAction::triggered, this, [this, action, popup] {
            BrowserToBlank();
            ShowPopupMenu(popup, action);
        });
}

void TMain::ShowPopupMenu(QMenu* AMenu, QAction* AUnder)
{
    QWidget* button = findChild<QToolButton*>(QStringLiteral("tb") + AUnder->objectName().mid(2));
    AMenu->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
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
    main->addWidget(mvMain);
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
    statusBar()->addPermanentWidget(lblVehicleCounter);

    // Covers the pages while the login runs.
    lLogin = Named(new QWidget(lBase), "lLogin");
    lLogin->setAutoFillBackground(true);
    lLogin->setGeometry(lBase->rect());
    lBase->installEventFilter(this);
    lLogin->installEventFilter(this);
}

void TMain::BuildPages()
{
    Pages = {BuildOverviewPage(), BuildVehiclesPage(), BuildAuctionsPage(), BuildParkingPage(),
             BuildMasksPage(),    BuildParallelPage(), BuildRankingPage(false), BuildRankingPage(true)};
    static constexpr std::array<const char*, tpCount> names = {"tiOverview",    "tiVehicles",      "tAuctions",
                                                               "tParkingPlace", "tSearchMasks",    "tParallelSearch",
                                                               "tPriceRanking", "tiTopOffers"};
    for (int i = 0; i < tpCount; ++i) {
        Pages[i]->setObjectName(QString::fromLatin1(names[i]));
        tcMain->addWidget(Pages[i]);
    }
    connect(tcMain, &QStackedWidget::currentChanged, this, [this] { tcMainChange(); });
}

TQORDataList* TMain::MakeList(const QString& AName, TDataMode AMode, TSearchEntryType AType, TViewMode AView,
                              QWidget* AGroup)
{
    auto* list = new TQORDataList(AGroup);
    list->setObjectName(AName);
    list->SetBitmapContainer(&FBitmaps);
    list->SetDataMode(AMode);
    list->SetDataType(AType);
    list->SetCacheSize(0);
    list->SetUseScrollBar(false);
    list->SetViewMode(AView);
    list->hide();
    AGroup->layout()->addWidget(list);
    return list;
}

QWidget* TMain::BuildOverviewPage()
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    auto* panel = Named(new QWidget(page), "pOverview");
    Column(panel);
    layout->addWidget(panel, 1);
    MainBrowser = Named(UseWebEngine ? new TWebBrowserHost(panel) : new QWidget(panel), "MainBrowser");
    MainBrowser->setAutoFillBackground(true);
    panel->layout()->addWidget(MainBrowser);
    // The maker's help, chat and remote support under the start page.
    auto* links = new QHBoxLayout();
    links->setContentsMargins(12, 6, 12, 6);
    links->setSpacing(18);
    lblOnlineHelp = Named(new QLabel(QStringLiteral("Online-Hilfe"), page), "lblOnlineHelp");
    lblOnlineChat = Named(new QLabel(QStringLiteral("Online-Chat"), page), "lblOnlineChat");
    lblRemoteSupport = Named(new QLabel(QStringLiteral("Fernwartung"), page), "lblRemoteSupport");
    for (QLabel* link : {lblOnlineHelp, lblOnlineChat, lblRemoteSupport}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        links->addWidget(link);
    }
    links->addStretch(1);
    layout->addLayout(links);
    return page;
}

// The offers and the parking page: presentation buttons, search field and
// commands above the eight class lists, the browser panel beside them and
// the count below.
struct TMain::TListPageParts {
    const char* Prefix;  // of the control names: "Vehicles", "Parking"
    const char* Search;
    const char* SearchName;  // what a screen reader says of the search field
    const char* Group;
    const char* Right;
    const char* Count;
    std::vector<QAction*> Commands;
};

QWidget* TMain::BuildListPage(const TListPageParts& AParts, QToolButton*& AQOR, QToolButton*& ATable,
                              QLineEdit*& ASearch, QWidget*& AGroup, QWidget*& ARight, QLabel*& ACount)
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    QHBoxLayout* bar = Row(layout);
    const QString prefix = QStringLiteral("tb") + QString::fromLatin1(AParts.Prefix) + QStringLiteral("ListType");
    AQOR = new QToolButton(page);
    AQOR->setObjectName(prefix + QStringLiteral("QOR"));
    AQOR->setText(QStringLiteral("Liste"));
    ATable = new QToolButton(page);
    ATable->setObjectName(prefix + QStringLiteral("Table"));
    ATable->setText(QStringLiteral("Tabelle"));
    ASearch = Named(new QLineEdit(page), AParts.Search);
    ASearch->setPlaceholderText(QStringLiteral("Suchen"));
    ASearch->setAccessibleName(QString::fromUtf8(AParts.SearchName));
    ASearch->setClearButtonEnabled(true);
    // Gives way before the command buttons do when the page is narrow.
    ASearch->setMinimumWidth(70);
    ASearch->setMaximumWidth(130);
    ASearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(AQOR);
    bar->addWidget(ATable);
    bar->addWidget(ASearch, 1);
    bar->addSpacing(8);
    bar->addStretch(1);
    for (QAction* action : AParts.Commands)
        bar->addWidget(ActionButton(page, action));

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    AGroup = Named(new QWidget(page), AParts.Group);
    Column(AGroup);
    AGroup->setMinimumWidth(MinGroupWidth - MenuWidth);
    body->addWidget(AGroup, 1);
    ARight = BrowserPanel(page, AParts.Right);
    body->addWidget(ARight);
    ACount = Named(new QLabel(page), AParts.Count);
    ACount->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(ACount);
    return page;
}

QWidget* TMain::BuildVehiclesPage()
{
    QWidget* page = BuildListPage({"Vehicles", "seVehiclesSearch", "Fahrzeuge durchsuchen", "pgrpCars", "pCarsRight",
                                   "lblCarsCount",
                                   {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete,
                                    acVehiclesParkAll, acVehiclesDeleteAll, acVehiclesExtras}},
                                  tbVehiclesListTypeQOR, tbVehiclesListTypeTable, seVehiclesSearch, pgrpCars,
                                  pCarsRight, lblCarsCount);
    for (TSearchEntryType type : VehicleClasses) {
        CarsLists[type] = MakeList(QString::fromLatin1(ClassNames[type].CarsList), dmCars, type, vmQOR, pgrpCars);
        CarsLists[type]->SetShowDate(true);
        CarsLists[type]->SetShowParking(true);
        CarsLists[type]->SetShowDelete(true);
        CarsLists[type]->SetShowTelephone(true);
    }
    return page;
}

QWidget* TMain::BuildAuctionsPage()
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    pgrpAuctions = Named(new QWidget(page), "pgrpAuctions");
    Column(pgrpAuctions);
    layout->addWidget(pgrpAuctions);
    pdlFennimo = MakeList(QStringLiteral("pdlFennimo"), dmFennimo, sePKW, vmQOR, pgrpAuctions);
    pdlFennimo->SetShowDate(true);
    return page;
}

QWidget* TMain::BuildParkingPage()
{
    QWidget* page = BuildListPage({"Parking", "sePPSearch", "Parkplatz durchsuchen", "pgrpParkingPlace",
                                   "pParkingRight", "lblParkingCount",
                                   {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceDelete,
                                    acParkingPlaceDeleteAll, acParkingPlaceRefresh, acParkingPlaceExtras}},
                                  tbParkingListTypeQOR, tbParkingListTypeTable, sePPSearch, pgrpParkingPlace,
                                  pParkingRight, lblParkingCount);
    for (TSearchEntryType type : VehicleClasses) {
        const QString name = QStringLiteral("pdlParking") + QString::fromLatin1(ClassNames[type].Key);
        ParkingLists[type] = MakeList(name, dmCars, type, vmQOR, pgrpParkingPlace);
        ParkingLists[type]->SetShowDate(true);
        ParkingLists[type]->SetShowDelete(true);
        ParkingLists[type]->SetShowComment(true);
        ParkingLists[type]->SetShowPrint(true);
    }
    return page;
}

QWidget* TMain::BuildMasksPage()
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    QHBoxLayout* bar = Row(layout);
    for (QAction* action : {acMasksNew, acMasksEdit, acMasksDelete, acMasksDeleteAll, acMasksActivateDeactivate,
                            acMasksExtras})
        bar->addWidget(ActionButton(page, action));
    bar->addStretch(1);
    pgrpSearchMasks = Named(new QWidget(page), "pgrpSearchMasks");
    Column(pgrpSearchMasks);
    layout->addWidget(pgrpSearchMasks, 1);
    for (TSearchEntryType type : VehicleClasses) {
        const QString name = QStringLiteral("pdlMasks") + QString::fromLatin1(ClassNames[type].Key);
        MasksLists[type] = MakeList(name, dmSearches, type, vmQORSearches, pgrpSearchMasks);
    }
    MasksLists[sePKW]->show();
    return page;
}

QWidget* TMain::BuildParallelPage()
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    QHBoxLayout* bar = Row(layout);
    for (QAction* action : {acPSNewSearch, acPSEditSearch})
        bar->addWidget(ActionButton(page, action));
    sePSSearch = Named(new QLineEdit(page), "sePSSearch");
    sePSSearch->setPlaceholderText(QStringLiteral("Suchen"));
    sePSSearch->setAccessibleName(QStringLiteral("Suchergebnisse durchsuchen"));
    sePSSearch->setClearButtonEnabled(true);
    sePSSearch->setMinimumWidth(70);
    sePSSearch->setMaximumWidth(130);
    sePSSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(sePSSearch, 1);
    bar->addStretch(1);
    for (QAction* action : {acPSOpenHP, acPSMakeCall, acPSPark, acPSExtras})
        bar->addWidget(ActionButton(page, action));
    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    pgrpParallelSearch = Named(new QWidget(page), "pgrpParallelSearch");
    Column(pgrpParallelSearch);
    pgrpParallelSearch->setMinimumWidth(MinGroupWidth - MenuWidth);
    body->addWidget(pgrpParallelSearch, 1);
    pParallelSearchRight = BrowserPanel(page, "pParallelSearchRight");
    body->addWidget(pParallelSearchRight);
    pdlParallSearchData = MakeList(QStringLiteral("pdlParallSearchData"), dmCars, sePKW, vmQOR, pgrpParallelSearch);
    pdlParallSearchData->SetShowDate(true);
    pdlParallSearchData->SetShowParking(true);
    pdlParallSearchData->SetShowTelephone(true);
    lblParallelSearchCount = Named(new QLabel(QStringLiteral("Fahrzeuge: 0"), page), "lblParallelSearchCount");
    lblParallelSearchCount->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(lblParallelSearchCount);
    pgrpParallelSearch->setEnabled(false);
    return page;
}

// The price-ranking and the top-offers page: caption, commands (and the
// top offers' filters), the table over the one-row strip of the selected
// offer, the browser beside them, the footer.
QWidget* TMain::BuildRankingPage(bool ATopOffers)
{
    auto* page = new QWidget(tcMain);
    auto* layout = Column(page);
    auto* caption = new QLabel(ATopOffers ? QStringLiteral("Schnäppchen") : QStringLiteral("Bewertungen"), page);
    caption->setObjectName(QString::fromLatin1(ATopOffers ? "lblTPCaption" : "lblPRCaption"));
    caption->setContentsMargins(12, 8, 12, 2);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    caption->setFont(bold);
    layout->addWidget(caption);

    QHBoxLayout* bar = Row(layout);
    const std::vector<QAction*> commands =
        ATopOffers ? std::vector<QAction*>{acTopOffersOpenHP, acTopOffersMakeCall, acTopOffersPark, acTopOffersDelete,
                                           acTopOffersDeleteAll}
                   : std::vector<QAction*>{acRankedCarsOpenHP, acRankedCarsMakeCall, acRankedCarsPark,
                                           acRankedCarsDelete, acRankedCarsParkAll, acRankedCarsDeleteAll};
    for (QAction* action : commands)
        bar->addWidget(ActionButton(page, action));
    bar->addStretch(1);
    if (ATopOffers) {
        auto combo = [page](const char* AName, const QStringList& AItems) {
            auto* box = Named(new QComboBox(page), AName);
            box->addItems(AItems);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            return box;
        };
        cboTPDistance = combo("cboTPDistance", {QStringLiteral("20 km"), QStringLiteral("50 km"),
                                                QStringLiteral("100 km"), QStringLiteral("200 km"),
                                                QStringLiteral("250 km"), QStringLiteral("350 km"),
                                                QStringLiteral("450 km"), QStringLiteral("500 km"),
                                                QStringLiteral("über 500 km")});
        cboTPDistance->setToolTip(QStringLiteral("Fahrzeuge im Umkreis von"));
        cboTPDistance->setAccessibleName(QStringLiteral("Umkreis"));
        cboTPOfferType = combo("cboTPOfferType", {QStringLiteral("Händler & Privat"), QStringLiteral("Nur Privat"),
                                                  QStringLiteral("Nur Händler")});
        cboTPPrice = combo("cboTPPrice", {QStringLiteral("Preis beliebig"), QStringLiteral("Bis 1.500 €"),
                                          QStringLiteral("Bis 3.000 €"), QStringLiteral("Bis 5.000 €"),
                                          QStringLiteral("Bis 8.000 €"), QStringLiteral("Bis 12.000 €"),
                                          QStringLiteral("Bis 15.000 €"), QStringLiteral("Bis 20.000 €"),
                                          QStringLiteral("Bis 30.000 €"), QStringLiteral("Über 30.000 €")});
        cboTPOfferType->setAccessibleName(QStringLiteral("Anbieter"));
        cboTPPrice->setAccessibleName(QStringLiteral("Preis"));
        for (QComboBox* box : {cboTPDistance, cboTPOfferType, cboTPPrice})
            bar->addWidget(box);
    } else {
        bar->addWidget(Named(new QLabel(QStringLiteral("Autom. löschen"), page), "lblPRAutoDelete"));
        swPRAutoDelete = Named(new QCheckBox(page), "swPRAutoDelete");
        swPRAutoDelete->setAccessibleName(QStringLiteral("Autom. löschen"));
        swPRAutoDelete->setChecked(true);
        bar->addWidget(swPRAutoDelete);
    }

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    auto* area = Named(new QWidget(page), ATopOffers ? "lTPVehicles" : "lPRVehicles");
    Column(area);
    body->addWidget(area, 1);
    auto* group = Named(new QWidget(area), ATopOffers ? "pTPgrpData" : "pPRgrpData");
    Column(group);
    area->layout()->addWidget(group);
    auto* table = new TRankingTable(ATopOffers, group);
    table->setObjectName(QString::fromLatin1(ATopOffers ? "nstvTopOffers" : "nstvPriceRanking"));
    // The marketplace logos of the card lists, under the names the table asks for.
    if (bcntRankedCarsPlatforms.isEmpty())
        for (TMarketPlaces code : {1, 2, 5, 6, 11, 12, 13})
            if (const QPixmap logo = MarketplaceLogoPicture(code); !logo.isNull())
                bcntRankedCarsPlatforms.insert(RankingPlatformImageName(code), logo);
    table->SetIcons(&bcntRankedCarsPlatforms);
    static_cast<QVBoxLayout*>(group->layout())->addWidget(table, 1);
    TQORDataList* strip = MakeList(QString::fromLatin1(ATopOffers ? "pdlTopOffers" : "pdlRankedCars"), dmCars, sePKW,
                                   vmQOR, group);
    strip->setFixedHeight(100);
    strip->SetShowDate(true);
    strip->SetShowParking(true);
    strip->SetShowDelete(true);
    strip->SetShowTelephone(true);
    strip->show();
    auto* panel = BrowserPanel(page, ATopOffers ? "pTPVehiclesRight" : "pPRVehiclesRight");
    body->addWidget(panel);

    const QString footer = QStringLiteral("Marktdaten von Drittanbietern. Alle Angaben ohne Gewähr.");
    auto* note = Named(new QLabel(page), ATopOffers ? "lblTPFooter" : "lblPRFooter");
    note->setTextFormat(Qt::RichText);
    note->setText(ATopOffers ? footer
                                   + QStringLiteral(" <i>(<b>Achtung:</b> Fahrzeuge werden nach 10 Minuten "
                                                    "automatisch gelöscht.)</i>")
                             : footer);
    note->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(note);
    (ATopOffers ? lTPVehicles : lPRVehicles) = area;
    (ATopOffers ? nstvTopOffers : nstvPriceRanking) = table;
    (ATopOffers ? pTPVehiclesRight : pPRVehiclesRight) = panel;
    (ATopOffers ? pdlTopOffers : pdlRankedCars) = strip;
    (ATopOffers ? lblTPFooter : lblPRFooter) = note;
    return page;
}

// --- the ranking and top-offers tables, filled by the hub's services ----------------

TRankingTable* TMain::HubTable(THubTable ATable) const
{
    return ATable == htTopOffers ? nstvTopOffers : nstvPriceRanking;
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
