// What the search masks page's commands do: new, edit, delete, and the row
// switches, each change stored at once and handed to the search engine.

#include "QOR.GUI.Pages.Masks.h"

#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.Hub.Context.h"
#include "qordatalist_fmx.h"

#include <QAction>
#include <QMenu>

#include <type_traits>

namespace {

// The removal of the mask's own class; a mask of no class is not stored.
bool RemoveMask(TDBHandling& ADB, TSearchEntry& AMask)
{
    // VisitMask hands the lambda the mask as its own class, so the overload of RemoveSearchEntry
    // is picked by T at compile time. The constexpr branch also keeps the plain base class from
    // needing an overload of its own: it just gives false.
    return VisitMask(AMask, [&]<class T>(T& AEntry) {
        if constexpr (std::is_same_v<T, TSearchEntry>)
            return false;
        else
            return ADB.RemoveSearchEntry(AEntry);
    });
}

using TStore = bool (*)(TDBHandling&, TSearchEntryType, const TSearchEntry&);

// The three Store functions share the TStore signature, so Join can keep them in a table and
// StoreSwitch can take whichever one fits. They read the new value out of the mask, which
// therefore has to hold it before the call.
bool StoreActive(TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask)
{
    return ADB.SetSearchEntryStatus(AType, AMask.ID, AMask.IsActive);
}

bool StoreDirectCall(TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask)
{
    return ADB.SetDirectCalLStatus(AType, AMask.ID, AMask.DoDirectCall);
}

bool StoreEMailNotify(TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask)
{
    return ADB.SetEMailNotifyStatus(AType, AMask.ID, AMask.DoEmailNotify);
}

}  // namespace

void TMasksPage::Join(THubContext& AContext, TJoins AJoins)
{
    // FContext comes before the connections because Confirm, MasksChanged and the commands use it
    // without a null check. Join is meant to run once per page: a second call would connect the
    // lambdas again and run a command twice per click.
    FContext = &AContext;
    FJoins = std::move(AJoins);
    connect(acMasksEdit, &QAction::triggered, this, [this] { EditSelected(); });
    connect(acMasksDelete, &QAction::triggered, this, [this] { DeleteSelected(); });
    connect(acMasksDeleteAll, &QAction::triggered, this, [this] { DeleteAll(); });
    connect(acMasksActivateDeactivate, &QAction::triggered, this, [this] { SwitchSelected(); });
    connect(acMasksSearchInAssetSearch, &QAction::triggered, this, [this] { SearchInStock(); });
    for (TQORDataList* list : FLists) {
        list->PopupMenu = FMenu;
        // The row switches; the list wrote the new state into the mask already.
        const std::pair<TOnEntryClick TQORDataListEvents::*, TStore> switches[] = {
            {&TQORDataListEvents::OnActiveClick, &StoreActive},
            {&TQORDataListEvents::OnDirectCallClick, &StoreDirectCall},
            {&TQORDataListEvents::OnEMailNotifyClick, &StoreEMailNotify}};
        // The event is a pointer to a member of the list's Events, so one loop fills three
        // handlers. The store pointer is captured by value, since the table is gone once the loop
        // has moved on.
        for (const auto& [event, store] : switches)
            list->Events.*event = [this, store](const TQORRowRef& ARef) { StoreSwitch(ARef.Row, store); };
    }
}

bool TMasksPage::Confirm(int ACode, const QString& AFallback) const
{
    // Only an explicit Yes gives true; whatever else the dialog returns counts as a refusal.
    const QString question = mainwindow::MessageText(FContext->TranslationHandling(), ACode, AFallback);
    return TDialogService::MessageDlg(window(), TMsgDlgType::mtConfirmation, question,
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void TMasksPage::MasksChanged(TSearchEntryType AType)
{
    // The class is narrowed to a stop mode first: sePKW refreshes smPKW, another vehicle class
    // smOther. Without an engine the step is skipped.
    if (TDataHandlingAll* engine = FContext->DataHandling())
        engine->UpdateSearchEntries(ReloadStopMode(AType));
}

void TMasksPage::OpenNewMask(TSearchEntryType AType)
{
    // Open sheets are closed before the mask window comes up. NewMask's result goes straight to
    // NotAvailable, which speaks up when the class has no window.
    FJoins.CloseSheets();
    FJoins.NotAvailable(FJoins.NewMask(AType));
    CloseNewMenu();
}

void TMasksPage::EditSelected()
{
    TQORDataList* list = ActiveList();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    FJoins.CloseSheets();
    // The window works on a copy; saving happens there.
    FJoins.NotAvailable(FJoins.EditMask(list->DataType(), *row->fSearchesData));
}

void TMasksPage::DeleteSelected()
{
    // Checked before the question, so that nobody is asked about a deletion with nothing selected.
    if (!ActiveList() || !ActiveList()->SelectedItem())
        return;
    if (!Confirm(36, QStringLiteral("Möchten Sie den Suchfilter wirklich löschen?")))
        return;
    // List and row are fetched again because the dialog runs its own event loop, in which the
    // selection or the shown list can change. Pointers taken before the question might no longer
    // fit.
    TQORDataList* list = ActiveList();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    if (TDBHandling* db = FContext->DBHandling())
        RemoveMask(*db, *row->fSearchesData);
    MasksChanged(list->DataType());
    // The row goes last, as RemoveMask above still works on the mask the row holds.
    list->DoDeleteRow(list->ItemIndex(), true);
}

void TMasksPage::DeleteAll()
{
    if (!ActiveList() || !Confirm(35, QStringLiteral("Möchten Sie wirklich alle Suchfilter löschen?")))
        return;
    TQORDataList* list = ActiveList();
    if (!list)
        return;
    // The removals run inside one update of the list. The rows stay in place while the loop reads
    // their masks, from the last to the first (three rows: 2, 1, 0), and ClearAll drops them
    // together afterwards.
    list->BeginUpdate();
    if (TDBHandling* db = FContext->DBHandling())
        for (int i = list->RowCount() - 1; i >= 0; --i)
            if (TQORDataEntry* row = list->Items().Row(i); row && row->fSearchesData)
                RemoveMask(*db, *row->fSearchesData);
    list->ClearAll();
    list->EndUpdate();
    // Unlike MasksChanged, this refreshes the engine with smAll, whatever class the emptied list
    // has.
    if (TDataHandlingAll* engine = FContext->DataHandling())
        engine->UpdateSearchEntries(smAll);
}

void TMasksPage::SwitchSelected()
{
    TQORDataList* list = ActiveList();
    TQORDataEntry* row = list ? list->SelectedItem() : nullptr;
    if (!row || !row->fSearchesData)
        return;
    // The row's switch and the mask change together, as a click on the
    // switch does.
    row->fSearchesData->IsActive = !row->fSearchesData->IsActive;
    row->UpdateSearchStatus();
    row->Touch();
    // StoreActive writes the mask's current IsActive, so the flip has to come first: an active
    // mask turns false, and false is what gets stored.
    StoreSwitch(row, &StoreActive);
}

// The common end of the row switches and of SwitchSelected. The class comes from the active list
// and not from the row, so ARow has to be a row of that list. The database is written before the
// engine is told.
void TMasksPage::StoreSwitch(const TQORDataEntry* ARow, bool (*AStore)(TDBHandling&, TSearchEntryType, const TSearchEntry&))
{
    TQORDataList* list = ActiveList();
    if (!list || !ARow || !ARow->fSearchesData)
        return;
    if (TDBHandling* db = FContext->DBHandling())
        AStore(*db, list->DataType(), *ARow->fSearchesData);
    MasksChanged(list->DataType());
}

void TMasksPage::SearchInStock()
{
    // Always the car masks, whichever mask list is shown.
    TQORDataEntry* row = FLists[sePKW]->SelectedItem();
    // The cast gives null for a mask of another class or a row without one, and a missing
    // selection gives null as well; in these cases nothing is searched.
    if (const auto* mask = row ? dynamic_cast<const TKFZSearchEntry*>(row->fSearchesData.get()) : nullptr)
        FJoins.SearchInStock(*mask);
}
