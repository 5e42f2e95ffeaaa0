/*
 * Joins the motorcycle's own fields to the shared vehicle template, which takes the class
 * differences from Spec().
 */
#pragma once
// The motorcycle offer.

#include "QOR.Defines.Data.Base.h"

struct TBikeDataFields {
    QString Fuel, Kilometer, ConstructionYear, Power, Color, Gear, CA;
    bool IsCrashCar = false, HasABS = false, HasCatalyzer = false, HasKickStarter = false,
        HasElectricStarter = false;

    bool operator==(const TBikeDataFields&) const = default;
};

class TBikeDataEntry : public TVehicleDataEntry<TBikeDataEntry, TBikeDataFields> {
public:
    // Called by the template as T::Spec(), so it must stay static and public.
    static const TOfferClassSpec<TBikeDataFields>& Spec();
};
