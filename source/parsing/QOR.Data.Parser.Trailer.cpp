/*
 * Matches semi-trailer listings against masks and fills the offer from the same slots. A mask is
 * resolved once into weight bounds and required flags, which Accepts tests after the shared
 * criteria. Axles, cargo, EBS, suspension and disc brake are read for the offer only and reject
 * nothing.
 */
#include "QOR.Data.Parser.Trailer.h"

#include "QOR.Data.Parser.Convert.h"

const TFeedKeySet& TTrailerFeedKeys()
{
    // The order must be that of TTrailerKey, from trlAxes on, since the slots are addressed by
    // position.
    static const TFeedKeySet keys =
        SerialFeedKeys({"axes", "overallweight", "cargo", "hasebs", "hassuspension", "hasdiscbrake"});
    return keys;
}

// The mask is held by pointer and must live as long as the filter.
TTrailerSearchFilter::TTrailerSearchFilter(const TMask& AMask, const TISearchesHandling& ASearches)
    : FMask(&AMask),
      FCommon(AMask, {AMask.Category, AMask.Country, AMask.Offeror, AMask.CrashCars, seTrailer, true}, ASearches),
      FWeightFrom(NormaliseAny(AMask.TotalWeightFrom), ASearches.TWToId(AMask.TotalWeightFrom, seTrailer)),
      FWeightTo(NormaliseAny(AMask.TotalWeightTo), ASearches.TWToId(AMask.TotalWeightTo, seTrailer))
{
    FFlags.Require(AMask.IsMwSt, skIsVat);
    FFlags.Require(AMask.HasABS, skHasABS);
}

bool TTrailerSearchFilter::Accepts(const TSerialListing& L) const
{
    if (!FCommon.Accepts(L))
        return false;
    // Both weight bounds test this one number, so a listing must lie within the two.
    const int weight = L.Number(trlOverallWeight);
    return FWeightFrom.AcceptsFrom(weight) && FWeightTo.AcceptsTo(weight) && FFlags.Accepts(L);
}

TTrailerDataParser::TTrailerDataParser()
    : TSerialDataParser(seTrailer, TTrailerFeedKeys())
{
}

void TTrailerDataParser::FillClass(TTrailerDataEntry& e, const TFeedItem& I) const
{
    e.ConstructionYear = I.Text(skConstructionYear);
    e.Axes = I.Text(trlAxes);
    e.TotalWeight = I.Text(trlOverallWeight);
    e.Cargo = I.Text(trlCargo);
    e.IsCrashCar = I.View(skUsageState) == "3";
    e.HasABS = FieldToBool(I.View(skHasABS));
    e.HasEBS = FieldToBool(I.View(trlHasEBS));
    e.HasSuspension = FieldToBool(I.View(trlHasSuspension));
    e.HasDiscBrake = FieldToBool(I.View(trlHasDiscBrake));
}
