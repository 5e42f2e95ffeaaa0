/*
 * Keeps the rows of a result list and updates what is drawn of them. The store owns its rows
 * through small item wrappers and keeps a second index from IntID to row pointers, so an offer row
 * that comes or goes has to pass through both. Inserts, removals and reorderings are bracketed by
 * a pair of signals, one before the vector is touched and one after, which lets a model keep step.
 * Row updates run the other way: a row alters its own data or drawn objects and then asks its host
 * to redraw it, and without a host it does nothing.
 */
#include "qordatalist_items.h"

#include "QOR.Platform.Format.h"
#include "qordatalist_checks.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

// Milliseconds since the first call in this run, so the values can be compared with each other but
// not with the time of day.
double TickCount()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.elapsed());
}

}  // namespace

// --- TQORDataEntry ------------------------------------------------------------

TQORDataEntry::TQORDataEntry() : AddTime(TickCount()) {}
TQORDataEntry::~TQORDataEntry() = default;

// Replaces an earlier drawn item, so pointers obtained from Drawn() before this call are dead
// afterwards.
TQORDataListViewItem& TQORDataEntry::MakeDrawn()
{
    FDrawn = std::make_unique<TQORDataListViewItem>();
    FDrawn->ID = RowID();
    return *FDrawn;
}

// The offer wins when both are set; a row with neither has an empty ID.
QString TQORDataEntry::RowID() const
{
    if (fCarsData)
        return fCarsData->IntID;
    return fSearchesData ? QString::number(fSearchesData->ID) : QString();
}

// The old entries go first, so a mask row ends with none. A row without Translation gets
// default-constructed texts.
void TQORDataEntry::InitCheckEntries(TDataMode ADataMode)
{
    static const TQORDataListLanguage noTexts;
    CheckEntries.clear();
    if (fCarsData)
        CheckEntries = BuildCheckEntries(*fCarsData, ADataMode, Translation ? *Translation : noTexts);
}

void TQORDataEntry::UpdatePicture()
{
    if (DataList && DataList->ViewMode() != vmQORTable && DataList->HasCustomView())
        DataList->RowPictureChanged(*this);
}

void TQORDataEntry::UpdateEntry()
{
    if (!DataList || !fCarsData || DataList->ViewMode() != vmQOR)
        return;
    TQORDataListItem* item = DataList->Items().ItemByID(fCarsData->IntID);
    if (item && item->TagObject())
        DataList->RowChanged(*item->TagObject());
}

// "4930123" becomes "Tel.: +49 (0)30123", while "030123" only gets the prefix.
QString PhoneText(const QString& ANumber)
{
    QString number = ANumber;
    if (number.startsWith(QStringLiteral("49")))
        number = QStringLiteral("+49 (0)") + number.mid(2);
    return QStringLiteral("Tel.: ") + number;
}

// Only a drawn row has a phone object to change; for the others the call has no effect.
void TQORDataEntry::UpdatePhone(const QString& APhone)
{
    if (!DataList || !fCarsData || DataList->ViewMode() != vmQOR || !FDrawn)
        return;
    TRowObject* phone = FDrawn->Find(QStringLiteral("PhoneData"));
    if (!phone)
        return;
    phone->Text = PhoneText(APhone);
    DataList->RowChanged(*this);
}

void TQORDataEntry::UpdatePriceRanking(const QString& APrice)
{
    if (!DataList || !fCarsData || !DataList->Items().HasID(fCarsData->IntID))
        return;
    // The ranking service sends German notation; anything else changes nothing.
    double price = 0;
    if (!qor::TryStrToFloat(APrice, price, GermanFormatSettings))
        return;
    // Stored before the view mode is looked at, so the price is kept even where no mark is drawn.
    fCarsData->SetRankedCosts(price);
    if (DataList->ViewMode() != vmQOR || !FDrawn)
        return;
    // Indexed by the profit result, 1 to 3. Slot 0 is a filler, and a result outside that range
    // clears the picture instead of reading the array.
    static const char* const marks[] = {nullptr, "price_cheap.png", "price_ok.png", "price_expansive.png"};
    const int result = fCarsData->ProfitResult();
    TRowObject* slot = FDrawn->Find(QStringLiteral("PriceCheck"));
    if (!slot)
        return;
    slot->Bitmap = result >= 1 && result <= 3 ? DataList->ResourceImage(QString::fromLatin1(marks[result])) : QPixmap();
    // Rankings come in runs, so the redraw is left to the host's batched notice.
    DataList->RowChangedSoon(*this);
}

void TQORDataEntry::UpdateSearchStatus()
{
    if (!DataList || !fSearchesData || DataList->ViewMode() != vmQORSearches || !FDrawn)
        return;
    if (!DataList->Items().ItemBySearchID(fSearchesData->ID))
        return;
    TRowObject* toggle = FDrawn->Find(QStringLiteral("SearchEnable"));
    if (!toggle || toggle->Kind != TRowObjectKind::Switch)
        return;
    // Flips the drawn switch only and leaves the mask's data alone; a second call flips it back.
    toggle->Checked = !toggle->Checked;
    DataList->RowChanged(*this);
}

// --- TQORDataListItems --------------------------------------------------------

TQORDataListItems::~TQORDataListItems() = default;

// Any index is allowed: outside 0 .. Count - 1 the answer is nullptr, which lets callers pass on a
// -1 from a failed search.
TQORDataListItem* TQORDataListItems::At(int AIndex) const
{
    return AIndex >= 0 && AIndex < Count() ? FItems[size_t(AIndex)].get() : nullptr;
}

TQORDataEntry* TQORDataListItems::Row(int AIndex) const
{
    TQORDataListItem* item = At(AIndex);
    return item ? item->TagObject() : nullptr;
}

// A linear search that compares addresses and never reads through ARow, so a pointer to a freed
// row can be asked for too.
int TQORDataListItems::IndexOf(const TQORDataEntry* ARow) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)]->TagObject() == ARow)
            return i;
    return -1;
}

// The key is the IntID at this moment. It must not change while the row is stored, or UnindexRow
// looks under the wrong key and leaves a dangling pointer behind.
void TQORDataListItems::IndexRow(TQORDataEntry* ARow)
{
    if (ARow->fCarsData)
        FByIntID[ARow->fCarsData->IntID].push_back(ARow);
}

void TQORDataListItems::UnindexRow(TQORDataEntry* ARow)
{
    if (!ARow->fCarsData)
        return;
    auto it = FByIntID.find(ARow->fCarsData->IntID);
    if (it == FByIntID.end())
        return;
    std::erase(it.value(), ARow);
    // HasID only asks whether the key exists, so an empty list must not stay in the hash.
    if (it.value().empty())
        FByIntID.erase(it);
}

void TQORDataListItems::InsertAtTop(std::vector<std::unique_ptr<TQORDataEntry>> ARows)
{
    if (ARows.empty())
        return;
    const int count = int(ARows.size());
    // The range is where the rows will stand afterwards: three rows are announced as 0 .. 2.
    Q_EMIT AboutToInsert(0, count - 1);
    std::vector<std::unique_ptr<TQORDataListItem>> items;
    items.reserve(ARows.size());
    for (auto& row : ARows) {
        // Has to come before the move in the next step, which empties the pointer.
        IndexRow(row.get());
        items.push_back(std::make_unique<TQORDataListItem>(std::move(row)));
    }
    // Each row goes on top of the one before it: the last given ends topmost.
    std::reverse(items.begin(), items.end());
    // Given A, B, C above an existing X, the store now reads C, B, A, X.
    FItems.insert(FItems.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    Q_EMIT Inserted();
}

void TQORDataListItems::Insert(int AIndex, std::unique_ptr<TQORDataEntry> ARow)
{
    const int at = std::clamp(AIndex, 0, Count());
    Q_EMIT AboutToInsert(at, at);
    IndexRow(ARow.get());
    FItems.insert(FItems.begin() + at, std::make_unique<TQORDataListItem>(std::move(ARow)));
    Q_EMIT Inserted();
}

void TQORDataListItems::Append(std::unique_ptr<TQORDataEntry> ARow)
{
    const int at = Count();
    Q_EMIT AboutToInsert(at, at);
    IndexRow(ARow.get());
    FItems.push_back(std::make_unique<TQORDataListItem>(std::move(ARow)));
    Q_EMIT Inserted();
}

void TQORDataListItems::Remove(int AFirst, int ALast)
{
    AFirst = std::max(AFirst, 0);
    // With five rows, Remove(3, 9) takes rows 3 and 4; a range wholly outside ends below without a
    // notice.
    ALast = std::min(ALast, Count() - 1);
    if (AFirst > ALast)
        return;
    Q_EMIT AboutToRemove(AFirst, ALast);
    // Must precede the erase, which frees the rows whose IntID is read here.
    for (int i = AFirst; i <= ALast; ++i)
        UnindexRow(Row(i));
    FItems.erase(FItems.begin() + AFirst, FItems.begin() + ALast + 1);
    Q_EMIT Removed();
}

void TQORDataListItems::Clear()
{
    Q_EMIT AboutToReset();
    FItems.clear();
    FByIntID.clear();
    Q_EMIT WasReset();
}

// The IntID index needs no update, as it holds row pointers and not positions. ALess must be a
// strict ordering, as std::stable_sort requires.
void TQORDataListItems::Reorder(const std::function<bool(const TQORDataEntry&, const TQORDataEntry&)>& ALess)
{
    Q_EMIT AboutToReset();
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&](const auto& A, const auto& B) { return ALess(*A->TagObject(), *B->TagObject()); });
    Q_EMIT WasReset();
}

void TQORDataListItems::SortByID()
{
    Reorder([](const TQORDataEntry& A, const TQORDataEntry& B) {
        // Two masks never compare as less, so the stable sort leaves them in place.
        return A.fCarsData && B.fCarsData && A.fCarsData->ID > B.fCarsData->ID;
    });
}

void TQORDataListItems::NotifyChanged(int AFirst, int ALast)
{
    AFirst = std::max(AFirst, 0);
    ALast = std::min(ALast, Count() - 1);
    if (AFirst <= ALast)
        Q_EMIT Changed(AFirst, ALast);
}

// With a request set, the owner decides and carries out the removal; otherwise the row goes at
// once.
void TQORDataListItems::DoDelete(int AIndex)
{
    if (FDeleteRequest)
        FDeleteRequest(AIndex);
    else
        Remove(AIndex, AIndex);
}

int TQORDataListItems::IndexOfID(const QString& AID) const
{
    const auto it = FByIntID.constFind(AID);
    if (it == FByIntID.constEnd())
        return -1;
    // The oldest row is the lowest in the list.
    int oldest = -1;
    // The hash does not know positions, so each one is searched for: rows at 2 and 7 give 7.
    for (const TQORDataEntry* row : it.value())
        oldest = std::max(oldest, IndexOf(row));
    return oldest;
}

TQORDataListItem* TQORDataListItems::ItemByID(const QString& AID) const
{
    return At(IndexOfID(AID));
}

// The result refers into the index, so copy it before adding or removing rows; removing the last
// row of an ID destroys the list itself.
const std::vector<TQORDataEntry*>& TQORDataListItems::RowsOfID(const QString& AID) const
{
    static const std::vector<TQORDataEntry*> none;
    const auto it = FByIntID.constFind(AID);
    return it == FByIntID.constEnd() ? none : it.value();
}

TQORDataListItem* TQORDataListItems::ItemBySearchID(int AID) const
{
    // Masks are not in the IntID index, hence the scan; it runs upwards from the end, so the match
    // lowest in the list wins.
    for (int i = Count() - 1; i >= 0; --i)
        if (TQORDataEntry* row = Row(i); row && row->fSearchesData && row->fSearchesData->ID == AID)
            return At(i);
    return nullptr;
}
