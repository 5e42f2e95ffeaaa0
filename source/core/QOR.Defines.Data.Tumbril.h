/*
 * Joins the towed trailer's plain data struct to the shared vehicle entry.
 */
#pragma once
// The towed-trailer offer.

#include "QOR.Defines.Data.Base.h"

struct TTumbrilDataFields {
    QString ConstructionYear, Axes, TotalWeight, Cargo;
    bool IsCrashCar = false, HasABS = false, HasEBS = false, HasCrane = false, HasLiftgate = false,
        HasSuspension = false, HasDiscBrake = false;

    // A member added above takes part in the comparison by itself, but needs its own line in Spec.
    bool operator==(const TTumbrilDataFields&) const = default;
};

class TTumbrilDataEntry : public TVehicleDataEntry<TTumbrilDataEntry, TTumbrilDataFields> {
public:
    static const TOfferClassSpec<TTumbrilDataFields>& Spec();
};
