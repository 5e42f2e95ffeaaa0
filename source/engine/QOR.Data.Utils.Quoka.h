#pragma once
// Quoka (marketplace 5): the reload job of any vehicle class, and the
// stand-alone reload of the parked-listing re-check. Numbers lose their
// first "(0)" after reading.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Data.Utils.Reload.Job.h"

class TQReloadDataset : public TReloadDataset {
public:
    TQReloadDataset(const TDataEntry& Entry, bool IsDirectCall);

protected:
    int MaxRedirects() const override { return 5; }
    QString Fetch(TQORHTTP& AHTTP, const QString& AURL) const override;
    bool Parse(const QString& APage) override;
    void AfterParse() override;

private:
    TQuokaParser fParser;
};

// Adds the page's number to AEntry in place, on the calling thread; as
// ReloadAS24Data.
void ReloadQuokaData(TDataEntry* AEntry);
