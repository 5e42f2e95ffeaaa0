/*
 * Matches motorcycle feed items against a mask and fills offers from those items. Both sides
 * address a field by its slot number, so the key list and the TBikeKey enum must stay in step. The
 * filter converts the mask's texts once in its constructor; Accepts then only compares, and
 * FillClass turns raw fields into display texts and flags.
 */
#include "QOR.Data.Parser.Bike.h"

#include "QOR.Data.Parser.Convert.h"

const TFeedKeySet& TBikeFeedKeys()
{
    // The order must be that of TBikeKey: "kilometer" is slot SerialKeyCount, "power" the next,
    // and so on. A key inserted in one place only would shift every field after it. The set is
    // built on the first call and shared from then on.
    static const TFeedKeySet keys = SerialFeedKeys({"kilometer", "power", "ccm", "color", "fuel", "gear",
                                                    "hascatalyzer", "haskickstarter", "haselectricstarter"});
    return keys;
}

// FMask keeps only the address, so the mask must outlive the filter. Power, colour and fuel are
// looked up with the sePKW tables, cubic capacity with the motorcycle's own.
TBikeSearchFilter::TBikeSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FCommon(AMask, {AMask.Category, AMask.Country, AMask.Offeror, AMask.CrashCars, seBike, false}, ASearches),
      FKilometerFrom(NormaliseAny(AMask.KilometerFrom)),
      FKilometerTo(NormaliseAny(AMask.KilometerTo)),
      FPowerFrom(NormaliseAny(AMask.PowerFrom), ASearches.PowerFromToID(AMask.PowerFrom, sePKW)),
      FPowerTo(NormaliseAny(AMask.PowerTo), ASearches.PowerToToID(AMask.PowerTo, sePKW)),
      FCapacityFrom(NormaliseAny(AMask.CapacityFrom), ASearches.CCMToId(AMask.CapacityFrom, seBike)),
      FCapacityTo(NormaliseAny(AMask.CapacityTo), ASearches.CCMToId(AMask.CapacityTo, seBike)),
      FColor(NormaliseAny(AMask.Color), [&](const QString& s) { return ASearches.ColorToID(s, sePKW); }),
      FFuel(NormaliseAny(AMask.Fuel), [&](const QString& s) { return ASearches.FuelToID(s, sePKW); })
{
    // Ties each equipment wish of the mask to the feed slot that answers it; IsMwSt and HasABS use
    // shared slots, the others the motorcycle's own.
    FFlags.Require(AMask.IsMwSt, skIsVat);
    FFlags.Require(AMask.HasABS, skHasABS);
    FFlags.Require(AMask.HasCatalyser, bikHasCatalyzer);
    FFlags.Require(AMask.HasKickStarter, bikHasKickStarter);
    FFlags.Require(AMask.HasElectroStarter, bikHasElectricStarter);
}

bool TBikeSearchFilter::Accepts(const TSerialListing& L) const
{
    // All criteria must hold, so the first one that fails ends the test and the later fields are
    // not read.
    if (!FCommon.Accepts(L))
        return false;
    const int kilometer = L.Number(bikKilometer), power = L.Number(bikPower), capacity = L.Number(bikCCM);
    if (!FKilometerFrom.AcceptsFrom(kilometer) || !FKilometerTo.AcceptsTo(kilometer) || !FPowerFrom.AcceptsFrom(power)
        || !FPowerTo.AcceptsTo(power) || !FCapacityFrom.AcceptsFrom(capacity) || !FCapacityTo.AcceptsTo(capacity))
        return false;
    return FColor.Accepts(L.View(bikColor)) && FFuel.Accepts(L.View(bikFuel)) && FFlags.Accepts(L);
}

TBikeDataParser::TBikeDataParser()
    : TSerialDataParser(seBike, TBikeFeedKeys())
{
}

void TBikeDataParser::FillClass(TBikeDataEntry& e, const TFeedItem& I) const
{
    e.Fuel = FIConvertHnd.ConvertFuel(I.Text(bikFuel));
    // Mileage "8500" becomes "8.500 km"; the filter compares the raw number instead.
    e.Kilometer = KilometerText(I.View(bikKilometer));
    e.ConstructionYear = I.Text(skConstructionYear);
    e.CA = I.Text(bikCCM);
    e.Power = PowerText(I.View(bikPower));
    e.Color = FIConvertHnd.ConvertBodyColor(I.Text(bikColor));
    e.Gear = FIConvertHnd.ConvertGearingType(I.Text(bikGear));
    e.IsCrashCar = I.View(skUsageState) == "3";
    // Every text but "0" sets a flag, an empty one included.
    e.HasABS = FieldToBool(I.View(skHasABS));
    e.HasCatalyzer = FieldToBool(I.View(bikHasCatalyzer));
    e.HasKickStarter = FieldToBool(I.View(bikHasKickStarter));
    e.HasElectricStarter = FieldToBool(I.View(bikHasElectricStarter));
}
