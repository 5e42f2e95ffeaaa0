/*
 * Fits the reload job to mobile listings: a redirect limit by vehicle class, a shortened address
 * and a single fetch before parsing.
 */
#include "QOR.Data.Utils.Mobile.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Net.HTTP.h"

TMobileReloadDataset::TMobileReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP)
    : TReloadDataset(Entry, IsDirectCall, ADoOpenHP, true)
{
}

int TMobileReloadDataset::MaxRedirects() const
{
    // Passenger cars may follow ten redirects, other vehicles three.
    return AsKFZDataEntry(fData.get()) ? 10 : 3;
}

QString TMobileReloadDataset::RequestURL() const
{
    const QString url = fData->URL();
    const qsizetype tail = url.indexOf(QStringLiteral("&ts="));
    // Everything from "&ts=" on is dropped, so "x?id=5&ts=9&a=1" becomes "x?id=5".
    return tail < 0 ? url : url.left(tail);
}

QString TMobileReloadDataset::Fetch(TQORHTTP& AHTTP, const QString& AURL) const
{
    return FetchListingOnce(AHTTP, AURL);
}

bool TMobileReloadDataset::Parse(const QString& APage)
{
    return fParser.ParseMobileData(APage, nullptr, *fData);
}
