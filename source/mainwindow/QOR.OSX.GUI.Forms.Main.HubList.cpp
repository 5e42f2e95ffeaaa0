/*
 * Passes the hub's calls for one result list on to the list widget and turns the widget's rows
 * into the offers the hub works with. The widget stays the owner of rows and offers; the hub gets
 * plain pointers into them. Calls that name an offer by ID look up its row first and do nothing
 * when there is none.
 */
#include "QOR.OSX.GUI.Forms.Main.HubList.h"

#include "QOR.Defines.Data.Base.h"
#include "qordatalist_fmx.h"

TMainHubList::TMainHubList(TQORDataList& AList, TQORDataListType AType, TPictureRequest ARequestPicture)
    : FList(AList), FType(AType), FRequestPicture(std::move(ARequestPicture))
{
}

int TMainHubList::RowCount() const
{
    return FList.RowCount();
}

std::vector<TDataEntry*> TMainHubList::OffersLastFirst()
{
    std::vector<TDataEntry*> offers;
    TQORDataListItems& items = FList.Items();
    // Runs from the bottom row up, skipping rows that are missing or carry no offer, so the result
    // can be shorter than RowCount().
    for (int i = items.Count() - 1; i >= 0; --i)
        if (TQORDataEntry* row = items.Row(i); row && row->fCarsData)
            offers.push_back(row->fCarsData.get());
    return offers;
}

std::vector<TDataEntry*> TMainHubList::OffersOfID(const QString& AIntID)
{
    std::vector<TDataEntry*> offers;
    for (TQORDataEntry* row : FList.Items().RowsOfID(AIntID))
        offers.push_back(row->fCarsData.get());
    return offers;
}

void TMainHubList::UpdatePicture(const QString& AIntID)
{
    if (TQORDataListItem* item = FList.Items().ItemByID(AIntID); item && item->TagObject())
        FList.RowPictureChanged(*item->TagObject());
}

void TMainHubList::RequestPicture(const QString& AIntID, const QString& AURL)
{
    if (FRequestPicture)
        FRequestPicture(FType, AIntID, AURL);
}

void TMainHubList::ClearCache(bool AOnlyNonVisible)
{
    FList.ClearCache(AOnlyNonVisible);
}

void TMainHubList::SetCacheSize(int ARows)
{
    FList.SetCacheSize(ARows);
}

void TMainHubList::SetVehiclePictureCacheLimit(int APictures)
{
    FList.SetVehiclePictureCacheLimit(APictures);
}

std::vector<TDataEntry*> TMainHubList::AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries)
{
    // The list keeps the offer objects themselves, so the pointers stay
    // the list's own; offers it refuses (negative ID) answer nullptr.
    std::vector<TDataEntry*> own;
    own.reserve(AEntries.size());
    // The pointers are noted before the move below, which hands over the unique_ptrs. Each entry
    // gets one slot, so the result matches the input index by index, with nullptr for an empty or
    // refused entry.
    for (const auto& entry : AEntries)
        own.push_back(entry && entry->ID >= 0 ? entry.get() : nullptr);
    FList.AddDataEntries(std::move(AEntries), dmCars);
    return own;
}

void TMainHubList::ClearAll()
{
    FList.ClearAll();
}

void TMainHubList::UpdatePriceRanking(int ARankedID, const QString& APrice)
{
    // Only the custom-drawn presentation notes ranking ids; the id goes
    // whatever the row makes of the price.
    QHash<int, QString>* ids = FList.VehicleHash();
    if (!ids || !ids->contains(ARankedID))
        return;
    // take also removes the ID, so a second price for the same ranking finds nothing and returns
    // above.
    const QString intID = ids->take(ARankedID);
    TQORDataListItem* item = intID.isEmpty() ? nullptr : FList.Items().ItemByID(intID);
    if (TQORDataEntry* row = item ? item->TagObject() : nullptr)
        row->UpdatePriceRanking(APrice);
}
