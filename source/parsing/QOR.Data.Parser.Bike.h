#pragma once
// The motorcycle feed parser: its feed keys, mask filter and offer fill on
// the frame of the classes after the car.

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.Bike.h"
#include "QOR.Defines.Searches.Bike.h"

// The motorcycle's own keys, after the shared ones.
enum TBikeKey {
    bikKilometer = SerialKeyCount, bikPower, bikCCM, bikColor, bikFuel, bikGear, bikHasCatalyzer,
    bikHasKickStarter, bikHasElectricStarter
};

const TFeedKeySet& TBikeFeedKeys();

// One motorcycle mask, read once: mileage, power, cubic capacity, colour,
// fuel and equipment besides the shared criteria; the distance is tested
// whatever the mask's countries. Gearbox and metallic paint take no part.
class TBikeSearchFilter {
public:
    using TMask = TBikeSearchEntry;

    TBikeSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches);
    const TMask& Mask() const { return *FMask; }
    bool Accepts(const TSerialListing& AListing) const;

private:
    const TMask* FMask;
    TSerialCriteria FCommon;
    TNumberBound FKilometerFrom, FKilometerTo, FPowerFrom, FPowerTo, FCapacityFrom, FCapacityTo;
    TCodeListTest FColor, FFuel;
    TFlagsTest FFlags;
};

class TBikeDataParser : public TSerialDataParser<TBikeSearchFilter, TBikeDataEntry> {
public:
    TBikeDataParser();

protected:
    void FillClass(TBikeDataEntry& AEntry, const TFeedItem& AItem) const override;
};
