// What the parking page's commands do, on the active list of the eight:
// the parked offers' own commands beside the ones every offer page has,
// the comment, the clean-ups and the refresh of the watch.

#include "QOR.GUI.Pages.Lists.h"

#include "QOR.Database.Base.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.OfferActions.h"
#include "QOR.GUI.Pages.OfferCommands.h"
#include "QOR.Hub.Commands.h"
#include "QOR.Hub.Context.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.System.FileCache.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The least time between two checks of the parked offers, in milliseconds: one minute.
constexpr qint64 RefreshGapMs = 60000;
// How many ids one turn of DeleteUnavailableStep handles before it gives the event loop a chance.
constexpr int DeleteOldChunk = 20;

}  // namespace

// Connects the page to the hub. FOffers is joined first, because the handlers below reach the
// shared commands through it. Call it once: the connections are lambdas, so a second call would
// run each command twice per click.
void TParkingPage::Join(THubContext& AContext, THubCommands& AHub, TOfferCommands& AShared, TWatchJoins AWatch)
{
    FOffers->Join(AContext, AHub, AShared);
    FWatch = std::move(AWatch);
    connect(acParkingPlaceOpenHP, &QAction::triggered, this, [this] { OpenSelected(); });
    connect(acParkingPlaceMakeCall, &QAction::triggered, this, [this] { Call(TOfferActions::SelectedRow(ActiveList())); });
    // The cached picture stays.
    connect(acParkingPlaceDelete, &QAction::triggered, this, [this] { FOffers->RemoveSelected(); });
    connect(acParkingPlaceDeleteAll, &QAction::triggered, this, [this] { DeleteAll(); });
    connect(acParkingPlaceDAT, &QAction::triggered, this, [this] { FOffers->Shared().ShowDAT(ActiveList()); });
    connect(acParkingPlaceSendConfirmation, &QAction::triggered, this,
            [this] { FOffers->Shared().SendConfirmation(ActiveList()); });
    connect(acParkingPlaceDeleteOld, &QAction::triggered, this, [this] { DeleteUnavailable(); });
    connect(acParkingPlaceReloadImage, &QAction::triggered, this, [this] { ReloadPicture(); });
    connect(acParkingPlaceShowPriceHistory, &QAction::triggered, this, [this] {
        TQORDataList* list = ActiveList();
        ShowPriceHistory(list ? list->SelectedItem() : nullptr);
    });
    connect(acParkingPlaceRefresh, &QAction::triggered, this, [this] {
        QWidget* button = findChild<QToolButton*>(QStringLiteral("tbParkingPlaceRefresh"));
        FRefresh->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    });
    // The handlers are the same for each list and ask for the active list when they run, not now.
    // Only OnListChanged keeps its own list, so that a change in a list in the background leaves
    // the shown count alone.
    for (TQORDataList* list : FLists) {
        list->PopupMenu = FMenu;
        list->SetEnableHotKeys(true);
        list->Events.OnTelephoneClick = [this](const TQORRowRef& ARef) { Call(ARef); };
        list->Events.OnRemoveClick = [this](const TQORRowRef& ARef) { RemoveLater(ARef); };
        list->Events.OnCommentClick = [this](const TQORRowRef& ARef) { EditComment(ARef); };
        // The list selected the clicked row before it reports the click.
        list->Events.OnPrintClick = [this](const TQORRowRef&) { FOffers->PrintAction()->trigger(); };
        list->Events.OnPriceHistoryClick = [this](const TQORRowRef& ARef) { ShowPriceHistory(ARef.Row); };
        list->Events.OnListChanged = [this, list] {
            if (list == ActiveList())
                ShowCount();
        };
    }
}

// Milliseconds until the next refresh is allowed. 45000 ms after the last check it gives 15000,
// after 75000 ms it gives -15000, so callers must test for more than zero. Without a
// SinceLastCheck function there is no waiting time.
qint64 TParkingPage::RefreshIn() const
{
    return FWatch.SinceLastCheck ? RefreshGapMs - FWatch.SinceLastCheck() : 0;
}

void TParkingPage::OpenSelected()
{
    FOffers->OpenSelected();
}

// Serves both the command, which passes the selected row, and the telephone button in a list,
// which passes the clicked one. Without an active list or a row nothing happens.
void TParkingPage::Call(const TQORRowRef& ARef)
{
    if (TQORDataList* list = ActiveList(); list && ARef.Row)
        FOffers->Call(*list, *ARef.Row, hpParkingPlace, false, {});
}

void TParkingPage::DeleteAll()
{
    TOfferCommands& shared = FOffers->Shared();
    if (TQORDataList* list = ActiveList())
        shared.Actions().DeleteAll(shared.Text(28, QStringLiteral("Möchten Sie wirklich alle Fahrzeuge löschen?")),
                                   *list, true, QMessageBox::No);
}

// Removing the row destroys what the click is still being reported for, so the work is handed to
// LaterOnRow. If another list has become active by the time the callback runs, the removal is
// dropped.
void TParkingPage::RemoveLater(const TQORRowRef& ARef)
{
    const TQORDataEntry* row = ARef.Row;
    FOffers->Shared().LaterOnRow(ActiveList(), row, [this, row](TQORDataList& AList) {
        if (&AList == ActiveList())
            FOffers->Shared().Actions().RemoveParkedRow(AList, row);
    });
}

// A missing row, a row without car data and an empty history all end here without a message.
void TParkingPage::ShowPriceHistory(const TQORDataEntry* ARow)
{
    if (ARow && ARow->fCarsData && ARow->fCarsData->PriceHistory.Count() > 0)
        TDialogService::MessageDlg(window(), TMsgDlgType::mtInformation, ARow->fCarsData->PriceHistory.AsStr(true));
}

void TParkingPage::ReloadPicture()
{
    TQORDataList* list = ActiveList();
    const TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    // An address of ten characters or fewer counts as no picture address. The reload function may
    // be unset, so it is tested last, before the call.
    if (row && row->fCarsData && row->fCarsData->PicURL.size() > 10 && FWatch.ReloadPicture)
        FWatch.ReloadPicture(list->DataType(), *row->fCarsData);
}

void TParkingPage::Refresh(bool AReCheckDeleted)
{
    // The menu is closed before the message below can open.
    FRefresh->close();
    // 20 seconds after the last check 40000 ms remain and the user only gets the message. At
    // exactly 60 seconds the rest is 0 and the check runs.
    if (RefreshIn() > 0) {
        TDialogService::MessageDlg(window(), TMsgDlgType::mtInformation,
                                   FOffers->Shared().Text(131, QStringLiteral("Der Parkplatz wurde eben erst aktualisiert.")));
        return;
    }
    if (FWatch.Check)
        FWatch.Check(AReCheckDeleted);
}

// The walk holds ids and takes a chunk per turn of the event loop, so the
// window stays usable and a row the user deletes meanwhile is skipped.
void TParkingPage::DeleteUnavailable()
{
    TOfferCommands& shared = FOffers->Shared();
    // No is the default button, and any answer but Yes leaves the list untouched.
    if (TDialogService::MessageDlg(window(), TMsgDlgType::mtConfirmation,
                                   shared.Text(157, QStringLiteral("Möchten Sie wirklich alle nicht mehr verfügbaren Fahrzeuge löschen?")),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Read only after the answer, so the list is the one active at that moment.
    TQORDataList* list = ActiveList();
    if (!list)
        return;
    // The search is cleared and the filter run again before the ids are collected and rows start
    // to go.
    list->SetSearchText(QString());
    list->UpdateFiltered();
    std::vector<int> ids;
    ForEachParkedOffer(list, [&ids](const TDataEntry& AOffer) {
        if (AOffer.IsDeleted)
            ids.push_back(AOffer.ID);
    });
    DeleteUnavailableStep(list->DataType(), std::move(ids), 0);
}

// Handles the ids from AFrom up to one chunk further, then queues itself for the rest. With 45 ids
// the turns cover 0 to 19, 20 to 39 and 40 to 44. An empty vector falls straight through to the
// final notification.
void TParkingPage::DeleteUnavailableStep(TSearchEntryType AClass, std::vector<int> AIDs, std::size_t AFrom)
{
    // The list is looked up by its class, not taken from ActiveList, so the clean-up stays on the
    // list it began with even when the user switches to another between two turns.
    TQORDataList* list = FLists[AClass];
    const std::size_t end = std::min(AIDs.size(), AFrom + DeleteOldChunk);
    for (std::size_t i = AFrom; i < end; ++i) {
        int index = -1;
        const TQORDataEntry* row = FindParkedRow(*list, AIDs[i], &index);
        // The state is tested again because turns lie apart: a row that is no longer marked as
        // deleted is kept.
        if (!row || !row->fCarsData->IsDeleted)
            continue;
        if (TDBHandling* db = FOffers->Context().DBHandling())
            db->RemoveDataEntry(AIDs[i], AClass);
        // The picture's name is made from the row's car data, so this has to come before
        // DoDeleteRow takes the row away.
        if (TQORFileCache* cache = FOffers->Hub().FileCache())
            cache->RemoveFromCache(TParkActions::PictureName(*row->fCarsData));
        list->DoDeleteRow(index, true);
    }
    if (end < AIDs.size()) {
        // The page is the timer's context, so a pending turn is dropped when the page is
        // destroyed. The lambda is mutable because it moves its own copy of the ids on into the
        // next turn.
        QTimer::singleShot(1, this, [this, AClass, AIDs = std::move(AIDs), end]() mutable {
            DeleteUnavailableStep(AClass, std::move(AIDs), end);
        });
        return;
    }
    // Reached once, after the last chunk. The handler set in Join then renews the count if this
    // list is still the active one.
    if (list->Events.OnListChanged)
        list->Events.OnListChanged();
}

// Opens the comment editor for a row and returns at once, since open() does not wait for the
// answer. Whatever the accepted handler needs must therefore survive, or be checked again, after
// this method has ended.
void TParkingPage::EditComment(const TQORRowRef& ARef)
{
    TQORDataList* list = ActiveList();
    if (!list || !ARef.Row || !ARef.Row->fCarsData)
        return;
    auto* dialog = new QDialog(window());
    dialog->setObjectName(QStringLiteral("dlgParkingComment"));
    dialog->setWindowTitle(QStringLiteral("Kommentar"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QPlainTextEdit(dialog);
    text->setObjectName(QStringLiteral("memComment"));
    text->setAccessibleName(QStringLiteral("Kommentar"));
    // Tab moves on to the buttons and is not written into the comment.
    text->setTabChangesFocus(true);
    // Each stored comment entry becomes one line of the editor; StoreComment splits the text the
    // same way.
    text->setPlainText(ARef.Row->fCarsData->Comments.join(QLatin1Char('\n')));
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    const QPointer<TQORDataList> guard(list);
    const TQORDataEntry* row = ARef.Row;
    // The editor can still be read here: WA_DeleteOnClose deletes the dialog later through the
    // event loop, after accepted has been emitted.
    connect(dialog, &QDialog::accepted, this, [this, guard, row, text] {
        // The row may have gone while the window was open.
        const int index = guard ? guard->Items().IndexOf(row) : -1;
        // The remembered row pointer is only compared by IndexOf. The offer is reached through the
        // row found now, so a row that has gone is never dereferenced.
        TQORDataEntry* current = index >= 0 ? guard->Items().Row(index) : nullptr;
        if (current && current->fCarsData)
            StoreComment(*current->fCarsData, text->toPlainText());
    });
    text->setFocus();
    dialog->open();
}

// Writes the text into the offer and stores it. If storing fails, the old entries are put back, so
// that the offer in memory does not show a comment that was not saved.
void TParkingPage::StoreComment(TDataEntry& AOffer, const QString& AWritten)
{
    const TStringList before = AOffer.Comments;
    AOffer.Comments.clear();
    // Two lines give two entries. The test is needed because splitting an empty text would give
    // one empty entry, where a cleared comment should leave none.
    if (!AWritten.isEmpty())
        AOffer.Comments.append(AWritten.split(QLatin1Char('\n')));
    if (!FOffers->Shared().Actions().StoreComment(AOffer)) {
        AOffer.Comments = before;
        TDialogService::MessageDlg(window(), TMsgDlgType::mtError,
                                   QStringLiteral("Der Kommentar konnte nicht gespeichert werden."), QMessageBox::Ok);
    }
}
