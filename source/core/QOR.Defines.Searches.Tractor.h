/*
 * Adds the tractor-unit criteria to the shared ones, in a struct of their own that AssignAs finds
 * as TFields and copies in one step.
 */
#pragma once
// The tractor-unit mask.

#include "QOR.Defines.Searches.Base.h"

struct TTractorSearchFields {
    QString Category, Fuel;
    bool IsMwSt = false, IsVB = false;
    QString PowerFrom, PowerTo, TotalWeightFrom, TotalWeightTo, Axes, EmissionClass;
    TOfferors Offeror = ofAll;
    QString Gear;
    TCrashCars CrashCars = ccShow;
    bool HasAirCondition = false, HasABS = false, HasAllWheel = false, HasHydraulic = false,
        HasCompressor = false;
    QString Country, DaysOld;

    // Leaves out the shared criteria and the stored name, so equal fields do not mean equal masks.
    bool operator==(const TTractorSearchFields&) const = default;
};

class TTractorSearchEntry : public TSearchEntry, public TTractorSearchFields {
public:
    using TFields = TTractorSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TTractorSearchEntry"); }
};
