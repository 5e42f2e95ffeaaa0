/*
 * Connects the Quoka parser to the reload job and offers the same steps as a direct call that
 * fills an existing offer.
 */
#include "QOR.Data.Utils.Quoka.h"

#include "QOR.Net.HTTP.h"

TQReloadDataset::TQReloadDataset(const TDataEntry& Entry, bool IsDirectCall)
    : TReloadDataset(Entry, IsDirectCall, false, true)
{
}

QString TQReloadDataset::Fetch(TQORHTTP& AHTTP, const QString& AURL) const
{
    return FetchListingTwice(AHTTP, AURL);
}

bool TQReloadDataset::Parse(const QString& APage)
{
    return fParser.ParseQuokaData(APage, nullptr, *fData);
}

void TQReloadDataset::AfterParse()
{
    // Works on the numbers as Parse left them, so it must run after it.
    RemoveTrunkZeros(fData->Telephone);
}

void ReloadQuokaData(TDataEntry* AEntry)
{
    if (!AEntry)
        return;
    TQORHTTP http;
    PrepareListingClient(http, 5);
    TQuokaParser().ParseQuokaData(FetchListingTwice(http, AEntry->URL()), nullptr, *AEntry);
    // The direct call has no AfterParse step, so the clean-up is repeated here.
    RemoveTrunkZeros(AEntry->Telephone);
}
