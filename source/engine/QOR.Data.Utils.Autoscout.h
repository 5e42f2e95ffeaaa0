#pragma once
// AutoScout24 (marketplace 2): the reload job of any vehicle class, and the
// stand-alone reload of the parked-listing re-check.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Data.Utils.Reload.Job.h"

class TASReloadDataset : public TReloadDataset {
public:
    TASReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP);

protected:
    int MaxRedirects() const override { return 5; }
    QString Fetch(TQORHTTP& AHTTP, const QString& AURL) const override;
    bool Parse(const QString& APage) override;

private:
    TAutoscoutParser fParser;
};

// Fills AEntry's numbers (and price and description) from its page in place,
// on the calling thread, with the first "(0)" of every number removed; a
// page that cannot be fetched leaves the offer as it was. Nothing without
// an offer.
void ReloadAS24Data(TDataEntry* AEntry);
