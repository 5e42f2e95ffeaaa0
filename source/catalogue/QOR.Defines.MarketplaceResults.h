#pragma once
// One marketplace result of a search.

#include <QString>
#include <QStringList>

class TMarketplaceResult {
public:
    QString DownloadURL;
    QString IntID;
    bool DoDirectCall = false;
    QStringList AutoText;
    QString FreeText;

    void Assign(const TMarketplaceResult& Source) { *this = Source; }
};
