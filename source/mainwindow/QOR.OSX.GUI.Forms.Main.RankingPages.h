#pragma once
// The commands of the price-ranking and the top-offers page: the table's
// selection into the strip and the browser, open, call, park, delete, park
// all, delete all, and the top offers' filters. Both pages work alike; a
// TRankingPage names the members of one.

#include "QOR.Hub.RankingPages.h"
#include "QOR.Hub.View.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class TDataEntry;
class TMain;
class TMainHubList;
class TQORDataList;
class TRankingTable;

struct TRankingPage {
    THubPage Page = hpPriceRanking;
    int MainPage = 0;  // of tcMain
    TRankingTable* Table = nullptr;
    TQORDataList* Strip = nullptr;
    QString* LastUrl = nullptr;
    QAction *OpenHP = nullptr, *MakeCall = nullptr, *Park = nullptr, *Delete = nullptr, *ParkAll = nullptr,
            *DeleteAll = nullptr;
};

class TMainRankingPages : public QObject {
public:
    TMainRankingPages(TMain& AMain, THubRankingPages& AHub);
    ~TMainRankingPages() override;

    // The auto-delete switch changed; the price ranking takes it unless
    // replaced.
    std::function<void(bool AOn)> OnPriceRankingAutoDelete;
    // The top offers' filters: distance in km (9000 beyond 500), the
    // sellers, the price class; the top offers take them unless replaced.
    std::function<void(int ADistance, TOfferors AOfferors, int APriceType)> OnTopOffersFilters;

    // APage: hpPriceRanking or hpTopOffers.
    TRankingPage& Page(THubPage APage) { return FPages[APage == hpTopOffers ? 1 : 0]; }

    void SelectionDidChange(TRankingPage& APage);
    void OpenHP(TRankingPage& APage);
    void MakeCall(TRankingPage& APage);
    void Park(TRankingPage& APage);
    // The ranking page only: every row into the car parking place.
    void ParkAll(TRankingPage& APage);
    void Delete(TRankingPage& APage);
    void DeleteAll(TRankingPage& APage);
    // The side-menu entry of a page: the page, its last address.
    void MenuClick(TRankingPage& APage);
    // A filter choice closed.
    void FilterChosen(QComboBox* AChoice);
    // The stored filters to the top offers.
    void PassTopOffersFilters();
    // The distance in km of an item of cboTPDistance (9000 for the last).
    static int DistanceOfItem(int AIndex, const QString& AText);
    static TOfferors OfferorsOfItem(int AIndex);

    // What an empty table of AKind's page says: why, and what fills it.
    QString EmptyText(THubPage AKind) const;

private:
    void Wire(TRankingPage& APage);
    void RemoveSelected(TRankingPage& APage);
    // The strip's offer takes the picture the car list has of it, or one
    // downloaded for the strip alone.
    void FetchStripPicture(TRankingPage& APage, TDataEntry& AOffer);

    TMain& FMain;
    THubRankingPages& FHub;
    std::array<TRankingPage, 2> FPages;
    std::array<std::unique_ptr<TMainHubList>, 2> FStrips;  // the strips as picture targets
    bool FQuiet = false;  // a run over many rows: the selection is followed at its end
};
