/*
 * Adds the semi-trailer criteria to the shared ones. Mileage is still inherited from the base, but
 * this class's Assign keeps the target's mileage texts instead of taking over the source's.
 */
#pragma once
// The semi-trailer mask.

#include "QOR.Defines.Searches.Base.h"

struct TTrailerSearchFields {
    QString Category;
    bool IsMwSt = false, IsVB = false;
    QString TotalWeightFrom, TotalWeightTo;
    TOfferors Offeror = ofAll;
    TCrashCars CrashCars = ccShow;
    bool HasABS = false;
    QString DaysOld, Country;

    bool operator==(const TTrailerSearchFields&) const = default;
};

class TTrailerSearchEntry : public TSearchEntry, public TTrailerSearchFields {
public:
    using TFields = TTrailerSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TTrailerSearchEntry"); }
};
