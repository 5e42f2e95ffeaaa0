/*
 * Joins the caravan's own fields to the shared vehicle template, which is steered by Spec().
 */
#pragma once
// The caravan offer.

#include "QOR.Defines.Data.Base.h"

struct TCamperDataFields {
    QString Fuel, Kilometer, ConstructionYear, Power, Color, Gear;
    bool IsAP = false, IsCrashCar = false, HasABS = false, HasNavigation = false,
        HasAirCondition = false, HasAllWheel = false, HasEPC = false, HasHitch = false,
        HasParticleFilter = false, HasSeatHeating = false, HasAuxiliaryHeating = false,
        HasTempomat = false, HasCentralLock = false, HasTV = false;

    // Defaulted, so a field added above joins the comparison by itself; storing it also takes an
    // entry in Spec().
    bool operator==(const TCamperDataFields&) const = default;
};

class TCamperDataEntry : public TVehicleDataEntry<TCamperDataEntry, TCamperDataFields> {
public:
    static const TOfferClassSpec<TCamperDataFields>& Spec();
};
