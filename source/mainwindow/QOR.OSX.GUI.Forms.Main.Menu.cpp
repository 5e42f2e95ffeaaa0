// The side menu: expanders, the class rows of the offers, parking and
// masks pages with their badges, the page switching and where the
// embedded browser goes on each page.

#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include "QOR.GUI.ProductLogo.h"

#include "QOR.Utils.GUI.h"
#include "QOR.Utils.Misc.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.RankingPages.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include <QToolButton>
#include <QVBoxLayout>

using namespace mainwindow;

namespace {

// The page and the browser's place of each page, in page order.
struct TPageDef {
    THubPage HubPage;
    std::optional<TQORBrowserArea> Browser;
};

const std::array<TPageDef, tpCount> PageDefs = {{
    {hpOverview, baOverview},
    {hpVehicles, baVehicles},
    {hpOther, std::nullopt},
    {hpParkingPlace, baParkingPlace},
    {hpSearchMasks, std::nullopt},
    {hpParallelSearch, baParallelSearch},
    {hpPriceRanking, baRankedCars},
    {hpTopOffers, baTopOffers},
}};

constexpr int BadgeSize = 18;

// A red dot with a white asterisk; its text is the mark the hub sets, drawn
// by hand because few fonts carry the full-width asterisk.
class TMenuBadge : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xFFE5312B));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
        const QPointF centre = QRectF(rect()).center();
        for (int spoke = 0; spoke < 3; ++spoke) {
            QLineF line(centre, centre + QPointF(4.5, 0));
            line.setAngle(90 + spoke * 60);
            painter.drawLine(QLineF(line.p2(), centre - (line.p2() - centre)));
        }
    }
};

QLabel* MakeBadge(QLabel* AOwner, TSearchEntryType AType)
{
    auto* badge = new TMenuBadge(QStringLiteral("0"), AOwner);
    badge->setObjectName(QStringLiteral("bdButtonVehicles") + QString::fromLatin1(ClassNames[AType].Key));
    badge->setFixedSize(BadgeSize, BadgeSize);
    badge->hide();
    return badge;
}

QPixmap LogoPixmap()
{
    QPixmap logo(150, 36);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(2, 2, ProductMark(32));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(0xFF2D71BA));
    painter.drawText(QRectF(42, 2, 108, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("QOR Plus"));
    return logo;
}

}  // namespace

std::optional<TQORBrowserArea> TMain::PageBrowserArea(int APage)
{
    return APage >= 0 && APage < tpCount ? PageDefs[APage].Browser : std::nullopt;
}

THubPage TMain::PageOfHub(int APage)
{
    return APage >= 0 && APage < tpCount ? PageDefs[APage].HubPage : hpOther;
}

THubPage TMain::CurrentPage() const
{
    return PageOfHub(tcMain->currentIndex());
}

void TMain::BuildSideMenu()
{
    mvMain = new QWidget(pMain);
    mvMain->setObjectName(QStringLiteral("mvMain"));
    mvMain->setFixedWidth(MenuWidth);
    mvMain->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(mvMain);
    column->setContentsMargins(0, 2, 0, 4);
    column->setSpacing(0);
    sbMenuMaster = new QToolButton(mvMain);
    sbMenuMaster->setObjectName(QStringLiteral("sbMenuMaster"));
    sbMenuMaster->setText(QStringLiteral("\u2630"));
    sbMenuMaster->setAutoRaise(true);
    sbMenuMaster->hide();
    connect(sbMenuMaster, &QToolButton::clicked, this, [this] { ShowDrawer(!FDrawerShown); });
    column->addWidget(sbMenuMaster);

    // The expanders scroll when the window is too low for all of them.
    auto* scroll = new QScrollArea(mvMain);
    FMenuScroll = scroll;
    scroll->setObjectName(QStringLiteral("sbMenu"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    lMenu = new QWidget(holder);
    lMenu->setObjectName(QStringLiteral("lMenu"));
    auto* menu = new QVBoxLayout(lMenu);
    menu->setContentsMargins(0, 0, 0, 0);
    menu->setSpacing(0);
    holderLayout->addWidget(lMenu);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    column->addWidget(scroll, 100);
    // Keeps the master button at the top while the small menu is closed.
    column->addStretch(1);
    for (int tag = 0; tag < int(ExpanderDefs.size()); ++tag) {
        auto* expander = new TQORExpander(lMenu);
        expander->setObjectName(QString::fromLatin1(ExpanderDefs[tag].Name));
        expander->SetText(QString::fromUtf8(ExpanderDefs[tag].Caption));
        TGUIUtils::SetTag(expander, tag);
        expander->setFixedHeight(CollapsedHeight);
        // Captions start at the left like the class rows below them.
        if (auto* header = expander->findChild<QToolButton*>()) {
            header->setFocusPolicy(Qt::TabFocus);
            QFont bold = header->font();
            bold.setBold(true);
            header->setFont(bold);
            header->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            if (auto* head = qobject_cast<QHBoxLayout*>(header->parentWidget()->layout()))
                head->addStretch(1);
        }
        menu->addWidget(expander);
        Expanders[tag] = expander;
    }
    exOverview = Expanders[mtOverview];
    exVehicles = Expanders[mtVehicles];
    exAuctions = Expanders[mtAuctions];
    exParkingPlace = Expanders[mtParkingPlace];
    exSearchMasks = Expanders[mtSearchMasks];
    exParallelSearch = Expanders[mtParallelSearch];
    exPriceRanking = Expanders[mtPriceRanking];
    exTopOffers = Expanders[mtTopOffers];
    exMessageCenter = Expanders[mtMessageCenter];
    exAuctions->hide();
    exPriceRanking->setFixedHeight(30);
    exTopOffers->setFixedHeight(30);
    BuildClassRows(maVehicles, exVehicles);
    BuildClassRows(maParkingPlace, exParkingPlace);
    BuildClassRows(maSearchMasks, exSearchMasks);

    // Clicks: the expander has toggled itself already; the menu then
    // expands the clicked one and collapses the rest.
    const std::array<void (TMain::*)(), 9> clicks = {
        &TMain::OverviewClick,         &TMain::VehiclesClick,       &TMain::exAuctionsClick,
        &TMain::ParkingPlaceClick,     &TMain::MasksClick,          &TMain::exParallelSearchClick,
        &TMain::exPriceRankingClick,   &TMain::exTopOffersClick,    &TMain::exMessageCenterClick};
    for (int tag = 0; tag < int(Expanders.size()); ++tag) {
        TQORExpander* expander = Expanders[tag];
        if (auto* header = expander->findChild<QToolButton*>())
            connect(header, &QToolButton::clicked, this, [this, click = clicks[tag]] { (this->*click)(); });
        expander->OnExpandChange = [this, expander, tag] {
            if (tag == mtVehicles)
                AreaOnExpand(maVehicles);
            else if (tag == mtParkingPlace)
                AreaOnExpand(maParkingPlace);
            else if (tag == mtSearchMasks)
                AreaOnExpand(maSearchMasks);
            MenuOnResize(expander);
        };
    }

    lblVersion = new QLabel(mvMain);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setContentsMargins(14, 4, 4, 2);
    lblVersion->setWordWrap(true);
    QFont small = lblVersion->font();
    small.setPointSizeF(small.pointSizeF() - 1.5);
    lblVersion->setFont(small);
    column->addWidget(lblVersion);
    imgLogo = new QLabel(mvMain);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(LogoPixmap());
    imgLogo->setContentsMargins(10, 2, 4, 0);
    imgLogo->hide();
    column->addWidget(imgLogo);
}

QWidget* TMain::BuildClassRows(TMenuArea AArea, TQORExpander* AExpander)
{
    QWidget* content = AExpander->Content();
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 2);
    rows->setSpacing(0);
    const QString area = QString::fromLatin1(AreaNames[AArea]);
    for (TSearchEntryType type : VehicleClasses) {
        const QString key = QString::fromLatin1(ClassNames[type].Key);
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("rButton") + area + key);
        row->setFixedHeight(25);
        row->setAutoFillBackground(true);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        auto* label = new QLabel(QString::fromUtf8(ClassNames[type].Caption), row);
        label->setObjectName(QStringLiteral("lblButton") + area + key);
        label->setContentsMargins(30, 0, 0, 0);
        label->setCursor(Qt::PointingHandCursor);
        // Reached by Tab and chosen with Space or Return, like a button.
        label->setFocusPolicy(Qt::TabFocus);
        label->setAccessibleName(QString::fromUtf8(ClassNames[type].Caption));
        TGUIUtils::SetTag(label, type);
        rowLayout->addWidget(label);
        if (AArea == maVehicles) {
            auto* labelLayout = new QHBoxLayout(label);
            labelLayout->setContentsMargins(0, 0, 14, 0);
            labelLayout->addStretch(1);
            bdButtonVehicles[type] = MakeBadge(label, type);
            labelLayout->addWidget(bdButtonVehicles[type]);
        }
        label->installEventFilter(this);
        rows->addWidget(row);
        ClassRows[AArea][type] = row;
        ClassLabels[AArea][type] = label;
    }
    return content;
}

// --- expanders ------------------------------------------------------------------

void TMain::CloseExpanders(int AIgnoreID)
{
    for (TQORExpander* expander : lMenu->findChildren<TQORExpander*>(Qt::FindDirectChildrenOnly)) {
        const bool expand = AIgnoreID != -1 && TGUIUtils::Tag(expander) == AIgnoreID;
        expander->SetExpanded(expand);
        if (!expand && expander != exPriceRanking && expander != exTopOffers)
            expander->setFixedHeight(CollapsedHeight);
    }
}

void TMain::MenuOnResize(TQORExpander* AExpander)
{
    const int height = ExpanderDefs[TGUIUtils::Tag(AExpander)].Height;
    if (height > 0)
        AExpander->setFixedHeight(AExpander->IsExpanded() ? height : CollapsedHeight);
}

void TMain::ClearCachesForMenu(bool AOnlyVisible)
{
    if (FHub.CurrentProperties().MaxCachedVehicles < 31)
        FHub.ClearCaches(false, AOnlyVisible, false);
}

int TMain::CurrentPageIndex() const
{
    return tcMain->currentIndex();
}

void TMain::SetPage(int APage)
{
    if (tcMain->currentIndex() != APage)
        tcMain->setCurrentIndex(APage);
}

void TMain::VehiclesClick()
{
    SetPage(tpVehicles);
    CloseExpanders(mtVehicles);
    ClearCachesForMenu(true);
}

void TMain::ParkingPlaceClick()
{
    SetPage(tpParkingPlace);
    CloseExpanders(mtParkingPlace);
    ClearCachesForMenu(false);
}

void TMain::exAuctionsClick()
{
    SetPage(tpAuctions);
    CloseExpanders(mtAuctions);
    ClearCachesForMenu(false);
}

void TMain::MasksClick()
{
    SetPage(tpSearchMasks);
    CloseExpanders(mtSearchMasks);
}

void TMain::exParallelSearchClick()
{
    SetPage(tpParallelSearch);
    CloseExpanders(mtParallelSearch);
    ClearCachesForMenu(true);
    // Without results the group waits for the search mask, which opens.
    const bool results = FStockSearchPage->List()->RowCount() > 0;
    FStockSearchPage->SetResultsShown(results);
    if (!results && Commands)
        Commands->ShowParallelSearchMask(nullptr);
}

void TMain::exPriceRankingClick()
{
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpPriceRanking));
}

void TMain::exTopOffersClick()
{
    if (RankingPages)
        RankingPages->MenuClick(RankingPages->Page(hpTopOffers));
}

void TMain::OverviewClick()
{
    BrowserToBlank();
    SetPage(tpOverview);
    CloseExpanders(mtOverview);
    ClearCachesForMenu(false);
    if (!MainBrowser->isVisible() && !FDrawerShown)
        MainBrowser->show();
    FLastBrowserUrl = TStartupSequence::StartPageURL();
    FBrowser->LoadURL(FLastBrowserUrl);
    ShowDrawer(false);
}

void TMain::ShowOverview()
{
    OverviewClick();
}

void TMain::ShowOffer(TSearchEntryType AType, const QString& AIntID)
{
    if (int(AType) >= VehicleClassCount)
        return;
    // A new offer's row, or else the parked offer's.
    for (const TMenuArea area : {maVehicles, maParkingPlace}) {
        TQORDataList* list = AreaLists(area)[AType];
        const int row = list ? list->GetNodeByIntID(AIntID) : -1;
        if (row < 0)
            continue;
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
        ClassButtonClick(area, AType);
        list->SetItemIndex(row);
        return;
    }
}

void TMain::BrowserToBlank()
{
    FBrowser->ShowBlank();
}

void TMain::BlankBrowsers(bool APause)
{
    if (APause)
        FBrowser->ShowPausePage();
    else
        BrowserToBlank();
}

void TMain::PlaceMainBrowser(int APage)
{
    BrowserToBlank();
    if (APage < baOverview || APage > baTopOffers)
        return;
    QWidget* const containers[] = {FOverviewPage->BrowserPanel(),
                                   FVehiclesPage->BrowserPanel(),
                                   FParkingPage->BrowserPanel(),
                                   FStockSearchPage->BrowserPanel(),
                                   FPriceRankingPage->BrowserPanel(),
                                   FTopOffersPage->BrowserPanel()};
    // Only the vehicles page keeps the browser's cache: its detail pages
    // come back as the user walks the list.
    MainBrowser->setProperty("caching", APage == baVehicles);
    FBrowserArea = TQORBrowserArea(APage);
    QWidget* panel = containers[APage];
    if (panel && MainBrowser->parentWidget() != panel) {
        MainBrowser->setParent(panel);
        panel->layout()->addWidget(MainBrowser);
        MainBrowser->show();
    }
}

// --- pages ---------------------------------------------------------------------

void TMain::tcMainChange()
{
    const int page = tcMain->currentIndex();
    if (const auto area = PageBrowserArea(page))
        PlaceMainBrowser(*area);
    FPriceRankingPage->Table()->setVisible(page == tpPriceRanking);
    FTopOffersPage->Table()->setVisible(page == tpTopOffers);
    FVehiclesPage->ShowActive(page == tpVehicles);
    if (TQORDataList* active = FVehiclesPage->ActiveList(); active && page == tpVehicles)
        FBrowser->ShowListHistory(*active);
    FParkingPage->ShowActive(page == tpParkingPlace);
    FStockSearchPage->List()->setVisible(page == tpParallelSearch);
    UpdateActionStates();
}

const std::array<TQORDataList*, VehicleClassCount>& TMain::AreaLists(TMenuArea AArea) const
{
    return AreaPage(AArea)->Lists();
}

TListPage* TMain::ListPage(TMenuArea AArea) const
{
    return AArea == maVehicles ? static_cast<TListPage*>(FVehiclesPage)
           : AArea == maParkingPlace ? FParkingPage
                                     : nullptr;
}

TClassListsPage* TMain::AreaPage(TMenuArea AArea) const
{
    return AArea == maSearchMasks ? FMasksPage : static_cast<TClassListsPage*>(ListPage(AArea));
}

TQORDataList* TMain::ActiveList(TMenuArea AArea) const
{
    return AreaPage(AArea)->ActiveList();
}

void TMain::SetHubActiveList(TMenuArea AArea, TQORDataList* AList)
{
    THubList* hubList = nullptr;
    if (AList) {
        const auto type = AList->DataType();
        hubList = AArea == maVehicles ? FCarsHub[type].get()
                  : AArea == maParkingPlace ? FParkingHub[type].get()
                                            : FMasksHub[type].get();
    }
    (AArea == maVehicles ? FHub.CarsActiveList : AArea == maParkingPlace ? FHub.ParkingActiveList
                                                                         : FHub.MasksActiveList) = hubList;
}

void TMain::AreaOnExpand(TMenuArea AArea)
{
    TQORDataList* active = ActiveList(AArea);
    ClassButtonClick(AArea, active ? active->DataType() : sePKW);
}

void TMain::ClassButtonClick(TMenuArea AArea, TSearchEntryType AType)
{
    static constexpr std::array<int, 3> pages = {tpVehicles, tpParkingPlace, tpSearchMasks};
    TClassListsPage* page = AreaPage(AArea);
    for (QWidget* row : ClassRows[AArea])
        row->setStyleSheet(QString());
    page->ReleaseClass();
    SetPage(pages[AArea]);
    page->ChooseClass(AType);
    ClassRows[AArea][AType]->setStyleSheet(
        QStringLiteral("QWidget{background:%1;} QLabel{color:black;}").arg(Colour(SelectedRowColour).name()));
    if (AArea != maSearchMasks)
        FBrowser->ShowListHistory(*page->ActiveList());
    if (AArea == maVehicles) {
        if (TVehicleCounterMenu* counters = FHub.VehicleCounterMenu())
            counters->VehiclesCount[AType] = 0;
        bdButtonVehicles[AType]->hide();
    }
    UpdateBadges();
    UpdateActionStates();
}

void TMain::SetCarsCountText(const QString& AText)
{
    FVehiclesPage->SetCountText(AText);
}

// --- badges and menu size -------------------------------------------------------

void TMain::UpdateBadges()
{
    for (TSearchEntryType type : VehicleClasses)
        UpdateClassBadge(type);
}

void TMain::UpdateClassBadge(TSearchEntryType AType)
{
    if (AType >= VehicleClassCount)
        return;
    const TVehicleCounterMenu* counters = FHub.VehicleCounterMenu();
    const int count = counters ? counters->VehiclesCount.value(AType) : 0;
    QLabel* badge = bdButtonVehicles[AType];
    const bool show = !FSmallMenu && count >= 1;
    badge->setText(show ? QStringLiteral("\uFF0A") : QString());
    badge->setVisible(show);
}

void TMain::ApplyMenuWidth()
{
    // The small menu is a pane of its master button; the drawer opens it
    // over its full width and pushes the pages aside.
    const bool full = !FSmallMenu || FDrawerShown;
    mvMain->setFixedWidth(full ? MenuWidth : MenuCollapsedWidth);
    FMenuScroll->setVisible(full);
    lblVersion->setVisible(full);
    imgLogo->setVisible(!FSmallMenu);
    sbMenuMaster->setVisible(FSmallMenu);
}

void TMain::ShowDrawer(bool AShow)
{
    if (AShow == FDrawerShown || (AShow && !FSmallMenu))
        return;
    FDrawerShown = AShow;
    ApplyMenuWidth();
}

void TMain::SetMenuSize(bool ASmall)
{
    FSmallMenu = ASmall;
    FDrawerShown = false;
    ApplyMenuWidth();
    for (TWindowPage* page :
         std::initializer_list<TWindowPage*>{FVehiclesPage, FAuctionsPage, FParkingPage, FStockSearchPage})
        page->ResetListMargins();
    UpdateBadges();
}

void TMain::SetBigSizeMenu()
{
    SetMenuSize(false);
}

void TMain::SetSmallSizeMenu()
{
    SetMenuSize(true);
}
