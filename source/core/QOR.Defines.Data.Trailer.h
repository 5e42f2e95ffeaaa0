/*
 * Joins a plain struct of semi-trailer data to the shared vehicle entry.
 */
#pragma once
// The semi-trailer offer.

#include "QOR.Defines.Data.Base.h"

struct TTrailerDataFields {
    QString ConstructionYear, Axes, TotalWeight, Cargo;
    bool IsAP = false, IsCrashCar = false, HasABS = false, HasEBS = false, HasSuspension = false,
        HasDiscBrake = false;

    // IsAP counts in the comparison although the Spec table has no name for it.
    bool operator==(const TTrailerDataFields&) const = default;
};

class TTrailerDataEntry : public TVehicleDataEntry<TTrailerDataEntry, TTrailerDataFields> {
public:
    static const TOfferClassSpec<TTrailerDataFields>& Spec();
};
