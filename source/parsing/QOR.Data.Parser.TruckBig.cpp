/*
 * Supplies the truck's feed keys and fills its offer, on top of what it shares with the van.
 * Matching is left to the common truck criteria, which the header sets up with the truck's class
 * and its axle slot.
 */
#include "QOR.Data.Parser.TruckBig.h"

const TFeedKeySet& TTruckBigFeedKeys()
{
    // These follow the keys of TTruckKey, so "axes" must come first to be slot tbAxes.
    static const TFeedKeySet keys = TruckFeedKeys(
        {"axes", "drivingcab", "hasebs", "hashydraulics", "hasintarder", "hascompressor", "hasretarder"});
    return keys;
}

TTruckBigDataParser::TTruckBigDataParser()
    : TSerialDataParser(seTruckBig, TTruckBigFeedKeys())
{
}

void TTruckBigDataParser::FillClass(TTruckBigDataEntry& E, const TFeedItem& I) const
{
    FillTruckFields(E, I, FIConvertHnd);
    E.Build = FIConvertHnd.ConvertBodyTypeTruckBig(I.Text(skBuild));
    E.DrivingCab = FIConvertHnd.ConvertDrivingCab(I.Text(tbDrivingCab));
    E.EmissionClass = I.Text(tkEmissionClass);
    E.Axes = I.Text(tbAxes);
    E.HasEBS = FieldToBool(I.View(tbHasEBS));
    E.HasHydraulics = FieldToBool(I.View(tbHasHydraulics));
    E.HasIntarder = FieldToBool(I.View(tbHasIntarder));
    E.HasCompressor = FieldToBool(I.View(tbHasCompressor));
    // Crane and liftgate lie in the slots shared with the van, but FillTruckFields leaves them
    // out, so they are set here.
    E.HasCrane = FieldToBool(I.View(tkHasCrane));
    E.HasLiftgate = FieldToBool(I.View(tkHasLiftgate));
    E.HasRetarder = FieldToBool(I.View(tbHasRetarder));
}
