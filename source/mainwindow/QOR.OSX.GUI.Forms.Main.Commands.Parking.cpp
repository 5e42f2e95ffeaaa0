// The commands on the parked offers of the eight parking lists.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.GUI.ActionStates.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Handles the user's commands on parked offers. Toolbar actions work on the selected row of the
// list that Parking() returns, while row buttons hand over the clicked row. Both ways meet in the
// same methods, so a call from the toolbar ends in ParkingTelephoneClick too. Database work goes
// through Actions(), calls and listings through FHub. Removing a row by its button is delayed by
// LaterOnRow, and a comment is stored only after its window was accepted, so both look the row up
// again before they touch it. The four actions held by this class start as nullptr and must exist
// before the wiring runs.
void TMainCommands::WireParking()
{
    TMain& m = FMain;
    connect(m.ParkingPage().acParkingPlaceOpenHP, &QAction::triggered, this, [this] { acParkingPlaceOpenHPExecute(); });
    connect(m.ParkingPage().acParkingPlaceMakeCall, &QAction::triggered, this, [this] { acParkingPlaceMakeCallExecute(); });
    connect(m.ParkingPage().acParkingPlaceDelete, &QAction::triggered, this, [this] { acParkingPlaceDeleteExecute(); });
    connect(m.ParkingPage().acParkingPlaceDeleteAll, &QAction::triggered, this, [this] { acParkingPlaceDeleteAllExecute(); });
    connect(acParkingPlaceShowPosition, &QAction::triggered, this, [this] { ShowPosition(Parking()); });
    connect(acParkingPlaceRoute, &QAction::triggered, this, [this] { ShowRoute(Parking()); });
    connect(acParkingPlaceRailInfo, &QAction::triggered, this, [this] { ShowRail(Parking()); });
    connect(m.ParkingPage().acParkingPlaceDAT, &QAction::triggered, this, [this] { ShowDAT(Parking()); });
    connect(m.ParkingPage().acParkingPlaceSendConfirmation, &QAction::triggered, this, [this] { SendConfirmation(Parking()); });
    connect(acParkingPlacePrint, &QAction::triggered, this, [this] { Print(Parking()); });
    for (TQORDataList* list : m.ParkingPage().Lists()) {
        list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { ParkingTelephoneClick(ARef); };
        list->Events.OnRemoveClick = [this](const TQORRowRef& ARef) { ParkingPlaceRemoveClick(ARef); };
        list->Events.OnCommentClick = [this](const TQORRowRef& ARef) { ParkingPlaceCommentClick(ARef); };
        // The list selected the clicked row before it reports the click.
        list->Events.OnPrintClick = [this](const TQORRowRef&) { acParkingPlacePrint->trigger(); };
        // Each list reports its own changes, but the count is redrawn only for the list that is
        // active at that moment. A change in a hidden list leaves the display alone.
        list->Events.OnListChanged = [this, list] {
            if (list == Parking())
                FMain.ParkingPage().ShowCount();
        };
    }
}

void TMainCommands::acParkingPlaceOpenHPExecute()
{
    TQORDataList* list = Parking();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fCarsData)
        return;
    FHub.ShowCarDetails(*row->fCarsData);
    list->IgnoreClick();
}

// The offer belongs to the row, so RemoveOffer has to read it before DoDelete takes the row out of
// the list.
void TMainCommands::acParkingPlaceDeleteExecute()
{
    TQORDataList* list = Parking();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fCarsData)
        return;
    // The cached picture stays; the row leaves the list also when the
    // database refused.
    Actions().RemoveOffer(*row->fCarsData);
    list->Items().DoDelete(list->ItemIndex());
}

void TMainCommands::acParkingPlaceDeleteAllExecute()
{
    if (TQORDataList* list = Parking())
        Actions().DeleteAll(Text(28, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge löschen?")), *list, true,
                            QMessageBox::No);
}

// Builds the same row reference a click on the telephone button would give, so toolbar and button
// share one path.
void TMainCommands::acParkingPlaceMakeCallExecute()
{
    TQORDataList* list = Parking();
    if (TQORDataEntry* row = list ? list->SelectedItem() : nullptr)
        ParkingTelephoneClick({row, list->Items().IndexOf(row)});
}

void TMainCommands::ParkingTelephoneClick(const TQORRowRef& ARef)
{
    TQORDataList* list = Parking();
    if (!list || !ARef.Row || !ARef.Row->fCarsData)
        return;
    // With a number the hub calls at once, and the second argument tells it whether the listing
    // may open as well. Without one, ReloadForCall chooses by marketplace: an AutoScout offer, for
    // example, starts a number reload, while an unlisted marketplace does nothing.
    if (!ARef.Row->fCarsData->Telephone.isEmpty())
        FHub.MakeCarCall(*ARef.Row->fCarsData, !FMain.ActionStates().DisableAutoCallForOpenHP());
    else
        ReloadForCall(*list, *ARef.Row, hpParkingPlace);
}

// Only the row's address is kept, because the job runs after the click has ended. If the user has
// switched to another parking list during the delay, the job finds a different active list and
// removes nothing.
void TMainCommands::ParkingPlaceRemoveClick(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    LaterOnRow(Parking(), row, [this, row](TQORDataList& AList) {
        if (&AList == Parking())
            Actions().RemoveParkedRow(AList, row);
    });
}

// Returns while the comment window is still open, since open() does not block. The storing
// therefore happens in the accepted handler, and Cancel leaves the offer as it was.
void TMainCommands::ParkingPlaceCommentClick(const TQORRowRef& ARef)
{
    TQORDataList* list = Parking();
    if (!list || !ARef.Row || !ARef.Row->fCarsData)
        return;
    auto* dialog = new QDialog(&FMain);
    dialog->setObjectName(QStringLiteral("dlgParkingComment"));
    dialog->setWindowTitle(QStringLiteral("Kommentar"));
    // The window lives on the heap beyond this method, so it has to delete itself on closing.
    // Otherwise each use would leave one more child on the main window.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("memComment"));
    text->setAccessibleName(QStringLiteral("Kommentar"));
    // Tab moves on to the buttons instead of being written into the comment.
    text->setTabChangesFocus(true);
    // One comment entry becomes one line, and the handler below splits the text at the same
    // character. Entries "a" and "b" are shown as two lines and come back as two entries.
    text->setPlainText(ARef.Row->fCarsData->Comments.join(QLatin1Char('\n')));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The list may be destroyed while the window is open. The guard then turns null, the index
    // becomes -1 and nothing is stored.
    const QPointer<TQORDataList> guard(list);
    const TQORDataEntry* row = ARef.Row;
    connect(dialog, &QDialog::accepted, this, [this, guard, row, text] {
        // The row may have gone while the window was open.
        const int index = guard ? guard->Items().IndexOf(row) : -1;
        // The remembered address serves only for the comparison in IndexOf. The offer is reached
        // through the row the list returns now.
        TQORDataEntry* current = index >= 0 ? guard->Items().Row(index) : nullptr;
        if (!current || !current->fCarsData)
            return;
        TDataEntry& offer = *current->fCarsData;
        // StoreComment receives the offer itself, so the new text must be in it before the call.
        // The old entries are kept to put them back when storing fails, so that list and database
        // agree.
        const TStringList before = offer.Comments;
        offer.Comments.clear();
        const QString written = text->toPlainText();
        // Splitting an empty text would give one empty entry, so an emptied comment is stored as
        // no entries at all. Blank lines between others survive: "a", a blank line and "b" give
        // three entries.
        if (!written.isEmpty())
            offer.Comments.append(written.split(QLatin1Char('\n')));
        if (!Actions().StoreComment(offer)) {
            offer.Comments = before;
            ReportFailure(QStringLiteral("Der Kommentar konnte nicht gespeichert werden."));
        }
    });
    text->setFocus();
    dialog->open();
}
