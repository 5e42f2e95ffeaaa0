// The parking commands that work on the watched state: delete what is no
// longer available, reload a picture, the price history and the refresh
// pop-up's two entries.

#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"

#include "QOR.Database.Base.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Pictures.h"
#include "QOR.OSX.GUI.Forms.Main.Commands.h"
#include "QOR.OSX.GUI.Forms.Main.ParkActions.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.System.FileCache.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace {

// Sets up and runs the parking commands on the list ActiveParking returns for the hub's current
// parking place. BuildCommands creates the actions, places them in the context menu and the
// refresh pop-up, and connects them; it must run before UpdateActionStates or RefreshClick, which
// use those objects unchecked. Deleting unavailable offers collects ids first and then walks them
// in DeleteOldStep, which schedules itself again until the ids are used up. Refreshing is held
// back for RefreshGapMs after LastParkingCheck. The hub's database, cache, pictures and
// translation may be absent and are checked before use.
constexpr int RefreshGapMs = 60000;
// Ids per turn: 45 ids run as 0 to 19, 20 to 39 and 40 to 44.
constexpr int DeleteOldChunk = 20;

QAction* WatchAction(QObject* AOwner, const char* AName, const QString& ACaption)
{
    auto* action = new QAction(ACaption, AOwner);
    action->setObjectName(QString::fromLatin1(AName));
    return action;
}

}  // namespace

void TMainParkingWatch::BuildCommands()
{
    acParkingPlaceDeleteOld = WatchAction(this, "acParkingPlaceDeleteOld", QStringLiteral("Nicht mehr verfügbare Löschen"));
    acParkingPlaceReloadImage = WatchAction(this, "acParkingPlaceReloadImage", QStringLiteral("Bild nachladen"));
    acParkingPlaceShowPriceHistory =
        WatchAction(this, "acParkingPlaceShowPriceHistory", QStringLiteral("Preishistorie anzeigen"));
    connect(acParkingPlaceDeleteOld, &QAction::triggered, this, [this] { acParkingPlaceDeleteOldExecute(); });
    connect(acParkingPlaceReloadImage, &QAction::triggered, this, [this] { acParkingPlaceReloadImageExecute(); });
    connect(acParkingPlaceShowPriceHistory, &QAction::triggered, this,
            [this] { acParkingPlaceShowPriceHistoryExecute(); });
    // The parking list's context menu: the price history before printing,
    // the clean-ups before "Alle löschen".
    if (QMenu* menu = FMain.Commands ? FMain.Commands->popParkingPlace : nullptr) {
        QAction* print = FMain.Commands->acParkingPlacePrint;
        // insertAction puts an entry in front of the given one, so the order becomes price
        // history, separator, print.
        menu->insertAction(print, acParkingPlaceShowPriceHistory);
        menu->insertSeparator(print);
        menu->insertActions(FMain.ParkingPage().acParkingPlaceDeleteAll, {acParkingPlaceDeleteOld, acParkingPlaceReloadImage});
    }
    popPPRefresh = new QMenu(&FMain);
    popPPRefresh->setObjectName(QStringLiteral("popPPRefresh"));
    connect(popPPRefresh->addAction(QStringLiteral("Parkplatz aktualisieren")), &QAction::triggered, this,
            [this] { RefreshClick(false); });
    connect(popPPRefresh->addAction(QStringLiteral("Gelöschte erneut prüfen")), &QAction::triggered, this,
            [this] { RefreshClick(true); });
    if (FMain.ParkingPage().acParkingPlaceRefresh)
        connect(FMain.ParkingPage().acParkingPlaceRefresh, &QAction::triggered, this, [this] {
            // Looked up by name at each click; without the button the pop-up opens at the mouse
            // position instead of below it.
            QWidget* button = FMain.findChild<QToolButton*>(QStringLiteral("tbParkingPlaceRefresh"));
            popPPRefresh->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        });
    for (TQORDataList* list : FMain.ParkingPage().Lists())
        if (list)
            list->Events.OnPriceHistoryClick = [this](const TQORRowRef& ARef) {
                // Clicks on rows without an offer or without recorded prices are ignored.
                if (ARef.Row && ARef.Row->fCarsData && ARef.Row->fCarsData->PriceHistory.Count() > 0)
                    TDialogService::MessageDlg(&FMain, TMsgDlgType::mtInformation,
                                               ARef.Row->fCarsData->PriceHistory.AsStr(true));
            };
}

QString TMainParkingWatch::Text(int ACode, const QString& AFallback) const
{
    // Both a missing translation and an empty message lead to AFallback.
    const QString text = FHub.TranslationHandling() ? FHub.TranslationHandling()->GetMSG(ACode) : QString();
    return text.isEmpty() ? AFallback : text;
}

TQORDataList* TMainParkingWatch::ActiveParking(TSearchEntryType* AClass) const
{
    // The index serves as class and as position in the page's lists. On an index out of range
    // AClass is not written, so a caller's start value stays.
    const int index = FHub.ParkingActiveListToIndex(FHub.GetCurrentParkingPlaceDataList());
    if (index < 0 || index >= int(VehicleClassCount))
        return nullptr;
    if (AClass)
        *AClass = TSearchEntryType(index);
    return FMain.ParkingPage().Lists()[std::size_t(index)];
}

void TMainParkingWatch::RefreshClick(bool AReCheckDeleted)
{
    popPPRefresh->close();
    // With a last check at tick 100000 a click at 159999 is turned away and one at 160000 goes
    // through.
    if (Ticks() < LastParkingCheck + RefreshGapMs) {
        TDialogService::MessageDlg(&FMain, TMsgDlgType::mtInformation,
                                   Text(131, QStringLiteral("Der Parkplatz wurde eben erst aktualisiert.")));
        return;
    }
    FHub.ShowToast(QStringLiteral("Parkplatz"),
                   QStringLiteral("Die Parkplatzaktualisierung wurde gestartet. Sie werden bei Änderungen benachrichtigt."),
                   ttInfo, 8000, 15);
    CheckParkingEntries(AReCheckDeleted, true);
}

// The walk holds ids and takes a chunk per turn of the event loop, so the
// window stays usable and a row the user deletes meanwhile is skipped.
void TMainParkingWatch::acParkingPlaceDeleteOldExecute()
{
    if (TDialogService::MessageDlg(&FMain, TMsgDlgType::mtConfirmation,
                                   Text(157, QStringLiteral("Möchten Sie wirklich alle nicht mehr verfügbaren Fahrzeuge löschen?")),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    TSearchEntryType type = sePKW;
    TQORDataList* list = ActiveParking(&type);
    if (!list)
        return;
    // The filter is removed first: unlike DeleteAll, this command goes by IsDeleted and not by
    // what a search text shows.
    list->SetSearchText(QString());
    list->UpdateFiltered();
    std::vector<int> ids;
    ForEachParkedOffer(list, [&ids](const TDataEntry& AOffer) {
        if (AOffer.IsDeleted)
            ids.push_back(AOffer.ID);
    });
    // With no ids the first step deletes nothing and only fires OnListChanged.
    DeleteOldStep(type, std::move(ids), 0);
}

void TMainParkingWatch::DeleteOldStep(TSearchEntryType AClass, std::vector<int> AIDs, std::size_t AFrom)
{
    // Taken by class and not through ActiveParking, so a switch to another parking list between
    // two steps does not redirect the deletion.
    TQORDataList* list = FMain.ParkingPage().Lists()[AClass];
    if (!list)
        return;
    const std::size_t end = std::min(AIDs.size(), AFrom + DeleteOldChunk);
    for (std::size_t i = AFrom; i < end; ++i) {
        int index = -1;
        const TQORDataEntry* row = FindParkedRow(*list, AIDs[i], &index);
        // Looked up and tested again, since between two steps the row can have gone or its
        // IsDeleted flag been cleared.
        if (!row || !row->fCarsData->IsDeleted)
            continue;
        if (TDBHandling* db = FHub.DBHandling())
            db->RemoveDataEntry(AIDs[i], AClass);
        if (TQORFileCache* cache = FHub.FileCache())
            cache->RemoveFromCache(TParkActions::PictureName(*row->fCarsData));
        // Comes last because the picture name above is read from the row; index was found in this
        // same pass and still fits.
        list->DoDeleteRow(index, true);
    }
    if (end < AIDs.size()) {
        // mutable lets the ids be moved on to the next step instead of copied; with this as
        // context, the chain ends when the watch is destroyed.
        QTimer::singleShot(1, this, [this, AClass, AIDs = std::move(AIDs), end]() mutable {
            DeleteOldStep(AClass, std::move(AIDs), end);
        });
        return;
    }
    // Reached after the last chunk only, so this notification comes once per run.
    if (list->Events.OnListChanged)
        list->Events.OnListChanged();
}

void TMainParkingWatch::acParkingPlaceReloadImageExecute()
{
    TSearchEntryType type = sePKW;
    TQORDataList* list = ActiveParking(&type);
    const TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    // PicURL must be longer than 10 characters, the same limit FetchParkedPicture sets.
    if (!row || !row->fCarsData || row->fCarsData->PicURL.size() <= 10)
        return;
    if (THubPictures* pictures = FHub.Pictures())
        pictures->DoImageDownload(idtParking, VehicleClassTable[type].ParkingListType, row->fCarsData->IntID,
                                  row->fCarsData->PicURL, 0, 0, true, false);
}

void TMainParkingWatch::acParkingPlaceShowPriceHistoryExecute()
{
    TQORDataList* list = ActiveParking();
    const TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (row && row->fCarsData && row->fCarsData->PriceHistory.Count() > 0)
        TDialogService::MessageDlg(&FMain, TMsgDlgType::mtInformation, row->fCarsData->PriceHistory.AsStr(true));
}

void TMainParkingWatch::UpdateActionStates()
{
    const TQORDataList* list = ActiveParking();
    const TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    // Null when the list, the row or its offer is missing, which disables the next two actions.
    const TDataEntry* offer = row ? row->fCarsData.get() : nullptr;
    acParkingPlaceReloadImage->setEnabled(offer && !offer->PicURL.isEmpty());
    acParkingPlaceShowPriceHistory->setEnabled(offer && offer->PriceHistory.Count() > 0);
    // Asks only for rows; whether one of them is unavailable is found out when the command runs.
    acParkingPlaceDeleteOld->setEnabled(list && list->RowCount() > 0);
}
