#pragma once
// The van mask and the fields the truck mask shares with it.

#include "QOR.Defines.Searches.Base.h"

// Vans and trucks share one set of criteria.
struct TTruckSearchFields {
    QString Category, Fuel;
    bool IsMwSt = false, IsVB = false;
    QString TotalWeightFrom, TotalWeightTo, PowerFrom, PowerTo;
    TOfferors Offeror = ofAll;
    QString EmissionClass, Gear, Axes;
    TCrashCars CrashCars = ccShow;
    bool HasHitch = false, HasABS = false, HasLiftgate = false, HasCrane = false,
        HasAirCondition = false, HasAllWheel = false;
    QString DaysOld, Country;

    bool operator==(const TTruckSearchFields&) const = default;
};

class TTruckSmallSearchEntry : public TSearchEntry, public TTruckSearchFields {
public:
    using TFields = TTruckSearchFields;

    void Assign(const TSearchEntry* Source) override;
    QString ClassName() const override { return QStringLiteral("TTruckSmallSearchEntry"); }
};
