/*
 * Matches towed-trailer listings against masks and fills the offer from the same slots. The
 * constructor resolves weight, axles and equipment once; Accepts then requires all of them
 * together with the shared criteria. EBS, suspension and disc brake serve the offer only.
 */
#include "QOR.Data.Parser.Tumbril.h"

#include "QOR.Data.Parser.Convert.h"

const TFeedKeySet& TTumbrilFeedKeys()
{
    // Seven names in the order of TTumbrilKey, starting at tuAxes. Changing one list without the
    // other makes filter and fill read the wrong fields.
    static const TFeedKeySet keys = SerialFeedKeys(
        {"axes", "overallweight", "hasebs", "hascrane", "hasliftgate", "hassuspension", "hasdiscbrake"});
    return keys;
}

// FMask points to the caller's mask, which must outlive the filter. The weight texts are looked up
// in the seTumbril list.
TTumbrilSearchFilter::TTumbrilSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FCommon(AMask, {AMask.Category, AMask.Country, AMask.Offeror, AMask.CrashCars, seTumbril}, ASearches),
      FAxes(AMask.Axes, tuAxes),
      FWeightFrom(NormaliseAny(AMask.TotalWeightFrom), ASearches.TWToId(AMask.TotalWeightFrom, seTumbril)),
      FWeightTo(NormaliseAny(AMask.TotalWeightTo), ASearches.TWToId(AMask.TotalWeightTo, seTumbril))
{
    FEquipment.Require(AMask.IsMwSt, skIsVat);
    FEquipment.Require(AMask.HasABS, skHasABS);
    FEquipment.Require(AMask.HasCrane, tuHasCrane);
    FEquipment.Require(AMask.HasLiftgate, tuHasLiftgate);
}

bool TTumbrilSearchFilter::Accepts(const TSerialListing& L) const
{
    // The weight is read once for both bounds; the shared criteria come last and are reached only
    // by listings that passed the rest.
    const int weight = L.Number(tuOverallWeight);
    return FWeightFrom.AcceptsFrom(weight) && FWeightTo.AcceptsTo(weight) && FAxes.Accepts(L)
           && FEquipment.Accepts(L) && FCommon.Accepts(L);
}

TTumbrilDataParser::TTumbrilDataParser()
    : TSerialDataParser(seTumbril, TTumbrilFeedKeys())
{
}

void TTumbrilDataParser::FillClass(TTumbrilDataEntry& E, const TFeedItem& I) const
{
    E.ConstructionYear = I.Text(skConstructionYear);
    E.Axes = I.Text(tuAxes);
    E.TotalWeight = I.Text(tuOverallWeight);
    // Any text other than "3", an empty one included, leaves the crash flag false.
    E.IsCrashCar = I.View(skUsageState) == "3";
    E.HasABS = FieldToBool(I.View(skHasABS));
    E.HasEBS = FieldToBool(I.View(tuHasEBS));
    E.HasCrane = FieldToBool(I.View(tuHasCrane));
    E.HasLiftgate = FieldToBool(I.View(tuHasLiftgate));
    E.HasSuspension = FieldToBool(I.View(tuHasSuspension));
    E.HasDiscBrake = FieldToBool(I.View(tuHasDiscBrake));
}
