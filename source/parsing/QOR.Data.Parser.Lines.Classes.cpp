/*
 * Describes as data where the fields of a line stand for each vehicle class. Each function returns
 * a constant table, built at its first call and shared by later callers. A row gives the field
 * number, the conversion and the member that receives the value; the lcOfferor rows name no
 * member. Fields are counted from 0, and in each table the coordinate pair is followed directly by
 * the changed flag. When a field moves in the feed, the rows and the shape numbers have to move
 * together.
 */
#include "QOR.Data.Parser.Lines.Classes.h"

// Fields 0 to 14 are the head every class shares; each table lists the
// class fields after it. Shape: least field count, first field of the
// coordinate pair, changed flag, the marketplace codes stored.

const TLineLayout<TKFZDataEntry>& KFZLineLayout()
{
    using E = TKFZDataEntry;
    // The least count of 39 covers fields 0 to 38, the last one a row reads. The coordinates stand
    // further back, in 46 and 47, with the changed flag in 48, so a line that reaches the least
    // count may still end before them. Fields 25 to 27 and 39 to 45 have no row. This is the one
    // table that also stores marketplace 10.
    static const TLineLayout<E> layout{
        {39, 46, 48, {1, 2, 3, 4, 10}},
        {{15, lcFuel, &E::Fuel}, {16, lcBodyType, &E::Build}, {17, lcOfferor},
         {18, lcKilometer, &E::Kilometer}, {19, lcAsIs, &E::ConstructionYear}, {20, lcPower, &E::Power},
         {21, lcBodyColor, &E::Color}, {22, lcGearingType, &E::Gear}, {23, lcUsageState, &E::IsCrashCar},
         {24, lcFlag, &E::IsMwSt}, {28, lcFlag, &E::HasABS}, {29, lcFlag, &E::HasESP},
         {30, lcFlag, &E::HasNavigation}, {31, lcFlag, &E::HasElectricWindowLift},
         {32, lcFlag, &E::HasAirCondition}, {33, lcFlag, &E::HasAluminiumWheels}, {34, lcFlag, &E::HasSunroof},
         {35, lcFlag, &E::HasXenon}, {36, lcFlag, &E::HasLeather}, {37, lcFlag, &E::HasAllWheel},
         {38, lcFlag, &E::HasEPC}}};
    return layout;
}

const TLineLayout<TTumbrilDataEntry>& TumbrilLineLayout()
{
    using E = TTumbrilDataEntry;
    // Rows run from 16 to 27 without a gap, and field 15 has none. The number 28 stands twice for
    // two reasons: 28 fields are numbered 0 to 27, and the next field, 28, opens the coordinate
    // pair. The changed flag follows in 30.
    static const TLineLayout<E> layout{
        {28, 28, 30, {1, 2, 3, 4}},
        {{16, lcOfferor}, {17, lcAsIs, &E::ConstructionYear}, {18, lcAsIs, &E::Axes},
         {19, lcAsIs, &E::TotalWeight}, {20, lcUsageState, &E::IsCrashCar}, {21, lcFlag, &E::IsMwSt},
         {22, lcFlag, &E::HasABS}, {23, lcFlag, &E::HasEBS}, {24, lcFlag, &E::HasCrane},
         {25, lcFlag, &E::HasLiftgate}, {26, lcFlag, &E::HasSuspension}, {27, lcFlag, &E::HasDiscBrake}}};
    return layout;
}

const TLineLayout<TTruckSmallDataEntry>& TruckSmallLineLayout()
{
    using E = TTruckSmallDataEntry;
    // Field 23 has no row, so the weight comes from 24. The last row is 36, which gives the least
    // count of 37 and puts the coordinates in 37 and 38.
    static const TLineLayout<E> layout{
        {37, 37, 39, {1, 2, 3, 4}},
        {{15, lcFuel, &E::Fuel}, {16, lcBuildTruckSmall, &E::Build}, {17, lcOfferor},
         {18, lcKilometer, &E::Kilometer}, {19, lcAsIs, &E::ConstructionYear}, {20, lcPower, &E::Power},
         {21, lcBodyColor, &E::Color}, {22, lcGearingType, &E::Gear}, {24, lcAsIs, &E::TotalWeight},
         {25, lcUsageState, &E::IsCrashCar}, {26, lcFlag, &E::IsMwSt}, {27, lcFlag, &E::IsCommunalCar},
         {28, lcFlag, &E::HasABS}, {29, lcFlag, &E::HasNavigation}, {30, lcFlag, &E::HasAirCondition},
         {31, lcFlag, &E::HasAllWheel}, {32, lcFlag, &E::HasHitch}, {33, lcFlag, &E::HasAuxiliaryHeating},
         {34, lcFlag, &E::HasSlidingDoor}, {35, lcFlag, &E::HasDivider}, {36, lcFlag, &E::HasCentralLocking}}};
    return layout;
}

const TLineLayout<TTruckBigDataEntry>& TruckBigLineLayout()
{
    using E = TTruckBigDataEntry;
    // The longest table: rows 15 to 42 without a gap. The driving cab stands in 23 and the
    // emission class in 24; the tractor has these two the other way round, so rows cannot be
    // copied between them unchanged.
    static const TLineLayout<E> layout{
        {43, 43, 45, {1, 2, 3, 4}},
        {{15, lcFuel, &E::Fuel}, {16, lcBuildTruckBig, &E::Build}, {17, lcOfferor},
         {18, lcKilometer, &E::Kilometer}, {19, lcAsIs, &E::ConstructionYear}, {20, lcPower, &E::Power},
         {21, lcBodyColor, &E::Color}, {22, lcGearingType, &E::Gear}, {23, lcDrivingCab, &E::DrivingCab},
         {24, lcEmissionClass, &E::EmissionClass}, {25, lcAsIs, &E::Axes}, {26, lcAsIs, &E::TotalWeight},
         {27, lcUsageState, &E::IsCrashCar}, {28, lcFlag, &E::IsMwSt}, {29, lcFlag, &E::IsCommunalCar},
         {30, lcFlag, &E::HasABS}, {31, lcFlag, &E::HasNavigation}, {32, lcFlag, &E::HasAirCondition},
         {33, lcFlag, &E::HasAllWheel}, {34, lcFlag, &E::HasHitch}, {35, lcFlag, &E::HasAuxiliaryHeating},
         {36, lcFlag, &E::HasEBS}, {37, lcFlag, &E::HasHydraulics}, {38, lcFlag, &E::HasIntarder},
         {39, lcFlag, &E::HasCompressor}, {40, lcFlag, &E::HasCrane}, {41, lcFlag, &E::HasLiftgate},
         {42, lcFlag, &E::HasRetarder}}};
    return layout;
}

const TLineLayout<TTrailerDataEntry>& TrailerLineLayout()
{
    using E = TTrailerDataEntry;
    // Equals the tumbril's table up to field 19. Cargo in 20 then moves the following fields up by
    // one, so the usage state is in 21 and not 20. With no crane or liftgate fields, suspension
    // and disc brake end up one lower, in 25 and 26.
    static const TLineLayout<E> layout{
        {27, 27, 29, {1, 2, 3, 4}},
        {{16, lcOfferor}, {17, lcAsIs, &E::ConstructionYear}, {18, lcAsIs, &E::Axes},
         {19, lcAsIs, &E::TotalWeight}, {20, lcAsIs, &E::Cargo}, {21, lcUsageState, &E::IsCrashCar},
         {22, lcFlag, &E::IsMwSt}, {23, lcFlag, &E::HasABS}, {24, lcFlag, &E::HasEBS},
         {25, lcFlag, &E::HasSuspension}, {26, lcFlag, &E::HasDiscBrake}}};
    return layout;
}

const TLineLayout<TTractorDataEntry>& TractorLineLayout()
{
    using E = TTractorDataEntry;
    // Emission class comes before driving cab here, in 23 and 24. Field 26 has no row, so the
    // usage state follows the axes at a distance of two.
    static const TLineLayout<E> layout{
        {40, 40, 42, {1, 2, 3, 4}},
        {{15, lcFuel, &E::Fuel}, {16, lcBuildTractor, &E::Build}, {17, lcOfferor},
         {18, lcKilometer, &E::Kilometer}, {19, lcAsIs, &E::ConstructionYear}, {20, lcPower, &E::Power},
         {21, lcBodyColor, &E::Color}, {22, lcGearingType, &E::Gear}, {23, lcEmissionClass, &E::EmissionClass},
         {24, lcDrivingCab, &E::DrivingCab}, {25, lcAsIs, &E::Axes}, {27, lcUsageState, &E::IsCrashCar},
         {28, lcFlag, &E::IsMwSt}, {29, lcFlag, &E::HasABS}, {30, lcFlag, &E::HasNavigation},
         {31, lcFlag, &E::HasAirCondition}, {32, lcFlag, &E::HasAllWheel}, {33, lcFlag, &E::HasAuxiliaryHeating},
         {34, lcFlag, &E::HasEBS}, {35, lcFlag, &E::HasHydraulics}, {36, lcFlag, &E::HasIntarder},
         {37, lcFlag, &E::HasCompressor}, {38, lcFlag, &E::HasRetader}, {39, lcFlag, &E::HasFullCasing}}};
    return layout;
}

const TLineLayout<TCamperDataEntry>& CamperLineLayout()
{
    using E = TCamperDataEntry;
    // Fields 16 and 25 have no row. The flags end at 38, so the least count is 39, the same as the
    // car's, but here the coordinates follow at once in 39 and 40.
    static const TLineLayout<E> layout{
        {39, 39, 41, {1, 2, 3, 4}},
        {{15, lcFuel, &E::Fuel}, {17, lcOfferor}, {18, lcKilometer, &E::Kilometer},
         {19, lcAsIs, &E::ConstructionYear}, {20, lcPower, &E::Power}, {21, lcBodyColor, &E::Color},
         {22, lcGearingType, &E::Gear}, {23, lcUsageState, &E::IsCrashCar}, {24, lcFlag, &E::IsMwSt},
         {26, lcFlag, &E::IsAP}, {27, lcFlag, &E::HasABS}, {28, lcFlag, &E::HasNavigation},
         {29, lcFlag, &E::HasAirCondition}, {30, lcFlag, &E::HasAllWheel}, {31, lcFlag, &E::HasEPC},
         {32, lcFlag, &E::HasHitch}, {33, lcFlag, &E::HasParticleFilter}, {34, lcFlag, &E::HasSeatHeating},
         {35, lcFlag, &E::HasAuxiliaryHeating}, {36, lcFlag, &E::HasTempomat}, {37, lcFlag, &E::HasCentralLock},
         {38, lcFlag, &E::HasTV}}};
    return layout;
}

const TLineLayout<TBikeDataEntry>& BikeLineLayout()
{
    using E = TBikeDataEntry;
    // Field 16 has no row. Field 20 goes into CA, which puts power, colour and gear in 21 to 23,
    // one higher than in the other classes that have them.
    static const TLineLayout<E> layout{
        {30, 30, 32, {1, 2, 3, 4}},
        {{15, lcFuel, &E::Fuel}, {17, lcOfferor}, {18, lcKilometer, &E::Kilometer},
         {19, lcAsIs, &E::ConstructionYear}, {20, lcAsIs, &E::CA}, {21, lcPower, &E::Power},
         {22, lcBodyColor, &E::Color}, {23, lcGearingType, &E::Gear}, {24, lcUsageState, &E::IsCrashCar},
         {25, lcFlag, &E::IsMwSt}, {26, lcFlag, &E::HasABS}, {27, lcFlag, &E::HasCatalyzer},
         {28, lcFlag, &E::HasKickStarter}, {29, lcFlag, &E::HasElectricStarter}}};
    return layout;
}
