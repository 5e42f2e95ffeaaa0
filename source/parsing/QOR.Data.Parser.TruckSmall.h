#pragma once
// The van feed parser, and what the truck parser shares with it: the keys,
// the mask criteria and most of the offer's fill, on the serial frame.

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Serial.h"
#include "QOR.Defines.Data.TruckSmall.h"
#include "QOR.Defines.Searches.TruckSmall.h"

// The keys vans and trucks read beside the shared ones.
enum TTruckKey {
    tkKilometer = SerialKeyCount, tkPower, tkFuel, tkGear, tkOverallWeight, tkEmissionClass, tkHasAirCondition,
    tkHasAllWheel, tkHasHitch, tkHasCrane, tkHasLiftgate, tkColor, tkIsCommunalCar, tkHasNavigation,
    tkHasAuxiliaryHeating,
    TruckKeyCount
};

// The van's own keys.
enum TTruckSmallKey { tsHasSlidingDoor = TruckKeyCount, tsHasDivider, tsHasCentralLocking, tsKeyCount };

// The shared keys, those of TTruckKey, then the class's own.
TFeedKeySet TruckFeedKeys(const std::vector<std::string>& AClassKeys);
const TFeedKeySet& TTruckSmallFeedKeys();

// The criteria of a van or truck mask. AAxesSlot: the slot of "axes" for a
// class that tests the axles, -1 for none.
class TTruckCriteria {
public:
    TTruckCriteria(const TSearchEntry& AMask, const TTruckSearchFields& AFields, TSearchEntryType AClass,
                   int AAxesSlot, const TISearchesHandling& ASearches);

    bool IsBroken() const { return FCommon.IsBroken(); }
    bool Accepts(const TSerialListing& AListing) const;

private:
    // The bounds, tested first for every mask, lie at the front.
    TNumberBound FKilometerFrom, FKilometerTo, FPowerFrom, FPowerTo, FWeightFrom, FWeightTo, FEmissionClass;
    bool FAnyGear;
    bool FTestAxes;
    TCodeListTest FFuel;
    std::string FGear;
    TAxlesTest FAxes;
    TFlagsTest FEquipment;
    TSerialCriteria FCommon;
};

template <class TMaskT, TSearchEntryType AClass, int AAxesSlot>
class TTruckSearchFilter {
public:
    using TMask = TMaskT;

    TTruckSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
        : FMask(&AMask), FCriteria(AMask, AMask, AClass, AAxesSlot, ASearches)
    {
    }

    const TMask& Mask() const { return *FMask; }
    bool IsBroken() const { return FCriteria.IsBroken(); }
    bool Accepts(const TSerialListing& AListing) const { return FCriteria.Accepts(AListing); }

private:
    const TMask* FMask;
    TTruckCriteria FCriteria;
};

using TTruckSmallSearchFilter = TTruckSearchFilter<TTruckSmallSearchEntry, seTruckSmall, -1>;

// The offer fields vans and trucks fill alike; the body type is the
// class's own.
template <class TEntry>
void FillTruckFields(TEntry& E, const TFeedItem& I, const TIConvertHandling& AConvert)
{
    E.Fuel = AConvert.ConvertFuel(I.Text(tkFuel));
    E.Kilometer = KilometerText(I.View(tkKilometer));
    E.ConstructionYear = I.Text(skConstructionYear);
    E.Power = PowerText(I.View(tkPower));
    E.Color = AConvert.ConvertBodyColor(I.Text(tkColor));
    E.Gear = AConvert.ConvertGearingType(I.Text(tkGear));
    E.TotalWeight = I.Text(tkOverallWeight);
    E.IsCrashCar = I.View(skUsageState) == "3";
    E.IsCommunalCar = FieldToBool(I.View(tkIsCommunalCar));
    E.HasABS = FieldToBool(I.View(skHasABS));
    E.HasNavigation = FieldToBool(I.View(tkHasNavigation));
    E.HasAirCondition = FieldToBool(I.View(tkHasAirCondition));
    E.HasAllWheel = FieldToBool(I.View(tkHasAllWheel));
    E.HasHitch = FieldToBool(I.View(tkHasHitch));
    E.HasAuxiliaryHeating = FieldToBool(I.View(tkHasAuxiliaryHeating));
}

class TTruckSmallDataParser : public TSerialDataParser<TTruckSmallSearchFilter, TTruckSmallDataEntry> {
public:
    TTruckSmallDataParser();

protected:
    void FillClass(TTruckSmallDataEntry& AEntry, const TFeedItem& AItem) const override;
};

using TTruckSmallSearchFilters = TTruckSmallDataParser::TFilters;
