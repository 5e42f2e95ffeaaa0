/*
 * Builds one page class in two forms, price ranking or top offers, which differ in names,
 * captions, filters and the command to park everything. A table holds the offers, and a one-card
 * strip below it shows the selected one. While the table is empty, a note over it says why; model
 * changes, a timer and showEvent all renew it through ShowEmptyNote. The page reaches the services
 * through the callbacks OnTopOffersFilters and OnPriceRankingAutoDelete, which stay empty until
 * they are set.
 */
#include "QOR.GUI.Pages.Ranking.h"

#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "datapainter_fmx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>

#include <array>

using namespace mainwindow;

TRankedOffersPage::TRankedOffersPage(THubPage AKind, TQORBitmapContainer& ABitmaps, QWidget* AParent)
    : TWindowPage(ABitmaps, AParent), FKind(AKind)
{
    const bool top = TopOffers();
    // The prefix keeps the object names of both forms apart. ActionButton derives the button's
    // name from it: acTopOffersPark gets tbTopOffersPark.
    const QString prefix = top ? QStringLiteral("acTopOffers") : QStringLiteral("acRankedCars");
    auto action = [this, &prefix](const char* AName, const QString& ACaption) {
        auto* command = new QAction(ACaption, this);
        command->setObjectName(prefix + QString::fromLatin1(AName));
        return command;
    };
    acOpenHP = action("OpenHP", QStringLiteral("Öffnen"));
    acMakeCall = action("MakeCall", QStringLiteral("Anrufen"));
    acPark = action("Park", QStringLiteral("Parken"));
    acDelete = action("Delete", QStringLiteral("Löschen"));
    // Stays null for the top offers, so loops over the commands have to test for it.
    if (!top)
        acParkAll = action("ParkAll", QStringLiteral("Alle parken"));
    acDeleteAll = action("DeleteAll", QStringLiteral("Alle löschen"));

    auto* layout = Column(this);
    auto* caption = new QLabel(top ? QStringLiteral("Schnäppchen") : QStringLiteral("Bewertungen"), this);
    caption->setObjectName(QString::fromLatin1(top ? "lblTPCaption" : "lblPRCaption"));
    caption->setContentsMargins(12, 8, 12, 2);
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 2);
    caption->setFont(bold);
    layout->addWidget(caption);

    QHBoxLayout* bar = Row(layout);
    for (QAction* command : {acOpenHP, acMakeCall, acPark, acDelete, acParkAll, acDeleteAll})
        if (command)
            bar->addWidget(ActionButton(this, command));
    bar->addStretch(1);
    if (top) {
        auto combo = [this](const char* AName, const QStringList& AItems) {
            auto* box = Named(new QComboBox(this), AName);
            box->addItems(AItems);
            box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
            return box;
        };
        // The order is tied to two other places: DistanceToIndex lists the same nine rows, and
        // DistanceOfItem reads the number before the space and treats row 8 on its own. Change all
        // three together.
        FDistance = combo("cboTPDistance", {QStringLiteral("20 km"), QStringLiteral("50 km"),
                                            QStringLiteral("100 km"), QStringLiteral("200 km"),
                                            QStringLiteral("250 km"), QStringLiteral("350 km"),
                                            QStringLiteral("450 km"), QStringLiteral("500 km"),
                                            QStringLiteral("über 500 km")});
        FDistance->setToolTip(QStringLiteral("Fahrzeuge im Umkreis von"));
        FDistance->setAccessibleName(QStringLiteral("Umkreis"));
        // The row number itself is stored as the setting and read by OfferorsOfItem, so new
        // entries belong at the end.
        FOfferType = combo("cboTPOfferType", {QStringLiteral("Händler & Privat"), QStringLiteral("Nur Privat"),
                                              QStringLiteral("Nur Händler")});
        FPrice = combo("cboTPPrice", {QStringLiteral("Preis beliebig"), QStringLiteral("Bis 1.500 €"),
                                      QStringLiteral("Bis 3.000 €"), QStringLiteral("Bis 5.000 €"),
                                      QStringLiteral("Bis 8.000 €"), QStringLiteral("Bis 12.000 €"),
                                      QStringLiteral("Bis 15.000 €"), QStringLiteral("Bis 20.000 €"),
                                      QStringLiteral("Bis 30.000 €"), QStringLiteral("Über 30.000 €")});
        FOfferType->setAccessibleName(QStringLiteral("Anbieter"));
        FPrice->setAccessibleName(QStringLiteral("Preis"));
        for (QComboBox* box : {FDistance, FOfferType, FPrice}) {
            bar->addWidget(box);
            // The activated signal comes only from a choice by the user. When ShowFilters sets the
            // boxes from code, ChooseFilter does not run and nothing is written back to the
            // settings.
            connect(box, &QComboBox::activated, this, [this, box] { ChooseFilter(box); });
        }
    } else {
        bar->addWidget(Named(new QLabel(QStringLiteral("Autom. löschen"), this), "lblPRAutoDelete"));
        auto* autoDelete = Named(new QCheckBox(this), "swPRAutoDelete");
        autoDelete->setAccessibleName(QStringLiteral("Autom. löschen"));
        // Set before the connection below, so the starting state does not count as a change.
        autoDelete->setChecked(true);
        bar->addWidget(autoDelete);
        connect(autoDelete, &QCheckBox::toggled, this, [this](bool AOn) {
            if (OnPriceRankingAutoDelete)
                OnPriceRankingAutoDelete(AOn);
        });
    }

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    auto* area = Named(new QWidget(this), top ? "lTPVehicles" : "lPRVehicles");
    Column(area);
    body->addWidget(area, 1);
    auto* group = Named(new QWidget(area), top ? "pTPgrpData" : "pPRgrpData");
    // The group needs its layout now: the table is added to it, and MakeList later adds the strip
    // to it.
    Column(group);
    area->layout()->addWidget(group);
    FTable = new TRankingTable(top, group);
    FTable->setObjectName(QString::fromLatin1(top ? "nstvTopOffers" : "nstvPriceRanking"));
    // The marketplace logos of the card lists, under the names the table asks for.
    for (TMarketPlaces code : {1, 2, 5, 6, 11, 12, 13})
        if (const QPixmap logo = MarketplaceLogoPicture(code); !logo.isNull())
            FPlatforms.insert(RankingPlatformImageName(code), logo);
    // The table is given the address of the page's own picture set, so the set must stay where it
    // is. Places without a logo are not in it.
    FTable->SetIcons(&FPlatforms);
    // The cast is needed because QLayout has no addWidget with a stretch. The stretch gives the
    // table all the height the strip leaves.
    static_cast<QVBoxLayout*>(group->layout())->addWidget(FTable, 1);
    // Quiet grey text in the middle of the empty table, as its own placeholder.
    FEmptyNote = Named(new QLabel(FTable->viewport()), top ? "lblTPEmpty" : "lblPREmpty");
    // The note is a child of the viewport and in no layout, so its size has to be set by hand, in
    // ShowEmptyNote and in eventFilter.
    FEmptyNote->setAlignment(Qt::AlignCenter);
    FEmptyNote->setWordWrap(true);
    FEmptyNote->setContentsMargins(24, 12, 24, 12);
    FEmptyNote->setForegroundRole(QPalette::PlaceholderText);
    FEmptyNote->hide();
    FTable->viewport()->installEventFilter(this);
    // Once a second, because the text can change without any change in the table, such as when the
    // time of the next pass moves. The timer is started by showEvent, not here.
    FEmptyNoteTimer.setInterval(1000);
    connect(&FEmptyNoteTimer, &QTimer::timeout, this, &TRankedOffersPage::ShowEmptyNote);
    // These two signals have the same signature and can share a loop; modelReset has another and
    // is connected by itself.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&FTable->Model(), signal, this, &TRankedOffersPage::ShowEmptyNote);
    connect(&FTable->Model(), &QAbstractItemModel::modelReset, this, &TRankedOffersPage::ShowEmptyNote);
    // Added after the table, so it lies below it. MakeList hands lists out hidden, hence the
    // show() further down.
    FStrip = MakeList(QString::fromLatin1(top ? "pdlTopOffers" : "pdlRankedCars"), dmCars, sePKW, vmQOR, group);
    FStrip->setFixedHeight(100);
    FStrip->SetShowDate(true);
    FStrip->SetShowParking(true);
    FStrip->SetShowDelete(true);
    FStrip->SetShowTelephone(true);
    FStrip->show();
    FRight = mainwindow::BrowserPanel(this, top ? "pTPVehiclesRight" : "pPRVehiclesRight");
    body->addWidget(FRight);

    const QString footer = QStringLiteral("Marktdaten von Drittanbietern. Alle Angaben ohne Gewähr.");
    auto* note = Named(new QLabel(this), top ? "lblTPFooter" : "lblPRFooter");
    note->setTextFormat(Qt::RichText);
    note->setText(top ? footer
                            + QStringLiteral(" <i>(<b>Achtung:</b> Fahrzeuge werden nach 10 Minuten "
                                             "automatisch gelöscht.)</i>")
                      : footer);
    note->setContentsMargins(10, 4, 10, 4);
    layout->addWidget(note);
    FollowTable(FTable);
    FOffers = new TOfferActions(*this, nullptr, [this] { return FStrip; });
}

TRankedOffersPage::~TRankedOffersPage() = default;

// The first four commands need a selected row, the other two only a table that is not empty.
void TRankedOffersPage::UpdateActions()
{
    const bool selected = FTable->SelectedRow() >= 0;
    const bool rows = FTable->RowCount() > 0;
    for (QAction* action : {acOpenHP, acMakeCall, acPark, acDelete})
        action->setEnabled(selected);
    for (QAction* action : {acParkAll, acDeleteAll})
        if (action)
            action->setEnabled(rows);
}

// Shows the note, or hides it when there is no text. That is the case when the table has rows, and
// also before Join, when EmptyText returns nothing.
void TRankedOffersPage::ShowEmptyNote()
{
    const QString text = FTable->RowCount() == 0 ? EmptyText() : QString();
    FEmptyNote->setText(text);
    FEmptyNote->setGeometry(FTable->viewport()->rect());
    FEmptyNote->setVisible(!text.isEmpty());
}

void TRankedOffersPage::showEvent(QShowEvent* AEvent)
{
    TWindowPage::showEvent(AEvent);
    // Renewed at once, so the user does not see an old text until the first tick.
    ShowEmptyNote();
    FEmptyNoteTimer.start();
}

void TRankedOffersPage::hideEvent(QHideEvent* AEvent)
{
    // A page that is not visible needs no ticking; showEvent starts the timer again.
    FEmptyNoteTimer.stop();
    TWindowPage::hideEvent(AEvent);
}

// Keeps the note as large as the table's viewport. The event is only observed and goes on to the
// base class, so the table still handles its own resize.
bool TRankedOffersPage::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FTable->viewport() && AEvent->type() == QEvent::Resize)
        FEmptyNote->setGeometry(FTable->viewport()->rect());
    return TWindowPage::eventFilter(AWatched, AEvent);
}

// Puts stored settings into the boxes. The ranking page has no such boxes and their pointers must
// not be used there, so it returns first.
void TRankedOffersPage::ShowFilters(int ADistance, int AOfferType, int APriceType)
{
    if (!TopOffers())
        return;
    FDistance->setCurrentIndex(DistanceToIndex(ADistance));
    FOfferType->setCurrentIndex(AOfferType);
    FPrice->setCurrentIndex(APriceType);
}

int TRankedOffersPage::DistanceToIndex(int AValue)
{
    // The rows of cboTPDistance; 9000 stands for "über 500 km", any other
    // value for 100 km.
    static constexpr std::array<int, 9> distances = {20, 50, 100, 200, 250, 350, 450, 500, 9000};
    // 250 is found at row 4. A value that is not in the table, such as 300, falls through to row
    // 2.
    for (size_t i = 0; i < distances.size(); ++i)
        if (distances[i] == AValue)
            return int(i);
    return 2;
}
