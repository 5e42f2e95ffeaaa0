#pragma once
// The price ranking rates new passenger-car offers against the market.
// Every 20 s a pass asks the price-data service for its average prices
// ({"did": <listing id>, "avg_price": <German decimal>} per element); for
// each element it rates the car list's row of that listing and hands the
// hub's kept copy of the offer, with the average as its ranked price, to
// the price-ranking table. A failed answer pauses the ranking for 5 min.

#include "QOR.Data.PassService.h"

#include <memory>
#include <unordered_map>

class TDataEntry;

// Copies of new passenger-car offers by the data service's listing id,
// waiting for a market price.
using TTempVehicles = std::unordered_map<int, std::unique_ptr<TDataEntry>>;

// What the ranking needs of the hub; all on the main thread.
class TPriceRankingHub {
public:
    virtual ~TPriceRankingHub() = default;
    virtual TTempVehicles& TempVehicles() = 0;
    // The car list's row of listing ARankedID takes the average price
    // (German notation); the list rates each row once.
    virtual void UpdatePriceRanking(int ARankedID, const QString& APrice) = 0;
    // The ranking table takes the offer.
    virtual void AddRankingEntry(std::unique_ptr<TDataEntry> AEntry) = 0;
};

class TQORPriceRanking : public TQORPassService {
public:
    explicit TQORPriceRanking(TPriceRankingHub& AHub);
    ~TQORPriceRanking() override;

    // On: the first pass 10 s later. Off: no further pass; a running one
    // still ends its work.
    void SetEnabled(bool AValue) override;
    bool ErrorStop() const { return FErrorStop; }

    // The service's address.
    static QString URL();

    static constexpr int PassIntervalMs = 20000;
    static constexpr int FirstPassMs = 10000;
    static constexpr int ErrorPauseMs = 300000;

private:
    enum TOutcome { poNoAnswer, poFailed, poAnswered };

    std::function<void(const TSharedPtr&)> MakePass() override;
    static TOutcome Request(const TSharedPtr& AShared);
    static void RankAll(const TSharedPtr& AShared, const QByteArray& ABody, TOutcome& AOutcome);
    // Both main-thread steps of one answer element.
    void RankOne(int AID, const QString& APrice);
    void Finish(TOutcome AOutcome);
    void PurgeTempVehicles();

    TPriceRankingHub& FHub;
    QDateTime FLastRun;
    bool FErrorStop = false;
};
