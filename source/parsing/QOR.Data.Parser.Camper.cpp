/*
 * Matches caravan feed items against a mask and fills offers from them, with slot numbers as the
 * link between feed, filter and offer. The mask's texts are turned into bounds and code lists
 * once, in the filter's constructor, so that Accepts has only comparisons left for each listing.
 * FillClass reads more slots than the filter tests, since equipment such as the TV is shown but
 * cannot be searched for here.
 */
#include "QOR.Data.Parser.Camper.h"

#include "QOR.Data.Parser.Convert.h"

const TFeedKeySet& TCamperFeedKeys()
{
    // Seventeen keys in the order of TCamperKey, counted on from SerialKeyCount. Add or move a key
    // in both places together, or filter and offer read the wrong fields. Later calls return the
    // same set.
    static const TFeedKeySet keys = SerialFeedKeys(
        {"kilometer", "power", "color", "fuel", "gear", "isap", "hasnavigation", "hasaircondition", "hasallwheel",
         "hasepc", "hashitch", "hasparticlefilter", "hasseatheating", "hasauxiliaryheating", "hastempomat",
         "hascentrallock", "hastv"});
    return keys;
}

// The mask is kept by address and must live as long as the filter. Power, colour and fuel use the
// sePKW tables, while the shared criteria are told seCamper.
TCamperSearchFilter::TCamperSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FCommon(AMask, {AMask.Category, AMask.Country, AMask.Offeror, AMask.CrashCars, seCamper, true}, ASearches),
      FKilometerFrom(NormaliseAny(AMask.KilometerFrom)),
      FKilometerTo(NormaliseAny(AMask.KilometerTo)),
      FPowerFrom(NormaliseAny(AMask.PowerFrom), ASearches.PowerFromToID(AMask.PowerFrom, sePKW)),
      FPowerTo(NormaliseAny(AMask.PowerTo), ASearches.PowerToToID(AMask.PowerTo, sePKW)),
      FColor(NormaliseAny(AMask.Color), [&](const QString& s) { return ASearches.ColorToID(s, sePKW); }),
      FFuel(NormaliseAny(AMask.Fuel), [&](const QString& s) { return ASearches.FuelToID(s, sePKW); })
{
    // The names differ between the two sides: the mask's HasSpeedControl is answered by the feed's
    // "hastempomat".
    FFlags.Require(AMask.IsMwSt, skIsVat);
    FFlags.Require(AMask.HasABS, skHasABS);
    FFlags.Require(AMask.HasHitch, cmpHasHitch);
    FFlags.Require(AMask.HasSpeedControl, cmpHasTempomat);
    FFlags.Require(AMask.HasSeatHeating, cmpHasSeatHeating);
}

bool TCamperSearchFilter::Accepts(const TSerialListing& L) const
{
    // The shared criteria come first, then the number bounds, then codes and flags; a failure at
    // one stage skips the rest.
    if (!FCommon.Accepts(L))
        return false;
    const int kilometer = L.Number(cmpKilometer), power = L.Number(cmpPower);
    if (!FKilometerFrom.AcceptsFrom(kilometer) || !FKilometerTo.AcceptsTo(kilometer) || !FPowerFrom.AcceptsFrom(power)
        || !FPowerTo.AcceptsTo(power))
        return false;
    return FColor.Accepts(L.View(cmpColor)) && FFuel.Accepts(L.View(cmpFuel)) && FFlags.Accepts(L);
}

TCamperDataParser::TCamperDataParser()
    : TSerialDataParser(seCamper, TCamperFeedKeys())
{
}

void TCamperDataParser::FillClass(TCamperDataEntry& e, const TFeedItem& I) const
{
    e.Fuel = FIConvertHnd.ConvertFuel(I.Text(cmpFuel));
    // Display text only: "85000" turns into "85.000 km".
    e.Kilometer = KilometerText(I.View(cmpKilometer));
    e.ConstructionYear = I.Text(skConstructionYear);
    e.Power = PowerText(I.View(cmpPower));
    e.Color = FIConvertHnd.ConvertBodyColor(I.Text(cmpColor));
    e.Gear = FIConvertHnd.ConvertGearingType(I.Text(cmpGear));
    e.IsAP = FieldToBool(I.View(cmpIsAP));
    // Only the exact text "3" marks a damaged vehicle, whereas the flags below are set by
    // everything except "0".
    e.IsCrashCar = I.View(skUsageState) == "3";
    e.HasABS = FieldToBool(I.View(skHasABS));
    e.HasNavigation = FieldToBool(I.View(cmpHasNavigation));
    e.HasAirCondition = FieldToBool(I.View(cmpHasAirCondition));
    e.HasAllWheel = FieldToBool(I.View(cmpHasAllWheel));
    e.HasEPC = FieldToBool(I.View(cmpHasEPC));
    e.HasHitch = FieldToBool(I.View(cmpHasHitch));
    e.HasParticleFilter = FieldToBool(I.View(cmpHasParticleFilter));
    e.HasSeatHeating = FieldToBool(I.View(cmpHasSeatHeating));
    e.HasAuxiliaryHeating = FieldToBool(I.View(cmpHasAuxiliaryHeating));
    e.HasTempomat = FieldToBool(I.View(cmpHasTempomat));
    e.HasCentralLock = FieldToBool(I.View(cmpHasCentralLock));
    e.HasTV = FieldToBool(I.View(cmpHasTV));
}
