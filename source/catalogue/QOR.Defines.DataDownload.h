#pragma once
// One download job. Its model list items stay sorted (ignoring case) and
// hold each item once.

#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

class TDataDownload {
public:
    QString DownloadURL;
    QString IntID;
    bool DoDirectCall = false;
    QString FreeText;
    TMarketPlaces Marketplace = 0;

    const QStringList& AutoText() const { return FAutoText; }
    void AddAutoText(const QString& AItem);
    void Assign(const TDataDownload& Source) { *this = Source; }

private:
    QStringList FAutoText;
};
