/*
 * Builds the offers, parking and auctions pages and keeps their controls in step with the active
 * list. The two list pages create their actions first, hand them to TListPage::Build for the bar,
 * the lists and the count label, and add their menus afterwards. A presentation button or typing
 * in the search field changes the active list, and the buttons and the count are then set again
 * from that list's state. A double click runs through DblClickCommands to the action's trigger,
 * the same one a bar button uses.
 */
#include "QOR.GUI.Pages.Lists.h"

#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.GUI.SteadyLabel.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace mainwindow;

namespace {

// A null list counts as one without a selection, so callers can pass ActiveList() directly even
// while the page has none; ItemIndex() is -1 when no row is selected.
bool HasSelection(const TQORDataList* AList)
{
    return AList && AList->ItemIndex() != -1;
}

bool HasRows(const TQORDataList* AList)
{
    return AList && AList->RowCount() > 0;
}

}  // namespace

// --- the frame -------------------------------------------------------------------

void TListPage::Build(const TParts& AParts, std::initializer_list<QAction*> ACommands)
{
    auto* layout = Column(this);
    QHBoxLayout* bar = Row(layout);
    // The prefix "Vehicles" gives the object names tbVehiclesListTypeQOR and
    // tbVehiclesListTypeTable.
    const QString prefix = QStringLiteral("tb") + QString::fromLatin1(AParts.Prefix) + QStringLiteral("ListType");
    FQOR = new QToolButton(this);
    FQOR->setObjectName(prefix + QStringLiteral("QOR"));
    FQOR->setText(QStringLiteral("Liste"));
    FTable = new QToolButton(this);
    FTable->setObjectName(prefix + QStringLiteral("Table"));
    FTable->setText(QStringLiteral("Tabelle"));
    FSearch = Named(new QLineEdit(this), AParts.Search);
    FSearch->setPlaceholderText(QStringLiteral("Suchen"));
    FSearch->setAccessibleName(QString::fromUtf8(AParts.SearchName));
    FSearch->setClearButtonEnabled(true);
    // Gives way before the command buttons do when the page is narrow.
    FSearch->setMinimumWidth(70);
    FSearch->setMaximumWidth(130);
    FSearch->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    bar->addWidget(FQOR);
    bar->addWidget(FTable);
    bar->addWidget(FSearch, 1);
    bar->addSpacing(8);
    bar->addStretch(1);
    for (QAction* action : ACommands)
        bar->addWidget(ActionButton(this, action));

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    layout->addLayout(body, 1);
    FGroup = Named(new QWidget(this), AParts.Group);
    Column(FGroup);
    FGroup->setMinimumWidth(MinGroupWidth - MenuWidth);
    body->addWidget(FGroup, 1);
    FRight = mainwindow::BrowserPanel(this, AParts.Right);
    body->addWidget(FRight);
    FCount = Named(new QLabel(this), AParts.Count);
    FCount->setContentsMargins(10, 4, 10, 4);
    // A new count (about once a second) relayouts the window otherwise.
    auto* countSlot = new TSteadyLabelSlot(FCount, this);
    countSlot->PaintOwnGround();
    layout->addWidget(countSlot);

    // A checkable button toggles itself before clicked arrives, so the handlers go through
    // SetListType, which ends by setting both check marks from the list's real mode.
    for (QToolButton* button : {FQOR, FTable})
        button->setCheckable(true);
    connect(FQOR, &QToolButton::clicked, this, [this] { SetListType(vmQOR); });
    connect(FTable, &QToolButton::clicked, this, [this] { SetListType(vmQORTable); });
    // Only the active list is filtered while typing. The count follows in the same step because
    // the label has another wording for a filtered list.
    connect(FSearch, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (TQORDataList* list = ActiveList())
            list->SetSearchText(AText);
        ShowCount();
    });
    // The lists come from the page that knows their kind; the group holds
    // them in class order.
    const bool parking = QByteArray(AParts.Prefix) == "Parking";
    for (TSearchEntryType type : VehicleClasses) {
        // The prefix decides the naming scheme: parking lists join "pdlParking" and the class key,
        // the offers take the name stored for their class. The comparison goes through QByteArray
        // because comparing two char pointers would compare addresses, not text.
        const QString name = parking ? QStringLiteral("pdlParking") + QString::fromLatin1(ClassNames[type].Key)
                                     : QString::fromLatin1(ClassNames[type].CarsList);
        // The class is the index into FLists, which ShowClass and ChooseClass rely on. Every list
        // starts in the custom presentation until StartWithTables or a button changes it.
        FLists[type] = MakeList(name, dmCars, type, vmQOR, FGroup);
        FLists[type]->SetShowDate(true);
        FLists[type]->SetShowDelete(true);
        // The setting is asked at each double click, so a changed setting acts at once; while
        // DblClickSetting is not joined, a double click does nothing.
        FLists[type]->Events.OnDblClick = [this] {
            if (DblClickSetting)
                RunDblClickAction(DblClickSetting());
        };
        FollowList(FLists[type]);
    }
}

// Takes everything from the active list, so it has to run after each change of list or mode. With
// no active list the table button is checked and the search field hidden, as for a table.
void TListPage::ShowListType()
{
    const TQORDataList* list = ActiveList();
    const bool custom = list && list->ViewMode() == vmQOR;
    FQOR->setChecked(custom);
    FTable->setChecked(!custom);
    FSearch->setVisible(custom);
}

void TListPage::SetListType(TViewMode AMode)
{
    TQORDataList* list = ActiveList();
    if (!list)
        return;
    if (list->ViewMode() != AMode)
        list->SetViewMode(AMode);
    // Needed even when the mode stays the same: a click on the button already checked has just
    // unchecked it, and this checks it again.
    ShowListType();
}

// The list shown comes from AType, but ShowListType reads ActiveList(). The active list must
// therefore be set before this call, as ChooseClass does, or the buttons describe the previous
// list.
void TListPage::ShowClass(TSearchEntryType AType)
{
    TClassListsPage::ShowClass(AType);
    ShowListType();
}

void TListPage::StartWithTables()
{
    for (TQORDataList* list : FLists)
        list->SetViewMode(vmQORTable);
    // The search field belongs to the custom presentation. It is hidden directly here because
    // ShowListType is not called on this path.
    FSearch->hide();
    FLists[sePKW]->hide();
}

// AText is used only for an unfiltered list. With 12 of 340 rows left by the search the label
// reads "12 von 340 Fahrzeugen", whatever the caller passed.
void TListPage::SetCountText(const QString& AText)
{
    const TQORDataList* list = ActiveList();
    // While the search field filters, the count says how many rows it
    // leaves, whoever counted.
    FCount->setText(list && list->IsFiltered()
                        ? QStringLiteral("%1 von %2 Fahrzeugen").arg(list->RowCountFiltered()).arg(list->RowCount())
                        : AText);
}

void TListPage::ShowCount()
{
    TQORDataList* list = ActiveList();
    if (!list)
        return;
    QString text = CountFormat ? CountFormat() : QString();
    // Covers both a missing CountFormat and one that has no words yet. With 340 rows the fallback
    // becomes "340 Fahrzeuge".
    if (text.isEmpty())
        text = QStringLiteral("%s Fahrzeuge");
    text.replace(QStringLiteral("%s"), QString::number(list->RowCount()));
    SetCountText(text);
}

// ASetting is an index into the page's DblClickCommands; a number outside that list is ignored, so
// a page may offer fewer commands than another.
void TListPage::RunDblClickAction(int ASetting)
{
    const std::vector<QAction*> commands = DblClickCommands();
    if (ASetting < 0 || ASetting >= int(commands.size()))
        return;
    // Settings 1 and 2 trigger the same call action, and this flag alone tells them apart. It is
    // set only for the duration of trigger(), so a handler has to read CallsWithoutListing() while
    // it runs, not later.
    FCallsWithoutListing = ASetting == 2;
    commands[size_t(ASetting)]->trigger();
    FCallsWithoutListing = false;
}

bool TListPage::FocusSearch()
{
    return FocusSearchField(FSearch);
}

void TListPage::ClearSearch()
{
    // Emptying the field alone would reach just the active list through textChanged, and no list
    // at all if the field is already empty, so each list is reset directly.
    for (TQORDataList* list : FLists)
        list->SetSearchText(QString());
    FSearch->clear();
}

bool TListPage::BrowserPanelShown() const
{
    // isHidden() reports whether the panel itself was hidden. isVisible() would also be false
    // whenever the page or the window around it is not on screen.
    return !FRight->isHidden();
}


// --- the offers ------------------------------------------------------------------

TVehiclesPage::TVehiclesPage(TQORBitmapContainer& ABitmaps, QWidget* AParent)
    : TListPage(ABitmaps, AParent)
{
    // The actions come before Build, which puts them on the bar's buttons; the loop over FLists
    // comes after it, because Build fills that array.
    acVehiclesOpenHP = NewAction(this, "acVehiclesOpenHP", QStringLiteral("Inserat öffnen"));
    acVehiclesMakeCall = NewAction(this, "acVehiclesMakeCall", QStringLiteral("Anrufen"));
    acVehiclesPark = NewAction(this, "acVehiclesPark", QStringLiteral("Parken"));
    acVehiclesDelete = NewAction(this, "acVehiclesDelete", QStringLiteral("Löschen"));
    acVehiclesParkAll = NewAction(this, "acVehiclesParkAll", QStringLiteral("Alle parken"));
    acVehiclesDeleteAll = NewAction(this, "acVehiclesDeleteAll", QStringLiteral("Alle löschen"));
    acVehiclesExtras = NewAction(this, "acVehiclesExtras", QStringLiteral("Extras"));
    acVehiclesDAT = NewAction(this, "acVehiclesDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));
    acVehiclesSendConfirmation = NewAction(this, "acVehiclesSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    Build({"Vehicles", "seVehiclesSearch", "Fahrzeuge durchsuchen", "pgrpCars", "pCarsRight", "lblCarsCount"},
          {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete, acVehiclesParkAll,
           acVehiclesDeleteAll, acVehiclesExtras});
    for (TQORDataList* list : FLists) {
        list->SetShowParking(true);
        list->SetShowTelephone(true);
        // Each handler carries its own list so that ListChanged can tell whether the change
        // concerns the active one.
        list->Events.OnListChanged = [this, list] { ListChanged(list); };
    }
    FExtras = Menu(this, "popVehiclesExtras", {acVehiclesSendConfirmation, acVehiclesDAT});
    ConnectPopup(acVehiclesExtras, FExtras);
    // A function rather than a pointer, since the active list changes with every class choice and
    // is null in between.
    FOffers = new TOfferActions(*this, "Vehicles", [this] { return ActiveList(); });
    FMenu = FOffers->Menu("popVehicles", acVehiclesOpenHP, {acVehiclesMakeCall, acVehiclesSendConfirmation, acVehiclesDAT},
                          {}, {acVehiclesPark, acVehiclesDelete, nullptr, acVehiclesParkAll, acVehiclesDeleteAll});
}

void TVehiclesPage::UpdateActions()
{
    const TQORDataList* cars = ActiveList();
    for (QAction* action : {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete, acVehiclesExtras})
        action->setEnabled(HasSelection(cars));
    // These two act on the whole list, so rows are enough and no selection is needed.
    for (QAction* action : {acVehiclesParkAll, acVehiclesDeleteAll})
        action->setEnabled(HasRows(cars));
    // Depends only on the active list holding cars; for the other classes it stays disabled even
    // with a row selected.
    acVehiclesDAT->setEnabled(cars && cars->DataType() == sePKW);
    acVehiclesSendConfirmation->setEnabled(HasSelection(cars));
}

void TVehiclesPage::CloseExtras()
{
    FExtras->close();
}

void TVehiclesPage::ListChanged(TQORDataList* AList)
{
    // The null check keeps a null AList from matching the null active list during a class change.
    if (AList && AList == ActiveList())
        ShowCount();
}

std::vector<QAction*> TVehiclesPage::DblClickCommands() const
{
    // The position is the setting's number. The call action stands twice, at 1 and at 2, and must
    // keep both places because RunDblClickAction treats 2 as the call without the listing page.
    return {acVehiclesOpenHP, acVehiclesMakeCall, acVehiclesMakeCall, acVehiclesPark, acVehiclesDelete};
}

// --- the parking place -----------------------------------------------------------

TParkingPage::TParkingPage(TQORBitmapContainer& ABitmaps, QWidget* AParent)
    : TListPage(ABitmaps, AParent)
{
    acParkingPlaceOpenHP = NewAction(this, "acParkingPlaceOpenHP", QStringLiteral("Inserat öffnen"));
    acParkingPlaceMakeCall = NewAction(this, "acParkingPlaceMakeCall", QStringLiteral("Anrufen"));
    acParkingPlaceDelete = NewAction(this, "acParkingPlaceDelete", QStringLiteral("Löschen"));
    acParkingPlaceDeleteAll = NewAction(this, "acParkingPlaceDeleteAll", QStringLiteral("Alle löschen"));
    acParkingPlaceRefresh = NewAction(this, "acParkingPlaceRefresh", QStringLiteral("Aktualisieren"));
    acParkingPlaceExtras = NewAction(this, "acParkingPlaceExtras", QStringLiteral("Extras"));
    acParkingPlaceDAT = NewAction(this, "acParkingPlaceDAT", QStringLiteral("DAT Gebrauchtfahrzeugwert"));
    acParkingPlaceSendConfirmation =
        NewAction(this, "acParkingPlaceSendConfirmation", QStringLiteral("Kaufbestätigung senden"));
    SetStandardKeys(acParkingPlaceRefresh, QKeySequence::Refresh, QKeySequence(Qt::Key_F5));
    Build({"Parking", "sePPSearch", "Parkplatz durchsuchen", "pgrpParkingPlace", "pParkingRight", "lblParkingCount"},
          {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceDelete, acParkingPlaceDeleteAll,
           acParkingPlaceRefresh, acParkingPlaceExtras});
    for (TQORDataList* list : FLists) {
        list->SetShowComment(true);
        list->SetShowPrint(true);
    }
    FExtras = Menu(this, "popPPExtras", {acParkingPlaceSendConfirmation, acParkingPlaceDAT});
    ConnectPopup(acParkingPlaceExtras, FExtras);
    // Created after Build and not passed to it, so these three get no button in the bar and are
    // offered in the menu.
    acParkingPlaceDeleteOld = NewAction(this, "acParkingPlaceDeleteOld", QStringLiteral("Nicht mehr verfügbare Löschen"));
    acParkingPlaceReloadImage = NewAction(this, "acParkingPlaceReloadImage", QStringLiteral("Bild nachladen"));
    acParkingPlaceShowPriceHistory =
        NewAction(this, "acParkingPlaceShowPriceHistory", QStringLiteral("Preishistorie anzeigen"));
    FOffers = new TOfferActions(*this, "ParkingPlace", [this] { return ActiveList(); });
    // The price history before printing, the clean-ups before "Alle löschen".
    FMenu = FOffers->Menu("popParkingPlace", acParkingPlaceOpenHP,
                          {acParkingPlaceMakeCall, acParkingPlaceSendConfirmation, acParkingPlaceDAT},
                          {acParkingPlaceShowPriceHistory, nullptr},
                          {acParkingPlaceDelete, acParkingPlaceDeleteOld, acParkingPlaceReloadImage,
                           acParkingPlaceDeleteAll, nullptr, acParkingPlaceRefresh});
    FRefresh = new QMenu(this);
    FRefresh->setObjectName(QStringLiteral("popPPRefresh"));
    // Both entries run the same Refresh; the flag alone decides whether deleted offers are checked
    // again.
    connect(FRefresh->addAction(QStringLiteral("Parkplatz aktualisieren")), &QAction::triggered, this,
            [this] { Refresh(false); });
    connect(FRefresh->addAction(QStringLiteral("Gelöschte erneut prüfen")), &QAction::triggered, this,
            [this] { Refresh(true); });
}

void TParkingPage::UpdateActions()
{
    const TQORDataList* parking = ActiveList();
    for (QAction* action : {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceDelete, acParkingPlaceExtras})
        action->setEnabled(HasSelection(parking));
    acParkingPlaceDeleteAll->setEnabled(HasRows(parking));
    acParkingPlaceDAT->setEnabled(parking && parking->DataType() == sePKW);
    acParkingPlaceSendConfirmation->setEnabled(HasSelection(parking));
    // Each step tolerates null: without an active list, a selected row or car data behind it,
    // offer ends up null and the two commands below are disabled.
    const TQORDataEntry* row = parking ? parking->SelectedItem() : nullptr;
    const TDataEntry* offer = row ? row->fCarsData.get() : nullptr;
    acParkingPlaceReloadImage->setEnabled(offer && !offer->PicURL.isEmpty());
    acParkingPlaceShowPriceHistory->setEnabled(offer && offer->PriceHistory.Count() > 0);
    acParkingPlaceDeleteOld->setEnabled(HasRows(parking));
    // A positive rest of the waiting time disables the refresh. The time is read only here, so the
    // command comes back with a later UpdateActions call, not by itself when the wait ends.
    acParkingPlaceRefresh->setEnabled(RefreshIn() <= 0);
}

std::vector<QAction*> TParkingPage::DblClickCommands() const
{
    // There is no park command here, so deleting stands at 3, where the offers page has parking,
    // and setting 4 is out of range and does nothing.
    return {acParkingPlaceOpenHP, acParkingPlaceMakeCall, acParkingPlaceMakeCall, acParkingPlaceDelete};
}

// --- the auctions ----------------------------------------------------------------

TAuctionsPage::TAuctionsPage(TQORBitmapContainer& ABitmaps, QWidget* AParent) : TWindowPage(ABitmaps, AParent)
{
    // With a single list there is no class to switch, so the page derives from TWindowPage
    // directly and has no search field, presentation buttons or count.
    auto* layout = Column(this);
    FGroup = Named(new QWidget(this), "pgrpAuctions");
    Column(FGroup);
    layout->addWidget(FGroup);
    FList = MakeList(QStringLiteral("pdlFennimo"), dmFennimo, sePKW, vmQOR, FGroup);
    FList->SetShowDate(true);
}
