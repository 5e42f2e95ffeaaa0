/*
 * Joins the van's plain data struct to the shared vehicle entry, with Spec naming its members.
 */
#pragma once
// The van offer.

#include "QOR.Defines.Data.Base.h"

struct TTruckSmallDataFields {
    QString Fuel, Build, Kilometer, ConstructionYear, Power, Color, Gear, TotalWeight;
    // The flags start false, so a feature that was not read looks the same as one that is absent.
    bool IsAP = false, IsCrashCar = false, IsCommunalCar = false, HasABS = false,
        HasNavigation = false, HasAirCondition = false, HasAllWheel = false, HasHitch = false,
        HasAuxiliaryHeating = false, HasSlidingDoor = false, HasDivider = false,
        HasCentralLocking = false;

    bool operator==(const TTruckSmallDataFields&) const = default;
};

class TTruckSmallDataEntry : public TVehicleDataEntry<TTruckSmallDataEntry, TTruckSmallDataFields> {
public:
    static const TOfferClassSpec<TTruckSmallDataFields>& Spec();
};
