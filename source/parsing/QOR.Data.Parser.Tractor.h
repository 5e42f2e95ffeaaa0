#pragma once
// The tractor-unit feed parser: its feed keys, mask filter and offer fill on
// the frame of the classes after the car.

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.Tractor.h"
#include "QOR.Defines.Searches.Tractor.h"

// The tractor unit's own keys, after the shared ones.
enum TTractorKey {
    trcKilometer = SerialKeyCount, trcPower, trcGear, trcAxes, trcOverallWeight, trcEmissionClass, trcFuel,
    trcColor, trcDrivingCab, trcHasNavigation, trcHasAirCondition, trcHasAllWheel, trcHasAuxiliaryHeating,
    trcHasEBS, trcHasHydraulics, trcHasIntarder, trcHasCompressor, trcHasRetarder, trcHasFullCasing
};

const TFeedKeySet& TTractorFeedKeys();

// One tractor-unit mask, read once: mileage, power, gearbox, axles, gross
// weight, emission class and equipment besides the shared criteria. Its
// fuel takes no part.
class TTractorSearchFilter {
public:
    using TMask = TTractorSearchEntry;

    TTractorSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches);
    const TMask& Mask() const { return *FMask; }
    bool Accepts(const TSerialListing& AListing) const;

private:
    const TMask* FMask;
    TSerialCriteria FCommon;
    TNumberBound FKilometerFrom, FKilometerTo, FPowerFrom, FPowerTo, FWeightFrom, FWeightTo, FEmissionClass;
    bool FAnyGear;
    std::string FGear;
    TAxlesTest FAxes;
    TFlagsTest FFlags;
};

class TTractorDataParser : public TSerialDataParser<TTractorSearchFilter, TTractorDataEntry> {
public:
    TTractorDataParser();

protected:
    void FillClass(TTractorDataEntry& AEntry, const TFeedItem& AItem) const override;
};
