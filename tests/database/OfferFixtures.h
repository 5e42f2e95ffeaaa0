/*
 * Builds offers whose values follow from a seed, and gives each test its own gateway and a stopped
 * clock. FilledOffer creates an offer, calls the Fill overload of its class and then sets the
 * shared fields. ForgetUnstored later resets what storage does not give back, so that an expected
 * offer can be compared with one read. Tests write through Gateway, look at raw columns with Rows
 * and Row, and plant chosen column values with RawInsert.
 */
#pragma once
// Offers of every class filled in every field, and a gateway on a fresh
// main database, for the offer storage tests.

#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace offertest {

// Own fields of each class: texts get distinct values, flags alternate with
// the seed, so two seeds give every flag both values.
template <class F>
void FillOwn(F& AFields, const QList<QString*>& ATexts, const QList<bool*>& AFlags, int ASeed)
{
    // The counter runs on from the texts into the flags, so the number of texts decides which
    // flags start true. With seed 0 a car's 8 texts give IsAP index 8 and true, IsCrashCar index 9
    // and false; a bike's 7 texts start its flags at 7, so its IsCrashCar is false. Adding a list
    // item therefore changes the values of those after it.
    int i = 0;
    for (QString* text : ATexts)
        *text = QStringLiteral("own%1-%2").arg(ASeed).arg(i++);
    for (bool* flag : AFlags)
        *flag = (i++ + ASeed) % 2 == 0;
}

inline void Fill(TKFZDataEntry& E, int S)
{
    FillOwn(E, {&E.Fuel, &E.Build, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear,
                &E.GeneralInspection},
            {&E.IsAP, &E.IsCrashCar, &E.HasABS, &E.HasESP, &E.HasNavigation, &E.HasElectricWindowLift,
             &E.HasAirCondition, &E.HasAluminiumWheels, &E.HasSunroof, &E.HasXenon, &E.HasLeather,
             &E.HasAllWheel, &E.HasEPC, &E.HasSportPackage, &E.IsRankedArea},
            S);
    // FillOwn takes texts and flags only, so numbers are set here. The half in CubicCapacity makes
    // the decimal separator matter once it is stored as text.
    E.Doors = 4 + S;
    E.CubicCapacity = 1598.5 + S;
    E.EmissionClass = 5 + S;
    // This and ClimateType do not vary with the seed; ForgetUnstored puts both back to their
    // defaults before a comparison.
    E.PreviousOwners = 2;
    E.ClimateType = 1;
}
inline void Fill(TTumbrilDataEntry& E, int S)
{
    FillOwn(E, {&E.ConstructionYear, &E.Axes, &E.TotalWeight, &E.Cargo},
            {&E.IsCrashCar, &E.HasABS, &E.HasEBS, &E.HasCrane, &E.HasLiftgate, &E.HasSuspension,
             &E.HasDiscBrake},
            S);
}
inline void Fill(TTruckSmallDataEntry& E, int S)
{
    FillOwn(E, {&E.Fuel, &E.Build, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear,
                &E.TotalWeight},
            {&E.IsAP, &E.IsCrashCar, &E.IsCommunalCar, &E.HasABS, &E.HasNavigation, &E.HasAirCondition,
             &E.HasAllWheel, &E.HasHitch, &E.HasAuxiliaryHeating, &E.HasSlidingDoor, &E.HasDivider,
             &E.HasCentralLocking},
            S);
}
inline void Fill(TTruckBigDataEntry& E, int S)
{
    // EmissionClass is a text here and in the tractor, but a number in the car, so it belongs in
    // the text list.
    FillOwn(E, {&E.Fuel, &E.Build, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear,
                &E.DrivingCab, &E.EmissionClass, &E.Axes, &E.TotalWeight},
            {&E.IsAP, &E.IsCrashCar, &E.IsCommunalCar, &E.HasABS, &E.HasNavigation, &E.HasAirCondition,
             &E.HasAllWheel, &E.HasHitch, &E.HasAuxiliaryHeating, &E.HasEBS, &E.HasHydraulics,
             &E.HasIntarder, &E.HasCompressor, &E.HasCrane, &E.HasLiftgate, &E.HasRetarder},
            S);
}
inline void Fill(TTrailerDataEntry& E, int S)
{
    FillOwn(E, {&E.ConstructionYear, &E.Axes, &E.TotalWeight, &E.Cargo},
            {&E.IsAP, &E.IsCrashCar, &E.HasABS, &E.HasEBS, &E.HasSuspension, &E.HasDiscBrake}, S);
}
inline void Fill(TTractorDataEntry& E, int S)
{
    FillOwn(E, {&E.Fuel, &E.Build, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear,
                &E.EmissionClass, &E.DrivingCab, &E.Axes},
            {&E.IsCrashCar, &E.HasABS, &E.HasESP, &E.HasNavigation, &E.HasAirCondition, &E.HasAllWheel,
             &E.HasAuxiliaryHeating, &E.HasEBS, &E.HasHydraulics, &E.HasIntarder, &E.HasCompressor,
             &E.HasRetader, &E.HasFullCasing},
            S);
}
inline void Fill(TCamperDataEntry& E, int S)
{
    FillOwn(E, {&E.Fuel, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear},
            {&E.IsAP, &E.IsCrashCar, &E.HasABS, &E.HasNavigation, &E.HasAirCondition, &E.HasAllWheel,
             &E.HasEPC, &E.HasHitch, &E.HasParticleFilter, &E.HasSeatHeating, &E.HasAuxiliaryHeating,
             &E.HasTempomat, &E.HasCentralLock, &E.HasTV},
            S);
}
inline void Fill(TBikeDataEntry& E, int S)
{
    FillOwn(E, {&E.Fuel, &E.Kilometer, &E.ConstructionYear, &E.Power, &E.Color, &E.Gear, &E.CA},
            {&E.IsCrashCar, &E.HasABS, &E.HasCatalyzer, &E.HasKickStarter, &E.HasElectricStarter}, S);
}

// Own fields that no column holds, as a stored offer gives them back.
inline void ForgetUnstored(TKFZDataEntry& E)
{
    // Defaults are taken from a fresh object, so a changed default in TKFZDataFields needs no edit
    // here.
    const TKFZDataFields fresh;
    E.GeneralInspection = fresh.GeneralInspection;
    E.PreviousOwners = fresh.PreviousOwners;
    E.HasSportPackage = fresh.HasSportPackage;
    E.ClimateType = fresh.ClimateType;
    E.IsRankedArea = fresh.IsRankedArea;
    // IsVB lies outside TKFZDataFields, so fresh cannot supply it.
    E.IsVB = false;
}
inline void ForgetUnstored(TTruckSmallDataEntry& E) { E.IsAP = false; }
inline void ForgetUnstored(TTrailerDataEntry& E) { E.IsAP = false; }
// Fallback for the remaining classes. The overloads above match their classes exactly and win over
// this conversion to the base.
inline void ForgetUnstored(TDataEntry&) {}

// Every shared field of an offer set, distinct per seed.
template <class T>
std::unique_ptr<T> FilledOffer(int ASeed)
{
    // ID is not set here. Updates find their row by it, so a test first has to copy in the id the
    // gateway returned.
    auto e = std::make_unique<T>();
    Fill(*e, ASeed);
    e->IntID = QStringLiteral("listing-%1").arg(ASeed);
    // The seed goes into the seconds: seed 1 is dated 09:05:08, one second after seed 0, and so
    // comes first in a newest-first list.
    e->Date = qor::EncodeDateTime(2025, 3, 3, 9, 5, 7 + ASeed);
    e->fMarketplace = ASeed ? 2 : 12;
    e->SetURL(QStringLiteral("https://example.org/offer?id=%1").arg(ASeed));
    e->PicURL = QStringLiteral("https://img.example.org/%1.jpg").arg(ASeed);
    e->Costs = 15999.5 + ASeed;
    e->CarLabel = QStringLiteral("Make %1").arg(ASeed);
    e->Address = QStringLiteral("Hauptstr. %1").arg(ASeed);
    e->Postalcode = QStringLiteral("1011%1").arg(ASeed);
    e->City = QStringLiteral("Berlin %1").arg(ASeed);
    e->Country = QStringLiteral("DE");
    e->Telephone.SetText(QStringLiteral("030 1234%1\n0171 555").arg(ASeed));
    e->Fax = QStringLiteral("030 999%1").arg(ASeed);
    // Quotes, a semicolon and a line break show whether the text is bound as a value; pasted into
    // a statement, it would end the literal early.
    e->Description = QStringLiteral("It's \"fine\";\nDROP TABLE qordata; %1").arg(ASeed);
    e->Offeror = ASeed ? ofPrivate : ofDealer;
    e->Lat = 52.5163 + ASeed;
    e->Lon = 13.3777 + ASeed;
    e->HasChanged = ASeed == 0;
    e->IsMwSt = ASeed == 0;
    e->IsVB = ASeed != 0;
    e->LastUpdate = qor::EncodeDateTime(2025, 3, 4, 10, 0, ASeed);
    e->Distance = 42 + ASeed;
    e->SEID = 7 + ASeed;
    e->Comments.SetText(QStringLiteral("first line\nsecond %1").arg(ASeed));
    e->CommentFlags = quint8(3 + ASeed);
    e->CommentReminder.Enabled = true;
    e->CommentReminder.RemindDateTime = qor::EncodeDateTime(2025, 3, 5, 9, 0, 0);
    e->PriceHistory.Add(17000, qor::EncodeDateTime(2025, 3, 1));
    // For seed 0 this last price equals Costs.
    e->PriceHistory.Add(15999.5, qor::EncodeDateTime(2025, 3, 2));
    return e;
}

// Fresh program folder and gateway; the clock stands still at AtNow.
class OfferDBTest : public ::testing::Test {
protected:
    // Runs after the members are built, so Gateway is constructed before the fixed clock is set.
    // The destructor body detaches the clock before the members go, so no later test inherits it.
    OfferDBTest() { qor::SetClock(Clock); }
    ~OfferDBTest() override { qor::SetClock(nullptr); }

    // Raw rows of a table, for what the gateway does not read back.
    TResultSet Rows(const QString& ATable, const QString& AWhere = QStringLiteral("1"),
                    const TSQLParams& AParams = {})
    {
        // Table and condition go into the statement as text, values through AParams. A failed
        // query marks the test as failed but does not stop it.
        TResultSet rows;
        EXPECT_TRUE(Gateway.DB->GetResult(
            QStringLiteral(R"(SELECT * FROM "%1" WHERE %2 ORDER BY "id";)").arg(ATable, AWhere), rows, AParams));
        return rows;
    }
    TResultSet Row(const QString& ATable, int AID)
    {
        return Rows(ATable, QStringLiteral(R"("id" = ?)"), {AID});
    }
    // Inserts a row with the given columns; its id.
    int RawInsert(const QString& ATable, const QStringList& AColumns, const TSQLParams& AValues)
    {
        // Names and values pair up by position, so both lists need the same length. The columns
        // carlabel and IsParked give ("carlabel","IsParked") VALUES (?,?).
        QStringList names, marks;
        for (const QString& column : AColumns) {
            names << QLatin1Char('"') + column + QLatin1Char('"');
            marks << QStringLiteral("?");
        }
        EXPECT_TRUE(Gateway.DB->Query(QStringLiteral(R"(INSERT INTO "%1" (%2) VALUES (%3);)")
                                          .arg(ATable, names.join(','), marks.join(',')),
                                      AValues))
            << Gateway.DB->LastError().toStdString();
        return int(Gateway.DB->LastInsertID());
    }

    static QDateTime AtNow() { return QDateTime(QDate(2025, 3, 10), QTime(12, 0, 0)); }

    // The order matters: members are built from top to bottom and destroyed in reverse, so Home is
    // in place before Gateway is created and outlives it.
    qortest::TScopedDataHome Home;
    std::shared_ptr<qor::TFixedClock> Clock = std::make_shared<qor::TFixedClock>(AtNow());
    TDBHandling Gateway{true};
};

}  // namespace offertest
