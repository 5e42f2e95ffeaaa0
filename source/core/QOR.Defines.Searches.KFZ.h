/*
 * Adds the passenger-car criteria to the shared ones. The struct carries the values and the class
 * the identity: AssignAs checks the class by dynamic_cast, then copies the struct in one
 * assignment through TFields.
 */
#pragma once
// The passenger-car mask.

#include "QOR.Defines.Searches.Base.h"

struct TKFZSearchFields {
    QString Build, Fuel;
    bool IsMwSt = false, IsVB = false;
    QString PowerFrom, PowerTo;
    TOfferors Offeror = ofAll;
    QString Color, Gear;
    bool IsMetallic = false;
    TCrashCars CrashCars = ccShow;
    // The initialisers matter: without them a fresh mask would hold undefined flags, and
    // operator== would read them.
    bool HasAirCondition = false, HasNavigation = false, HasLeather = false, HasXenon = false,
        HasParkAssistance = false, HasSunroof = false, HasAluminiumWheels = false,
        HasSeatHeating = false, HasHitch = false, HasESP = false, HasABS = false,
        HasSpeedControl = false, HasATD = false, HasCentralLocking = false,
        HasParticleFilter = false, HasAllWheel = false, IsHA = false, IsNewCar = false;
    QString Country, DaysOld, EmissionClass;
    bool HasSportPackage = false;
    QString ClimateType;

    bool operator==(const TKFZSearchFields&) const = default;
};

class TKFZSearchEntry : public TSearchEntry, public TKFZSearchFields {
public:
    using TFields = TKFZSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TKFZSearchEntry"); }
};
