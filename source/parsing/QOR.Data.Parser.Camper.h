#pragma once
// The caravan feed parser: its feed keys, mask filter and offer fill on the
// frame of the classes after the car.

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.Camper.h"
#include "QOR.Defines.Searches.Camper.h"

// The caravan's own keys, after the shared ones.
enum TCamperKey {
    cmpKilometer = SerialKeyCount, cmpPower, cmpColor, cmpFuel, cmpGear, cmpIsAP, cmpHasNavigation,
    cmpHasAirCondition, cmpHasAllWheel, cmpHasEPC, cmpHasHitch, cmpHasParticleFilter, cmpHasSeatHeating,
    cmpHasAuxiliaryHeating, cmpHasTempomat, cmpHasCentralLock, cmpHasTV
};

const TFeedKeySet& TCamperFeedKeys();

// One caravan mask, read once: mileage, power, colour, fuel and equipment
// besides the shared criteria. Metallic paint and air conditioning take no
// part.
class TCamperSearchFilter {
public:
    using TMask = TCamperSearchEntry;

    TCamperSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches);
    const TMask& Mask() const { return *FMask; }
    bool Accepts(const TSerialListing& AListing) const;

private:
    const TMask* FMask;
    TSerialCriteria FCommon;
    TNumberBound FKilometerFrom, FKilometerTo, FPowerFrom, FPowerTo;
    TCodeListTest FColor, FFuel;
    TFlagsTest FFlags;
};

class TCamperDataParser : public TSerialDataParser<TCamperSearchFilter, TCamperDataEntry> {
public:
    TCamperDataParser();

protected:
    void FillClass(TCamperDataEntry& AEntry, const TFeedItem& AItem) const override;
};
