/*
 * Adds the motorcycle criteria to the shared ones. They sit in a plain struct, named as TFields,
 * so that AssignAs can copy them all with one slice assignment.
 */
#pragma once
// The motorcycle mask.

#include "QOR.Defines.Searches.Base.h"

struct TBikeSearchFields {
    QString Category, Fuel;
    bool IsMwSt = false, IsVB = false;
    QString PowerFrom, PowerTo, CapacityFrom, CapacityTo;
    TOfferors Offeror = ofAll;
    QString Color, Gear;
    bool IsMetallic = false;
    TCrashCars CrashCars = ccShow;
    bool HasABS = false, HasCatalyser = false, HasKickStarter = false, HasElectroStarter = false;
    QString DaysOld, Country;

    // Compares these fields alone; the shared criteria have an operator== of their own.
    bool operator==(const TBikeSearchFields&) const = default;
};

class TBikeSearchEntry : public TSearchEntry, public TBikeSearchFields {
public:
    using TFields = TBikeSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TBikeSearchEntry"); }
};
