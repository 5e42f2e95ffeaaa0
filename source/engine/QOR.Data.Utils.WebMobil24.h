#pragma once
// WebMobil24 (marketplace 4): the reload job of passenger cars. The page's
// number replaces the offer's; the working copy is handed over.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Data.Utils.Reload.Job.h"

class TWebMobil24ReloadDataset : public TReloadDataset {
public:
    TWebMobil24ReloadDataset(const TKFZDataEntry& Entry, bool IsDirectCall);

protected:
    int MaxRedirects() const override { return 3; }
    QString Fetch(TQORHTTP& AHTTP, const QString& AURL) const override;
    bool Parse(const QString& APage) override;

private:
    TWebMobil24Parser fParser;
};
