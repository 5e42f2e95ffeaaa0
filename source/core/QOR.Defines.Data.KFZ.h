/*
 * Holds the data of a passenger car in a plain struct and builds the offer class on it through
 * TVehicleDataEntry. The class passes itself and the struct as template arguments, and its static
 * Spec names the struct's members.
 */
#pragma once
// The passenger-car offer.

#include "QOR.Defines.Data.Base.h"

struct TKFZDataFields {
    QString Fuel, Build, Kilometer, ConstructionYear, Power, Color, Gear;
    bool IsAP = false, IsCrashCar = false, HasABS = false, HasESP = false, HasNavigation = false,
        HasElectricWindowLift = false, HasAirCondition = false, HasAluminiumWheels = false,
        HasSunroof = false, HasXenon = false, HasLeather = false, HasAllWheel = false,
        HasEPC = false;
    // Numbers start at zero, so a car without the value reads the same as one that states 0.
    int Doors = 0;
    double CubicCapacity = 0;
    int EmissionClass = 0;
    QString GeneralInspection;
    int PreviousOwners = 0;
    bool HasSportPackage = false, IsRankedArea = false;
    int ClimateType = 0;

    // Compares every member, also those without a name in Spec such as ClimateType; a new member
    // joins in by itself.
    bool operator==(const TKFZDataFields&) const = default;
};

class TKFZDataEntry : public TVehicleDataEntry<TKFZDataEntry, TKFZDataFields> {
public:
    static const TOfferClassSpec<TKFZDataFields>& Spec();

    // A sample car for previews; the arguments are not used.
    static std::unique_ptr<TKFZDataEntry> CreateFakeEntry(const QString& AText = QString(),
                                                          const QString& APhone = QString(),
                                                          const QString& AUrl = QString(),
                                                          const QString& ADescription = QString());
};
