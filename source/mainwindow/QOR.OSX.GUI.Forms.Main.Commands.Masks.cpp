// The commands on the search masks: new, edit, delete, and the row
// switches, each change stored at once and handed to the search engine.

#include "QOR.OSX.GUI.Forms.Main.Commands.h"

#include "QOR.Data.Handling.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>

#include <type_traits>

namespace {

// Consent needs an explicit Yes: the result is compared with Yes, so No or another dialog result
// gives false. No is passed as the default button.
bool Confirm(QWidget* AParent, const QString& AQuestion)
{
    return TDialogService::MessageDlg(AParent, TMsgDlgType::mtConfirmation, AQuestion,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

// The removal of the mask's own class; a mask of no class is not stored.
bool RemoveMask(TDBHandling& ADB, TSearchEntry& AMask)
{
    // VisitMask hands the mask over in its own class T, so RemoveSearchEntry gets the concrete
    // type and not the base. For a plain TSearchEntry if constexpr drops that call and the
    // database stays untouched.
    return VisitMask(AMask, [&]<class T>(T& AEntry) {
        if constexpr (std::is_same_v<T, TSearchEntry>)
            return false;
        else
            return ADB.RemoveSearchEntry(AEntry);
    });
}

}  // namespace

void TMainCommands::WireMasks()
{
    TMain& m = FMain;
    // The new-mask pop-up's entries reach the mask windows here unless the
    // program connects its own.
    if (!m.Frame().OnNewMask)
        m.Frame().OnNewMask = [this](TSearchEntryType AType) { MasksNewOnButtonClick(AType); };
    connect(m.MasksPage().acMasksEdit, &QAction::triggered, this, [this] { acMasksEditExecute(); });
    connect(m.MasksPage().acMasksDelete, &QAction::triggered, this, [this] { acMasksDeleteExecute(); });
    connect(m.MasksPage().acMasksDeleteAll, &QAction::triggered, this, [this] { acMasksDeleteAllExecute(); });
    connect(m.MasksPage().acMasksActivateDeactivate, &QAction::triggered, this, [this] { acMasksActivateDeactivateExecute(); });
    connect(m.MasksPage().acMasksSearchInAssetSearch, &QAction::triggered, this, [this] { acMasksSearchInAssetSearchExecute(); });
    // The handlers take the mask from the clicked row but its type from Masks(), so they rely on
    // the click coming from the very list Masks() returns.
    for (TQORDataList* list : m.MasksPage().Lists()) {
        list->Events.OnActiveClick = [this](const TQORRowRef& ARef) { MasksActiveClick(ARef); };
        list->Events.OnDirectCallClick = [this](const TQORRowRef& ARef) { ParkingPlaceDirectCallClick(ARef); };
        list->Events.OnEMailNotifyClick = [this](const TQORRowRef& ARef) { ParkingPlaceEMailNotifyClick(ARef); };
    }
}

// Callers store the change first, then come here; ReloadStopMode turns the mask type into the mode
// UpdateSearchEntries expects. Without an engine nothing happens and the stored change stays.
void TMainCommands::MasksChanged(TSearchEntryType AType)
{
    if (TDataHandlingAll* engine = FHub.DataHandling())
        engine->UpdateSearchEntries(TMasksPage::ReloadStopMode(AType));
}

void TMainCommands::MasksNewOnButtonClick(TSearchEntryType AType)
{
    FMain.Stands().CloseStandSheets();
    NotAvailable(FMaskWindows->NewMask(AType));
    FMain.MasksPage().CloseNewMenu();
}

// With no list, no selection or a row without search data it returns early, before any stand sheet
// is closed.
void TMainCommands::acMasksEditExecute()
{
    TQORDataList* list = Masks();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    FMain.Stands().CloseStandSheets();
    // The window works on a copy; saving happens there.
    NotAvailable(FMaskWindows->EditMask(list->DataType(), *row->fSearchesData));
}

void TMainCommands::acMasksDeleteExecute()
{
    if (!Masks() || !Masks()->SelectedItem())
        return;
    if (!Confirm(&FMain, Text(36, QStringLiteral("Möchten Sie den Suchfilter wirklich löschen?"))))
        return;
    // List and row are fetched afresh after the question: events run while a dialog is open, so
    // the earlier selection may have changed and a row pointer kept across Confirm could dangle.
    TQORDataList* list = Masks();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    // RemoveMask reads the mask out of the row, so the row leaves the list last.
    if (TDBHandling* db = FHub.DBHandling())
        RemoveMask(*db, *row->fSearchesData);
    MasksChanged(list->DataType());
    list->DoDeleteRow(list->ItemIndex(), true);
}

void TMainCommands::acMasksDeleteAllExecute()
{
    if (!Masks() || !Confirm(&FMain, Text(35, QStringLiteral("Möchten Sie wirklich alle Suchfilter löschen?"))))
        return;
    TQORDataList* list = Masks();
    if (!list)
        return;
    // A return between BeginUpdate and EndUpdate would leave the pair open. The loop removes masks
    // from the database while the rows stay, so the indexes hold: 3 rows run 2, 1, 0, an empty
    // list skips the loop. ClearAll then drops the rows in one go.
    list->BeginUpdate();
    if (TDBHandling* db = FHub.DBHandling())
        for (int i = list->RowCount() - 1; i >= 0; --i)
            if (TQORDataEntry* row = list->Items().Row(i); row && row->fSearchesData)
                RemoveMask(*db, *row->fSearchesData);
    list->ClearAll();
    list->EndUpdate();
    if (TDataHandlingAll* engine = FHub.DataHandling())
        engine->UpdateSearchEntries(smAll);
}

void TMainCommands::acMasksActivateDeactivateExecute()
{
    TQORDataList* list = Masks();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    // The row's switch and the mask change together, as a click on the
    // switch does.
    row->fSearchesData->IsActive = !row->fSearchesData->IsActive;
    row->UpdateSearchStatus();
    row->Touch();
    // MasksActiveClick flips nothing, it stores the IsActive it finds, so the flip has to come
    // first: a mask with true is set to false above, and false is what reaches
    // SetSearchEntryStatus.
    MasksActiveClick({row, list->Items().IndexOf(row)});
}

// The common path of the row switches: AStore writes one flag of the row's mask, then the engine
// is told, even without a database. AStore is a plain function pointer, so the lambdas passed in
// cannot capture and get database, type and mask as arguments.
void TMainCommands::StoreMaskSwitch(TQORDataList& AList, const TQORDataEntry* ARow,
                                    bool (*AStore)(TDBHandling&, TSearchEntryType, const TSearchEntry&))
{
    if (!ARow || !ARow->fSearchesData)
        return;
    if (TDBHandling* db = FHub.DBHandling())
        AStore(*db, AList.DataType(), *ARow->fSearchesData);
    MasksChanged(AList.DataType());
}

void TMainCommands::MasksActiveClick(const TQORRowRef& ARef)
{
    if (TQORDataList* list = Masks())
        StoreMaskSwitch(*list, ARef.Row, [](TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask) {
            return ADB.SetSearchEntryStatus(AType, AMask.ID, AMask.IsActive);
        });
}

// WireMasks sets this on the mask lists, so the row is a search mask; its DoDirectCall is stored
// as it stands, without a flip here.
void TMainCommands::ParkingPlaceDirectCallClick(const TQORRowRef& ARef)
{
    if (TQORDataList* list = Masks())
        StoreMaskSwitch(*list, ARef.Row, [](TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask) {
            return ADB.SetDirectCalLStatus(AType, AMask.ID, AMask.DoDirectCall);
        });
}

void TMainCommands::ParkingPlaceEMailNotifyClick(const TQORRowRef& ARef)
{
    if (TQORDataList* list = Masks())
        StoreMaskSwitch(*list, ARef.Row, [](TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask) {
            return ADB.SetEMailNotifyStatus(AType, AMask.ID, AMask.DoEmailNotify);
        });
}

void TMainCommands::acMasksSearchInAssetSearchExecute()
{
    // Always the car masks, whichever mask list is shown.
    TQORDataEntry* row = FMain.MasksPage().Lists()[sePKW]->SelectedItem();
    if (const auto* mask = row ? dynamic_cast<const TKFZSearchEntry*>(row->fSearchesData.get()) : nullptr)
        FMain.StockSearchPage().SearchFromMask(*mask);
}
