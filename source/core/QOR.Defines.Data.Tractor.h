/*
 * Keeps the tractor unit's data in a plain struct and joins it to the shared vehicle entry, with
 * Spec as the table of its members.
 */
#pragma once
// The semi-trailer tractor unit offer.

#include "QOR.Defines.Data.Base.h"

struct TTractorDataFields {
    // EmissionClass is a text here, while the passenger car holds it as a number.
    QString Fuel, Build, Kilometer, ConstructionYear, Power, Color, Gear, EmissionClass,
        DrivingCab, Axes;
    bool IsCrashCar = false, HasABS = false, HasESP = false, HasNavigation = false,
        HasAirCondition = false, HasAllWheel = false, HasAuxiliaryHeating = false, HasEBS = false,
        HasHydraulics = false, HasIntarder = false, HasCompressor = false, HasRetader = false,
        HasFullCasing = false;

    bool operator==(const TTractorDataFields&) const = default;
};

class TTractorDataEntry : public TVehicleDataEntry<TTractorDataEntry, TTractorDataFields> {
public:
    static const TOfferClassSpec<TTractorDataFields>& Spec();
};
