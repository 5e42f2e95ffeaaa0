#pragma once
// Parameter records of the feed requests: the ones every request of the
// search engine shares, and one mask's request as the query builder makes it.

#include "QOR.Defines.h"

#include <QString>
#include <QStringList>


// What every feed request shares; each result worker keeps its own copy.
class TSearchQueryAll {
public:
    QString Platforms;           // ticked marketplace codes, each followed by "|"
    TSEMarketplaces Marketplaces;
    int CarViewType = 0;         // 0 all offers, 1 new ones, 2 updated ones
    QString Server;              // data-service address without a scheme
    double UserLat = 0;
    double UserLon = 0;
    bool ForceHTTPS = false;

    QString Protocol() const;
    void Assign(const TSearchQueryAll& Source);
};

// The request of one search mask.
class TSearchQuery {
public:
    QStringList URLs;            // request texts, one per line
    QStringList AutoText;        // items of the mask's model list
    QString FreeText;
    bool DoDirectCall = false;
    bool DoEMailNotify = false;
    int SearchEntryID = 0;
    TMarketPlaces Marketplace = 0;
    double UserLat = 0;
    double UserLon = 0;
    bool HighlightVehicles = false;
    TAlphaColor HighlightColor = 0;

    void Assign(const TSearchQuery& Source);
};
