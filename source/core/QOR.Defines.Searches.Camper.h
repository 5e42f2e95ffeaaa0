/*
 * Adds the caravan criteria to the shared ones, held in a struct that AssignAs copies as a whole
 * through TFields.
 */
#pragma once
// The caravan mask.

#include "QOR.Defines.Searches.Base.h"

struct TCamperSearchFields {
    QString Category, Fuel;
    bool IsMwSt = false, IsVB = false;
    QString PowerFrom, PowerTo;
    TOfferors Offeror = ofAll;
    QString Color;
    bool IsMetallic = false;
    TCrashCars CrashCars = ccShow;
    bool HasAirCondition = false, HasSeatHeating = false, HasHitch = false, HasABS = false,
        HasSpeedControl = false;
    QString Country, DaysOld;

    // Defaulted, so a field added to the struct is compared, and copied by AssignAs, without
    // further code.
    bool operator==(const TCamperSearchFields&) const = default;
};

class TCamperSearchEntry : public TSearchEntry, public TCamperSearchFields {
public:
    using TFields = TCamperSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TCamperSearchEntry"); }
};
