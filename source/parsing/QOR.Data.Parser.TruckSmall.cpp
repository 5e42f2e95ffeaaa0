/*
 * Holds the key list and mask criteria that vans and trucks have in common, and the van's own keys
 * and fill. Keys are laid out in three blocks, the serial ones, those of TTruckKey and the class's
 * own, and the enums address them by position. TTruckCriteria resolves a mask once and then tests
 * each listing by its slots.
 */
#include "QOR.Data.Parser.TruckSmall.h"

TFeedKeySet TruckFeedKeys(const std::vector<std::string>& AClassKeys)
{
    // The 15 names match TTruckKey one for one, which puts the class's first key at TruckKeyCount.
    // A name added here needs its enumerator at the same place, or the slots of both vans and
    // trucks shift.
    std::vector<std::string> keys = {
        "kilometer", "power", "fuel", "gear", "overallweight", "emissionclass", "hasaircondition", "hasallwheel",
        "hashitch", "hascrane", "hasliftgate", "color", "iscommunalcar", "hasnavigation", "hasauxiliaryheating"};
    keys.insert(keys.end(), AClassKeys.begin(), AClassKeys.end());
    return SerialFeedKeys(keys);
}

const TFeedKeySet& TTruckSmallFeedKeys()
{
    static const TFeedKeySet keys = TruckFeedKeys({"hasslidingdoor", "hasdivider", "hascentrallocking"});
    return keys;
}

// TTruckSearchFilter passes the same mask as AMask and as F, once for each base. Members are
// initialised in the order of their declaration, so FTestAxes must stay declared before FAxes,
// which reads it. With the van's slot of -1 the axle test is default-built.
TTruckCriteria::TTruckCriteria(const TSearchEntry& AMask, const TTruckSearchFields& F, TSearchEntryType AClass,
                               int AAxesSlot, const TISearchesHandling& S)
    : FKilometerFrom(NormaliseAny(AMask.KilometerFrom)),
      FKilometerTo(NormaliseAny(AMask.KilometerTo)),
      FPowerFrom(NormaliseAny(F.PowerFrom), S.PowerFromToID(F.PowerFrom, sePKW)),
      FPowerTo(NormaliseAny(F.PowerTo), S.PowerToToID(F.PowerTo, sePKW)),
      FWeightFrom(NormaliseAny(F.TotalWeightFrom), S.TWToId(F.TotalWeightFrom, AClass)),
      FWeightTo(NormaliseAny(F.TotalWeightTo), S.TWToId(F.TotalWeightTo, AClass)),
      FEmissionClass(NormaliseAny(F.EmissionClass), S.EmissionClassToID(F.EmissionClass, AClass)),
      FAnyGear(IsBeliebigAnyCase(F.Gear)),
      FTestAxes(AAxesSlot >= 0),
      FFuel(NormaliseAny(F.Fuel), [&](const QString& s) { return S.FuelToID(s, sePKW); }),
      FGear(S.GearToID(F.Gear, sePKW).toStdString()),
      FAxes(FTestAxes ? TAxlesTest(F.Axes, AAxesSlot) : TAxlesTest()),
      FCommon(AMask, {F.Category, F.Country, F.Offeror, F.CrashCars, AClass}, S)
{
    FEquipment.Require(F.IsMwSt, skIsVat);
    FEquipment.Require(F.HasABS, skHasABS);
    FEquipment.Require(F.HasAirCondition, tkHasAirCondition);
    FEquipment.Require(F.HasAllWheel, tkHasAllWheel);
    FEquipment.Require(F.HasHitch, tkHasHitch);
    FEquipment.Require(F.HasCrane, tkHasCrane);
    FEquipment.Require(F.HasLiftgate, tkHasLiftgate);
}

bool TTruckCriteria::Accepts(const TSerialListing& L) const
{
    // A listing must pass every test, so their order affects only the cost: the plain number
    // comparisons come before the code lists and the shared criteria.
    const int kilometer = L.Number(tkKilometer), power = L.Number(tkPower), weight = L.Number(tkOverallWeight);
    if (!FKilometerFrom.AcceptsFrom(kilometer) || !FKilometerTo.AcceptsTo(kilometer)
        || !FPowerFrom.AcceptsFrom(power) || !FPowerTo.AcceptsTo(power) || !FWeightFrom.AcceptsFrom(weight)
        || !FWeightTo.AcceptsTo(weight))
        return false;
    if (!FEmissionClass.AcceptsFrom(L.Number(tkEmissionClass)))
        return false;
    // The gear code is compared as text with the raw field, unless the mask takes any gear.
    if (!FAnyGear && FGear != L.View(tkGear))
        return false;
    return FFuel.Accepts(L.View(tkFuel)) && FAxes.Accepts(L) && FEquipment.Accepts(L) && FCommon.Accepts(L);
}

TTruckSmallDataParser::TTruckSmallDataParser()
    : TSerialDataParser(seTruckSmall, TTruckSmallFeedKeys())
{
}

void TTruckSmallDataParser::FillClass(TTruckSmallDataEntry& E, const TFeedItem& I) const
{
    FillTruckFields(E, I, FIConvertHnd);
    E.Build = FIConvertHnd.ConvertBodyTypeTruckSmall(I.Text(skBuild));
    E.HasSlidingDoor = FieldToBool(I.View(tsHasSlidingDoor));
    E.HasDivider = FieldToBool(I.View(tsHasDivider));
    E.HasCentralLocking = FieldToBool(I.View(tsHasCentralLocking));
}
