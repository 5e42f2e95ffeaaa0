#pragma once
// Mobile (marketplace 1): the reload job of any vehicle class. Its page
// reader finds only the price, so a passenger car comes back with the
// numbers it had.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Data.Utils.Reload.Job.h"

class TMobileReloadDataset : public TReloadDataset {
public:
    TMobileReloadDataset(const TDataEntry& Entry, bool IsDirectCall, bool ADoOpenHP);

protected:
    int MaxRedirects() const override;
    // The listing's address without its "&ts=" tail.
    QString RequestURL() const override;
    QString Fetch(TQORHTTP& AHTTP, const QString& AURL) const override;
    bool Parse(const QString& APage) override;

private:
    TMobileParser fParser;
};
