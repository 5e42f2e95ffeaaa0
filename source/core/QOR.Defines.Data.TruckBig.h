/*
 * Joins the truck's plain data struct to the shared vehicle entry and offers the table of its
 * members through Spec.
 */
#pragma once
// The truck offer.

#include "QOR.Defines.Data.Base.h"

struct TTruckBigDataFields {
    QString Fuel, Build, Kilometer, ConstructionYear, Power, Color, Gear, DrivingCab,
        EmissionClass, Axes, TotalWeight;
    bool IsAP = false, IsCrashCar = false, IsCommunalCar = false, HasABS = false,
        HasNavigation = false, HasAirCondition = false, HasAllWheel = false, HasHitch = false,
        HasAuxiliaryHeating = false, HasEBS = false, HasHydraulics = false, HasIntarder = false,
        HasCompressor = false, HasCrane = false, HasLiftgate = false, HasRetarder = false;

    // Covers each member by itself, including IsAP and IsCommunalCar, which have no name in the
    // Spec table.
    bool operator==(const TTruckBigDataFields&) const = default;
};

class TTruckBigDataEntry : public TVehicleDataEntry<TTruckBigDataEntry, TTruckBigDataFields> {
public:
    static const TOfferClassSpec<TTruckBigDataFields>& Spec();
};
