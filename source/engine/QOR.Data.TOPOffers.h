#pragma once
// The top offers: passenger-car bargains that the top-offers service picks.
// Every 10 s a pass asks for the offers since the time stamp ("ts") of the
// last answer that held any, reads each item with the user's filters and
// hands the accepted ones to the hub's top-offers table, unless the table
// shows that offer already.

#include "QOR.Data.PassService.h"
#include "QOR.Data.TOPOffers.Item.h"

#include <memory>
#include <mutex>

class TDataEntry;

// What the top offers need of the hub; all on the main thread.
class TTOPOffersHub {
public:
    virtual ~TTOPOffersHub() = default;
    // Whether the table shows an offer with this IntID.
    virtual bool TopOffersShows(const QString& AIntID) = 0;
    virtual void AddTopOffersEntry(std::unique_ptr<TDataEntry> AEntry) = 0;
};

class TQORTOPOffers : public TQORPassService {
public:
    // APool runs the passes (the hub's general pool).
    TQORTOPOffers(TTOPOffersHub& AHub, QThreadPool* APool);
    ~TQORTOPOffers() override;

    void SetEnabled(bool AValue) override;

    // The filters; a running pass reads them for every item.
    TTopOfferFilters Filters() const;
    void SetUserPosition(double ALat, double ALon);
    void SetDistance(int AKm);
    void SetOfferorType(TOfferors AValue);
    void SetPriceRangeType(int AValue);

    const QString& Version() const { return FVersion; }
    QString URL() const;

    static constexpr int PassIntervalMs = 10000;

private:
    struct TFilterState {
        mutable std::mutex Lock;
        TTopOfferFilters Values;
    };

    std::function<void(const TSharedPtr&)> MakePass() override;
    void Offer(std::unique_ptr<TKFZDataEntry> AEntry);
    template <class TChange>
    void ChangeFilters(TChange AChange);

    TTOPOffersHub& FHub;
    QString FVersion = QStringLiteral("5.0.0.0");
    qint64 FLastRequest = 0;
    std::shared_ptr<TFilterState> FFilters;
};
