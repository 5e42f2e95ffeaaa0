/*
 * Connects the AutoScout24 parser to the reload job and offers the same fetch and parse as a
 * direct call on an existing offer.
 */
#include "QOR.Data.Utils.Autoscout.h"

#include "QOR.Net.HTTP.h"

TASReloadDataset::TASReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP)
    : TReloadDataset(Entry, IsDirectCall, ADoOpenHP, true)
{
}

QString TASReloadDataset::Fetch(TQORHTTP& AHTTP, const QString& AURL) const
{
    return FetchListingTwice(AHTTP, AURL);
}

bool TASReloadDataset::Parse(const QString& APage)
{
    return fParser.ParseAutoscoutData(APage, nullptr, *fData);
}

void ReloadAS24Data(TDataEntry* AEntry)
{
    if (!AEntry)
        return;
    TQORHTTP http;
    PrepareListingClient(http, 5);
    TAutoscoutParser().ParseAutoscoutData(FetchListingTwice(http, AEntry->URL()), nullptr, *AEntry);
    // Has to follow the parser, which may have just filled in the numbers.
    RemoveTrunkZeros(AEntry->Telephone);
}
