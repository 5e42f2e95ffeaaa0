/*
 * Adds the towed-trailer criteria to the shared ones, as a struct that AssignAs copies through
 * TFields. The inherited mileage texts stay as they are in the target when a mask is assigned.
 */
#pragma once
// The towed-trailer mask.

#include "QOR.Defines.Searches.Base.h"

struct TTumbrilSearchFields {
    QString Category, Axes;
    bool IsMwSt = false, IsVB = false;
    QString TotalWeightFrom, TotalWeightTo;
    TOfferors Offeror = ofAll;
    TCrashCars CrashCars = ccShow;
    bool HasABS = false, HasCrane = false, HasLiftgate = false;
    QString DaysOld, Country;

    bool operator==(const TTumbrilSearchFields&) const = default;
};

class TTumbrilSearchEntry : public TSearchEntry, public TTumbrilSearchFields {
public:
    using TFields = TTumbrilSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TTumbrilSearchEntry"); }
};
