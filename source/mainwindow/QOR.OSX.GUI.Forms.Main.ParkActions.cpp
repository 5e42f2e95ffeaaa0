// Parking and removing offers: database first, then the cache, then the
// lists, so that a list never shows what the database does not hold.

#include "QOR.OSX.GUI.Forms.Main.ParkActions.h"

#include "QOR.Database.Base.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.System.FileCache.h"
#include "qordatalist_fmx.h"

#include <QCoreApplication>

namespace {

// Moves offers of a result list into a parking list and deletes offers with their stored traces.
// Store writes the offer and its parked mark, ParkCopy adds the marked copy to the list; ParkOffer
// reports a failure at once, while ParkAll counts failures and reports them after the run.
// DeleteAll sends the rows through DeleteOne for database and cache and removes them from the list
// itself. Two scope guards bracket the runs with the list updates and the wait sheet, so an early
// return cannot leave them open.
const QString ParkFailed = QStringLiteral("Das Fahrzeug konnte nicht geparkt werden, die Datenbank hat es abgelehnt.");
const QString ParkAllFailed =
    QStringLiteral("%1 Fahrzeuge konnten nicht geparkt werden, die Datenbank hat sie abgelehnt.");

bool Confirm(QWidget* AParent, const QString& AQuestion, QMessageBox::StandardButton ADefault)
{
    return TDialogService::MessageDlg(AParent, TMsgDlgType::mtConfirmation, AQuestion,
                                      QMessageBox::Yes | QMessageBox::No, ADefault)
        == QMessageBox::Yes;
}

// Both lists in one update for the length of a run.
class TListsUpdate {
public:
    TListsUpdate(TQORDataList& AFirst, TQORDataList* ASecond) : FFirst(AFirst), FSecond(ASecond)
    {
        FFirst.BeginUpdate();
        if (FSecond)
            FSecond->BeginUpdate();
    }
    ~TListsUpdate()
    {
        if (FSecond)
            FSecond->EndUpdate();
        FFirst.EndUpdate();
    }
    TListsUpdate(const TListsUpdate&) = delete;
    TListsUpdate& operator=(const TListsUpdate&) = delete;

private:
    TQORDataList& FFirst;
    TQORDataList* FSecond;
};

// AShow is fixed at the start, so the sheet is closed exactly when it was opened, also when the
// row count has fallen below the limit during the run.
class TWaitShown {
public:
    TWaitShown(TParkView& AView, bool AShow) : FView(AView), FShown(AShow)
    {
        if (FShown)
            FView.ShowWait(true);
    }
    ~TWaitShown()
    {
        if (FShown)
            FView.ShowWait(false);
    }
    TWaitShown(const TWaitShown&) = delete;
    TWaitShown& operator=(const TWaitShown&) = delete;

private:
    TParkView& FView;
    bool FShown;
};

}  // namespace

TParkActions::TParkActions(TDBHandling* ADB, TQORFileCache* ACache, TParkView& AView, QWidget* ADialogParent)
    : FDB(ADB), FCache(ACache), FView(AView), FDialogParent(ADialogParent)
{
}

// IntID "4711" gives "4711.dat". Storing and removing must use the same name, otherwise a cached
// picture is not found again.
QString TParkActions::PictureName(const TDataEntry& AOffer)
{
    return AOffer.IntID + QStringLiteral(".dat");
}

bool TParkActions::Store(TDataEntry& AOffer, TSearchEntryType AType)
{
    if (!FDB)
        return false;
    int id = 0;
    // The generic lambda is compiled for every class VisitOffer knows; if constexpr keeps the
    // database call out for classes that are not stored, which then count as refused.
    const bool stored = VisitOffer(std::as_const(AOffer), [&](const auto& AEntry) {
        if constexpr (TStoredOffer<std::decay_t<decltype(AEntry)>>)
            return FDB->AddOrUpdateEntry(AEntry, id);
        else
            return false;
    });
    // A refused insert must not mark whatever row the old id names.
    if (!stored || id <= 0 || !FDB->SetParkingStatus(id, true, AType))
        return false;
    // The offer learns its row id only after both writes succeeded; on failure it keeps the old
    // one.
    AOffer.ID = id;
    if (FCache && AOffer.HasPicture())
        FCache->AddToCache(PictureName(AOffer), AOffer.Picture(), 0);
    return true;
}

TQORDataEntry* TParkActions::ParkCopy(TDataEntry& AOffer, TSearchEntryType AType, TQORDataList& ATarget)
{
    if (!Store(AOffer, AType))
        return nullptr;
    // Copied after Store, so the copy carries the new database id.
    std::unique_ptr<TDataEntry> copy = CopyDataEntry(AOffer);
    copy->IsParked = true;
    return ATarget.AddDataEntry(std::move(copy), dmCars, true);
}

TQORDataEntry* TParkActions::ParkOffer(TDataEntry& AOffer, TSearchEntryType AType, TQORDataList& ATarget)
{
    TQORDataEntry* parked = ParkCopy(AOffer, AType, ATarget);
    if (!parked)
        FView.ReportFailure(ParkFailed);
    return parked;
}

bool TParkActions::ParkAll(const QString& AQuestion, const QString& ALimitText, int AMaxParking,
                           TQORDataList& ASource, TQORDataList& ATarget)
{
    if (!Confirm(FDialogParent, AQuestion, QMessageBox::No))
        return false;
    const int rows = ASource.RowCount();
    // Reaching the limit already refuses: 190 parked and 10 rows against 200 gives 200 >= 200, so
    // nothing is parked.
    if (FView.ParkedCount() + rows >= AMaxParking) {
        TDialogService::MessageDlg(FDialogParent, TMsgDlgType::mtWarning, ALimitText, QMessageBox::Ok);
        return false;
    }
    int failed = 0;
    {
        TWaitShown wait(FView, rows >= ParkAllWaitRows);
        // Declared after the wait guard, so it ends first: the lists finish their update before
        // the sheet closes, and both are done before a failure is reported.
        TListsUpdate update(ASource, &ATarget);
        TQORDataListItems& items = ASource.Items();
        // From the last row to the first: deleting row i leaves the lower indexes valid, and as
        // each copy goes on top, rows A, B, C end as A, B, C in the target.
        for (int i = rows - 1; i >= 0; --i) {
            // Lets the wait sheet paint during a long run.
            if (i % 20 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            TQORDataEntry* row = items.Row(i);
            if (!row || !row->fCarsData)
                continue;
            if (!ParkCopy(*row->fCarsData, ASource.DataType(), ATarget)) {
                ++failed;
                continue;
            }
            ASource.DoDeleteRow(i, false);
        }
    }
    if (failed > 0)
        FView.ReportFailure(ParkAllFailed.arg(failed));
    // An empty source gives 0 < 0, so false.
    return failed < rows;
}

namespace {

// AWrite with the offer as its stored class; false for a class that is
// not stored or without a database.
template <class F>
bool WriteStored(TDBHandling* ADB, const TDataEntry& AOffer, F&& AWrite)
{
    if (!ADB)
        return false;
    return VisitOffer(AOffer, [&](const auto& AEntry) {
        if constexpr (TStoredOffer<std::decay_t<decltype(AEntry)>>)
            return AWrite(*ADB, AEntry);
        else
            return false;
    });
}

}  // namespace

bool TParkActions::RemoveOffer(const TDataEntry& AOffer)
{
    return WriteStored(FDB, AOffer, [](TDBHandling& ADB, const auto& AEntry) { return ADB.RemoveDataEntry(AEntry); });
}

bool TParkActions::StoreComment(const TDataEntry& AOffer)
{
    return WriteStored(FDB, AOffer,
                       [](TDBHandling& ADB, const auto& AEntry) { return ADB.UpdateDataEntryComment(AEntry); });
}

// Leaves the row in the list; the caller removes it.
void TParkActions::DeleteOne(TQORDataList& AList, int AIndex, bool AFromDatabase, bool ARemovePicture)
{
    const TQORDataEntry* row = AList.Items().Row(AIndex);
    if (row && row->fCarsData) {
        if (AFromDatabase)
            RemoveOffer(*row->fCarsData);
        if (ARemovePicture && FCache)
            FCache->RemoveFromCache(PictureName(*row->fCarsData));
    }
}

// For an sePKW list the object name decides: it must contain "Parking" for the database to be
// touched, so renaming the list changes what is deleted.
bool TParkActions::DeleteAll(const QString& AQuestion, TQORDataList& AList, bool ARemovePictures,
                             QMessageBox::StandardButton ADefault)
{
    if (!Confirm(FDialogParent, AQuestion, ADefault))
        return false;
    // The passenger cars' offers list keeps its rows as seen markers.
    const bool fromDatabase = AList.DataType() != sePKW || AList.objectName().contains(QLatin1String("Parking"));
    TWaitShown wait(FView, AList.RowCount() >= DeleteAllWaitRows);
    TListsUpdate update(AList, nullptr);
    if (AList.SearchText().isEmpty()) {
        for (int i = AList.RowCount() - 1; i >= 0; --i)
            DeleteOne(AList, i, fromDatabase, ARemovePictures);
        AList.ClearAll();
        return true;
    }
    // Only what the search text shows; the hidden rows stay.
    for (int i = AList.RowCountFiltered() - 1; i >= 0; --i) {
        // The filtered position is translated to the full list's index, which DeleteOne and
        // DoDeleteRow work with. It is looked up for each row, as deletions shift the indexes.
        const int index = AList.Items().IndexOf(AList.ItemsFiltered(i));
        if (index < 0)
            continue;
        DeleteOne(AList, index, fromDatabase, ARemovePictures);
        AList.DoDeleteRow(index, true);
    }
    AList.UpdateFiltered();
    return true;
}

void TParkActions::RemoveParkedRow(TQORDataList& AList, const TQORDataEntry* ARow)
{
    // Only the address is compared here; ARow is read after it was found in the list.
    const int index = AList.Items().IndexOf(ARow);
    if (index < 0)
        return;
    // The id and the picture name are read from the row, so this has to precede DoDeleteRow.
    if (ARow->fCarsData) {
        if (FDB)
            FDB->RemoveDataEntry(ARow->fCarsData->ID, AList.DataType());
        if (FCache)
            FCache->RemoveFromCache(PictureName(*ARow->fCarsData));
    }
    // The row leaves the list also when the database refused.
    AList.DoDeleteRow(index, true);
}
