// The e-mail notification text of an offer of each vehicle class.

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Defines.Notify.EMail.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Splits a text into lines for comparison by position. The final line break is cut off first, so
// "a\nb\n" gives two lines and not a third empty one; blank lines inside the text stay as empty
// strings.
QStringList Lines(const TEMailNotifyDataset& ARecord)
{
    QString text = ARecord.Text();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
    text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Every text field of F gets its name as value, every flag is set.
template <class T>
std::unique_ptr<TDataEntry> FullOffer(const std::function<void(T&)>& AFill)
{
    auto entry = std::make_unique<T>();
    entry->CarLabel = QStringLiteral("Label");
    // Comes out as "12.345 EUR": a point between the thousands and no decimals for a whole amount.
    entry->Costs = 12345;
    entry->Postalcode = QStringLiteral("50667");
    entry->City = QStringLiteral("Köln");
    entry->SetURL(QStringLiteral("https://example.org/offer/1"));
    // Runs after the shared fields are set, so a class may override them.
    AFill(*entry);
    return entry;
}

// One row of the table: how to make the offer and the two lines that differ by class. The value
// "never" in an offer marks a field that must not appear in the text, and a flag that is set but
// has no word in Features is expected to be left out.
struct TClassCase {
    const char* Name;
    std::function<std::unique_ptr<TDataEntry>()> Make;
    const char* Details;
    const char* Features;
};

TEST(EMailNotifyText, DetailsAndFeaturesOfEveryClass)
{
    const TClassCase cases[] = {
        {"car", [] { return FullOffer<TKFZDataEntry>([](auto& e) {
             // The words follow the order of the text, not the order in which the flags are set.
             // All-wheel drive and the sport package are set but have no word for a car, so 13
             // flags give 11 words.
             e.ConstructionYear = "2019"; e.Kilometer = "KM"; e.Color = "Rot"; e.Power = "PS"; e.Fuel = "Diesel";
             e.Gear = "Automatik"; e.Build = "never";
             e.HasAirCondition = e.HasNavigation = e.HasLeather = e.HasXenon = e.HasEPC = e.HasSunroof = true;
             e.HasAluminiumWheels = e.IsCrashCar = e.HasElectricWindowLift = e.HasESP = e.HasABS = true;
             e.HasAllWheel = e.HasSportPackage = true; }); },
         "2019, KM, Rot, PS, Diesel, Automatik",
         "Klima, Navi, Leder, Xenon, Einparkhilfe, Schiebedach, Alufelgen, Unfallwagen, EFH, ESP, ABS"},
        {"towed trailer", [] { return FullOffer<TTumbrilDataEntry>([](auto& e) {
             e.ConstructionYear = "2010"; e.Axes = "2"; e.TotalWeight = "3500"; e.Cargo = "Plane";
             // The crash flag is set but not expected: the car is the only class here whose text
             // names it.
             e.HasABS = e.HasEBS = e.HasCrane = e.HasLiftgate = e.HasSuspension = e.HasDiscBrake = e.IsCrashCar = true; }); },
         "2010, 2, 3500, Plane", "ABS, EBS, Kran, Ladeboardwand, Luftfederung, Scheibenbremsen"},
        {"van", [] { return FullOffer<TTruckSmallDataEntry>([](auto& e) {
             e.ConstructionYear = "2018"; e.Kilometer = "KM"; e.Color = "Weiß"; e.Power = "PS"; e.Fuel = "Diesel";
             e.Gear = "Schaltung"; e.TotalWeight = "never";
             // Auxiliary heating and central locking have no word for a van.
             e.HasABS = e.HasNavigation = e.HasAirCondition = e.HasAllWheel = e.HasSlidingDoor = e.HasDivider = true;
             e.HasHitch = e.HasAuxiliaryHeating = e.HasCentralLocking = true; }); },
         "2018, KM, Weiß, PS, Diesel, Schaltung", "ABS, Navi, Klima, Allrad, Schiebetür, Trennwand, AHK"},
        {"truck", [] { return FullOffer<TTruckBigDataEntry>([](auto& e) {
             // Unlike the van, the truck leaves out its colour, so five details remain. Hitch, EBS
             // and retarder are set without a word.
             e.ConstructionYear = "2015"; e.Kilometer = "KM"; e.Color = "never"; e.Power = "PS"; e.Fuel = "Diesel";
             e.Gear = "Automatik";
             e.HasABS = e.HasNavigation = e.HasAirCondition = e.HasAllWheel = e.HasCompressor = e.HasCrane = true;
             e.HasHitch = e.HasEBS = e.HasRetarder = true; }); },
         "2015, KM, PS, Diesel, Automatik", "ABS, Navi, Klima, Allrad, Kompressor, Kran"},
        {"semi-trailer", [] { return FullOffer<TTrailerDataEntry>([](auto& e) {
             e.ConstructionYear = "2012"; e.Axes = "3"; e.TotalWeight = "39000"; e.Cargo = "Kipper";
             // IsAP is the one flag here that stays out of the text.
             e.HasABS = e.HasEBS = e.HasSuspension = e.HasDiscBrake = e.IsAP = true; }); },
         "2012, 3, 39000, Kipper", "ABS, EBS, Luftfederung, Scheibenbremsen"},
        {"tractor unit", [] { return FullOffer<TTractorDataEntry>([](auto& e) {
             e.ConstructionYear = "2016"; e.Kilometer = "KM"; e.Color = "Blau"; e.Power = "PS"; e.Fuel = "Diesel";
             e.Gear = "Automatik";
             e.HasABS = e.HasNavigation = e.HasAirCondition = e.HasAllWheel = e.HasAuxiliaryHeating = e.HasEBS = true;
             // Of the twelve flags only HasESP is left out.
             e.HasHydraulics = e.HasIntarder = e.HasCompressor = e.HasRetader = e.HasFullCasing = e.HasESP = true; }); },
         "2016, KM, Blau, PS, Diesel, Automatik",
         "ABS, Navi, Klima, Allrad, Standheizung, EBS, Hydraulik, Intarder, Kompressor, Retarder, Vollverkleidung"},
        {"caravan", [] { return FullOffer<TCamperDataEntry>([](auto& e) {
             // The gear is left out for this class, although the other motor vehicles show it.
             e.ConstructionYear = "2020"; e.Kilometer = "KM"; e.Color = "Weiß"; e.Power = "PS"; e.Fuel = "Diesel";
             e.Gear = "never";
             e.HasABS = e.HasNavigation = e.HasAirCondition = e.HasAllWheel = e.HasEPC = e.HasTempomat = true;
             e.HasParticleFilter = e.HasSeatHeating = e.HasAuxiliaryHeating = e.HasHitch = e.HasCentralLock = true;
             e.HasTV = e.IsCrashCar = true; }); },
         "2020, KM, Weiß, PS, Diesel",
         "ABS, Navi, Klima, Allrad, Einparkhilfe, Tempomat, Partikelfilter, Sitzheizung, Standheizung, AHK, ZV, TV"},
        {"motorcycle", [] { return FullOffer<TBikeDataEntry>([](auto& e) {
             // CA is a text field that must stay out, and so must the crash flag.
             e.ConstructionYear = "2021"; e.Kilometer = "KM"; e.Color = "Schwarz"; e.Power = "PS"; e.Fuel = "Benzin";
             e.Gear = "Schaltung"; e.CA = "never";
             e.HasABS = e.HasCatalyzer = e.HasKickStarter = e.HasElectricStarter = e.IsCrashCar = true; }); },
         "2021, KM, Schwarz, PS, Benzin, Schaltung", "ABS, Katalysator, Kickstarter, Elektrostarter"},
    };
    for (const TClassCase& c : cases) {
        const auto entry = c.Make();
        // Eleven lines: label, price, blank, details, features, blank, place heading, place,
        // blank, link heading, link. SparseOffer relies on the same positions.
        const QStringList expected = {QStringLiteral("Label"), QStringLiteral("12.345 EUR"), QString(),
                                      QString::fromUtf8(c.Details), QString::fromUtf8(c.Features), QString(),
                                      QStringLiteral("Standort:"), QStringLiteral("50667 Köln"), QString(),
                                      QStringLiteral("Link:"), QStringLiteral("https://example.org/offer/1")};
        EXPECT_EQ(Lines(TEMailNotifyDataset(entry.get())), expected) << c.Name;
    }
}

TEST(EMailNotifyText, SparseOffer)
{
    TKFZDataEntry car;
    car.CarLabel = QStringLiteral("VW Golf");
    // A fraction is written with a comma and no padding zero: "9.999,5 EUR".
    car.Costs = 9999.5;
    car.ConstructionYear = QStringLiteral("2015");
    car.Color = QStringLiteral("Blau");
    car.HasAirCondition = true;
    car.SetURL(QStringLiteral("https://example.org/2"));
    const TEMailNotifyDataset record(&car);
    const QStringList lines = Lines(record);
    // Stops the test here on a wrong count, since the indexes below would run past the end of the
    // list.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], QStringLiteral("9.999,5 EUR"));
    // Empty fields still take their place.
    EXPECT_EQ(lines[3], QStringLiteral("2015, , Blau, , , "));
    // Features differ from details: a flag that is not set leaves no gap and no separator.
    EXPECT_EQ(lines[4], QStringLiteral("Klima"));
    // Postal code and city are joined by a space, which remains when both are empty.
    EXPECT_EQ(lines[7], QStringLiteral(" "));

    // The record keeps its text when the offer changes.
    car.CarLabel = QStringLiteral("changed");
    EXPECT_EQ(Lines(record)[0], QStringLiteral("VW Golf"));

    car.HasAirCondition = false;
    // With no flag set the features line is empty but still there, so the lines after it keep
    // their positions.
    EXPECT_EQ(Lines(TEMailNotifyDataset(&car))[4], QString());
}

// An entry that is none of the vehicle classes gives an empty text even though it has a label, and
// so does a null entry.
TEST(EMailNotifyText, NoVehicleClassGivesNoText)
{
    TFennimoDataEntry partner;
    partner.CarLabel = QStringLiteral("Partner");
    EXPECT_EQ(TEMailNotifyDataset(&partner).Text(), QString());
    EXPECT_EQ(TEMailNotifyDataset(nullptr).Text(), QString());

    TKFZDataEntry car;
    car.CarLabel = QStringLiteral("Copy me");
    const TEMailNotifyDataset source(&car);
    // Starts with an empty text, so the comparison below can hold only if Assign has taken over
    // the text of the source.
    TEMailNotifyDataset copy(nullptr);
    copy.Assign(source);
    EXPECT_EQ(copy.Text(), source.Text());
}

}  // namespace
