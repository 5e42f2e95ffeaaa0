/*
 * Builds the stock search page and keeps its controls in step with the result list. The
 * constructor creates the actions first, because the button bar and the extras menu are made from
 * them, then the list inside a group that starts disabled. SetResultsShown opens or closes that
 * group and SetCount writes the footer; neither looks at the list, so the caller has to keep both
 * in line with the rows. UpdateActions derives the buttons' state from the selection and the row
 * count.
 */
#include "QOR.GUI.Pages.StockSearch.h"

#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace mainwindow;

TStockSearchPage::TStockSearchPage(TQORBitmapContainer& ABitmaps, QWidget* AParent) : TWindowPage(ABitmaps, AParent)
{
    acPSOpenHP = NewAction(this, "acPSOpenHP", QStringLiteral("Öffnen"));
    acPSMakeCall = NewAction(this, "acPSMakeCall", QStringLiteral("Anrufen"));
    acPSPark = NewAction(this, "acPSPark", QStringLiteral("Parken"));
    acPSSendConfirmation = NewAction(this, "acPSSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    acPSDAT = NewAction(this, "acPSDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));
    acPSExtras = NewAction(this, "acPSExtras", QStringLiteral("Extras"));
    acPSNewSearch = NewAction(this, "acPSNewSearch", QStringLiteral("Neu"));
    acPSEditSearch = NewAction(this, "acPSEditSearch", QStringLiteral("Bearbeiten"));

    auto* layout = Column(this);
    QHBoxLayout* bar = Row(layout);
    for (QAction* action : {acPSNewSearch, acPSEditSearch})
        bar->addWidget(ActionButton(this, action));
    FSearch = Named(new QLineEdit(this), "sePSSearch");
    FSearch->setPlaceholderText(QStringLiteral("Suchen"));
    FSearch->setAccessibleName(QStringLiteral("Suchergebnisse durchsuchen"));
    FSearch->setClearButtonEnabled(true);
    FSearch->setMinimumWidth(70);
    FSearch->setMaximumWidth(130);
    FSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(FSearch, 1);
    bar->addStretch(1);
    for (QAction* action : {acPSOpenHP, acPSMakeCall, acPSPark, acPSExtras})
        bar->addWidget(ActionButton(this, action));
    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    FGroup = Named(new QWidget(this), "pgrpParallelSearch");
    Column(FGroup);
    FGroup->setMinimumWidth(MinGroupWidth - MenuWidth);
    body->addWidget(FGroup, 1);
    FRight = mainwindow::BrowserPanel(this, "pParallelSearchRight");
    body->addWidget(FRight);
    FList = MakeList(QStringLiteral("pdlParallSearchData"), dmCars, sePKW, vmQOR, FGroup);
    FList->SetShowDate(true);
    FList->SetShowParking(true);
    FList->SetShowTelephone(true);
    FCount = Named(new QLabel(QStringLiteral("Fahrzeuge: 0"), this), "lblParallelSearchCount");
    FCount->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(FCount);
    // The page starts without results, so the group stays disabled until SetResultsShown(true).
    FGroup->setEnabled(false);
    FollowList(FList);
    // FList is the connection's context object, so Qt drops the connection when the list is
    // destroyed and no text reaches a deleted list.
    connect(FSearch, &QLineEdit::textChanged, FList, [this](const QString& AText) { FList->SetSearchText(AText); });

    // The tool windows and printing (acPSShowPosition, acPSRoute, acPSRailInfo, acPSPrint).
    FOffers = new TOfferActions(*this, "PS", [this] { return FList; });
    FExtras = new QMenu(this);
    FExtras->setObjectName(QStringLiteral("popPSExtras"));
    FExtras->addAction(acPSSendConfirmation);
    FExtras->addAction(acPSDAT);
    ConnectPopup(acPSExtras, FExtras);
}

void TStockSearchPage::UpdateActions()
{
    // An index of -1 means no row is selected. Disabling acPSExtras also closes the way to the
    // confirmation and DAT entries, whose own actions are not switched here.
    const bool selected = FList->ItemIndex() != -1;
    for (QAction* action : {acPSOpenHP, acPSMakeCall, acPSPark, acPSExtras})
        action->setEnabled(selected);
    acPSEditSearch->setEnabled(FList->RowCount() > 0);
}

bool TStockSearchPage::FocusSearch()
{
    return FocusSearchField(FSearch);
}

void TStockSearchPage::SetResultsShown(bool AShown)
{
    // Qt disables child widgets along with their parent, so the list needs no switch of its own.
    FGroup->setEnabled(AShown);
}

void TStockSearchPage::SetCount(int ACount)
{
    FCount->setText(QStringLiteral("Fahrzeuge: %1").arg(ACount));
}
