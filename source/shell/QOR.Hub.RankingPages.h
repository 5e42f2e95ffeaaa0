#pragma once
// What the price-ranking and top-offers pages need of the hub. TDMMain
// implements it; tests may fake it.

class TDataEntry;
class THubPictures;
class TProperties;
class TPropertiesHandling;
class TQORPriceRanking;
class TQORTOPOffers;

class THubRankingPages {
public:
    virtual ~THubRankingPages() = default;

    // The pages write their column layout into the settings.
    virtual TProperties& CurrentProperties() = 0;
    virtual TPropertiesHandling* PropertiesHandling() const = 0;
    // Nullptr once the hub was released.
    virtual THubPictures* Pictures() const = 0;
    // The searches behind the pages, which take their switch and filters;
    // nullptr once the hub was released.
    virtual TQORPriceRanking* PriceRanking() const = 0;
    virtual TQORTOPOffers* TOPOffers() const = 0;

    virtual void ShowCarDetails(const TDataEntry& AEntry) = 0;
    virtual void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) = 0;
    // Rows of all eight parking lists.
    virtual int GetCurrentParkingCount() const = 0;
    // The lists' row caches (see TDMMain::ClearCaches).
    virtual void ClearCaches(bool AOnlyCurType, bool AOnlyVisible, bool AIgnoreCur) = 0;
};
