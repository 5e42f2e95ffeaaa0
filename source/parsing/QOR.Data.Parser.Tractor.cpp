/*
 * Decides which tractor-unit masks want a feed item and turns the item into an offer. The key set
 * fixes which feed fields are read and in which slot each one lies. The filter's constructor
 * resolves a mask into bounds, codes and required flags once, so that Accepts only has to compare
 * them with each listing. FillClass reads the same slots for the offer's fields, so filter and
 * fill both depend on the key list and TTractorKey keeping one order.
 */
#include "QOR.Data.Parser.Tractor.h"

#include "QOR.Data.Parser.Convert.h"

const TFeedKeySet& TTractorFeedKeys()
{
    // The names stand in the order of TTractorKey: "kilometer" is slot trcKilometer, "power" the
    // one after it. A name added in the middle without its enumerator shifts the later slots, and
    // fields are then read from the wrong place without an error. The static is built on the first
    // call and shared from then on.
    static const TFeedKeySet keys = SerialFeedKeys(
        {"kilometer", "power", "gear", "axes", "overallweight", "emissionclass", "fuel", "color", "drivingcab",
         "hasnavigation", "hasaircondition", "hasallwheel", "hasauxiliaryheating", "hasebs", "hashydraulics",
         "hasintarder", "hascompressor", "hasretarder", "hasfullcasing"});
    return keys;
}

// The filter keeps a pointer to the mask, which must outlive it. Power and gear are looked up in
// the sePKW lists, weight and emission class in those of seTractor.
TTractorSearchFilter::TTractorSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FCommon(AMask, {AMask.Category, AMask.Country, AMask.Offeror, AMask.CrashCars, seTractor, true}, ASearches),
      FKilometerFrom(NormaliseAny(AMask.KilometerFrom)),
      FKilometerTo(NormaliseAny(AMask.KilometerTo)),
      FPowerFrom(NormaliseAny(AMask.PowerFrom), ASearches.PowerFromToID(AMask.PowerFrom, sePKW)),
      FPowerTo(NormaliseAny(AMask.PowerTo), ASearches.PowerToToID(AMask.PowerTo, sePKW)),
      FWeightFrom(NormaliseAny(AMask.TotalWeightFrom), ASearches.TWToId(AMask.TotalWeightFrom, seTractor)),
      FWeightTo(NormaliseAny(AMask.TotalWeightTo), ASearches.TWToId(AMask.TotalWeightTo, seTractor)),
      FAnyGear(IsBeliebigAnyCase(AMask.Gear)),
      FGear(ASearches.GearToID(AMask.Gear, sePKW).toStdString()),
      FAxes(NormaliseAny(AMask.Axes), trcAxes)
{
    // A class text without digits gives the bound 0.
    if (!IsBeliebigAnyCase(AMask.EmissionClass))
        FEmissionClass = TNumberBound(QString(), ASearches.EmissionClassToID(AMask.EmissionClass, seTractor));
    FFlags.Require(AMask.IsMwSt, skIsVat);
    FFlags.Require(AMask.HasABS, skHasABS);
    FFlags.Require(AMask.HasAirCondition, trcHasAirCondition);
    FFlags.Require(AMask.HasAllWheel, trcHasAllWheel);
    FFlags.Require(AMask.HasHydraulic, trcHasHydraulics);
    FFlags.Require(AMask.HasCompressor, trcHasCompressor);
}

bool TTractorSearchFilter::Accepts(const TSerialListing& L) const
{
    if (!FCommon.Accepts(L))
        return false;
    // Each number is read once because its lower and upper bound both test it.
    const int kilometer = L.Number(trcKilometer), power = L.Number(trcPower), weight = L.Number(trcOverallWeight);
    if (!FKilometerFrom.AcceptsFrom(kilometer) || !FKilometerTo.AcceptsTo(kilometer) || !FPowerFrom.AcceptsFrom(power)
        || !FPowerTo.AcceptsTo(power))
        return false;
    if (!FAnyGear && L.View(trcGear) != FGear)
        return false;
    if (!FAxes.Accepts(L) || !FWeightFrom.AcceptsFrom(weight) || !FWeightTo.AcceptsTo(weight))
        return false;
    // The emission class is a minimum only: with a bound of 5, a listing of class 6 passes too.
    return FEmissionClass.AcceptsFrom(L.Number(trcEmissionClass)) && FFlags.Accepts(L);
}

TTractorDataParser::TTractorDataParser()
    : TSerialDataParser(seTractor, TTractorFeedKeys())
{
}

void TTractorDataParser::FillClass(TTractorDataEntry& e, const TFeedItem& I) const
{
    e.Fuel = FIConvertHnd.ConvertFuel(I.Text(trcFuel));
    e.Build = FIConvertHnd.ConvertBodyTypeTractor(I.Text(skBuild));
    e.Kilometer = KilometerText(I.View(trcKilometer));
    e.ConstructionYear = I.Text(skConstructionYear);
    e.Power = PowerText(I.View(trcPower));
    e.Color = FIConvertHnd.ConvertBodyColor(I.Text(trcColor));
    e.Gear = FIConvertHnd.ConvertGearingType(I.Text(trcGear));
    e.EmissionClass = I.Text(trcEmissionClass);
    e.DrivingCab = FIConvertHnd.ConvertDrivingCab(I.Text(trcDrivingCab));
    e.Axes = I.Text(trcAxes);
    // Only the exact text "3" marks a crash car; an empty field gives false.
    e.IsCrashCar = I.View(skUsageState) == "3";
    e.HasABS = FieldToBool(I.View(skHasABS));
    e.HasNavigation = FieldToBool(I.View(trcHasNavigation));
    e.HasAirCondition = FieldToBool(I.View(trcHasAirCondition));
    e.HasAllWheel = FieldToBool(I.View(trcHasAllWheel));
    e.HasAuxiliaryHeating = FieldToBool(I.View(trcHasAuxiliaryHeating));
    e.HasEBS = FieldToBool(I.View(trcHasEBS));
    e.HasHydraulics = FieldToBool(I.View(trcHasHydraulics));
    e.HasIntarder = FieldToBool(I.View(trcHasIntarder));
    e.HasCompressor = FieldToBool(I.View(trcHasCompressor));
    e.HasRetader = FieldToBool(I.View(trcHasRetarder));
    e.HasFullCasing = FieldToBool(I.View(trcHasFullCasing));
}
