/*
 * Supplies the fetch and parse steps of the WebMobil24 reload: one GET without a repeat, then the
 * page parser writing into the working copy, whose result decides whether the job counts as
 * loaded.
 */
#include "QOR.Data.Utils.WebMobil24.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Net.HTTP.h"

TWebMobil24ReloadDataset::TWebMobil24ReloadDataset(const TKFZDataEntry& Entry, bool IsDirectCall)
    : TReloadDataset(Entry, IsDirectCall, false, false)
{
}

QString TWebMobil24ReloadDataset::Fetch(TQORHTTP& AHTTP, const QString& AURL) const
{
    return FetchListingOnce(AHTTP, AURL);
}

bool TWebMobil24ReloadDataset::Parse(const QString& APage)
{
    TKFZDataEntry* car = AsKFZDataEntry(fData.get());
    return car && fParser.ParseWebMobil24Data(APage, nullptr, *car);
}
