/*
 * Describes the passenger car in one table and builds a sample car. Spec ties names and feature
 * labels to members of TKFZDataFields by member pointer, so the table holds no data of a single
 * offer. CreateFakeEntry fills a fresh entry by hand, without going through that table.
 */
#include "QOR.Defines.Data.KFZ.h"

#include "QOR.Platform.Format.h"

#include <QRandomGenerator>

#include <chrono>

// A field that is to be known by name needs a member in TKFZDataFields and a line here. IsAP,
// IsRankedArea and ClimateType have no line.
const TOfferClassSpec<TKFZDataFields>& TKFZDataEntry::Spec()
{
    using F = TKFZDataFields;
    // Built on the first call and shared afterwards; the local static makes that first call
    // thread-safe. Values go in by position: Kilometer, Power and Fuel are pointers of one type,
    // so swapping them would still compile.
    static const TOfferClassSpec<F> spec{
        sePKW,
        "TKFZDataEntry",
        {{"fuel", &F::Fuel}, {"build", &F::Build}, {"kilometer", &F::Kilometer},
         {"yoc", &F::ConstructionYear}, {"power", &F::Power}, {"color", &F::Color},
         {"gear", &F::Gear}, {"iscrashcar", &F::IsCrashCar}, {"hasabs", &F::HasABS},
         {"hasesp", &F::HasESP}, {"hasnavigation", &F::HasNavigation},
         {"haselectricwindowlift", &F::HasElectricWindowLift},
         {"hasaircondition", &F::HasAirCondition}, {"hasaluminiumwheels", &F::HasAluminiumWheels},
         {"hassunroof", &F::HasSunroof}, {"hasxenon", &F::HasXenon},
         {"hasleather", &F::HasLeather}, {"hasallwheel", &F::HasAllWheel}, {"hasepc", &F::HasEPC},
         {"doors", &F::Doors}, {"cubiccapacity", &F::CubicCapacity},
         {"emissionclass", &F::EmissionClass}, {"generalinspection", &F::GeneralInspection},
         {"previousowners", &F::PreviousOwners}, {"hassportpackage", &F::HasSportPackage}},
        &F::Kilometer,
        &F::Power,
        &F::Fuel,
        {{"ABS", &F::HasABS, false}, {"ESP", &F::HasESP, false},
         {"Sportpaket", &F::HasSportPackage, false}, {"Klima", &F::HasAirCondition, false},
         {"Alufelgen", &F::HasAluminiumWheels, false}, {"Xenon", &F::HasXenon, false},
         {"Leder", &F::HasLeather, false}, {"Navi", &F::HasNavigation, false},
         {"Einparkhilfe", &F::HasEPC, true}},
        true,
        false,
    };
    return spec;
}

std::unique_ptr<TKFZDataEntry> TKFZDataEntry::CreateFakeEntry(const QString&, const QString&, const QString&,
                                                              const QString&)
{
    auto car = std::make_unique<TKFZDataEntry>();
    // Gives 0 to 999, so two samples may share an ID.
    car->ID = int(QRandomGenerator::global()->bounded(1000));
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    // The steady clock counts from an arbitrary start, not in calendar time: 5000 ticks give
    // "5000f3a91c7". Samples made within the same millisecond get the same IntID.
    car->IntID = QString::number(ticks.count()) + QStringLiteral("f3a91c7");
    car->Date = qor::NowDateTime();
    car->fMarketplace = 1;
    car->SetURL(QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=123456789"));
    car->PicURL = QStringLiteral("https://img.example.org/qor-super-car.jpg");
    car->CarLabel = QStringLiteral("QOR Super Car");
    car->Description = QStringLiteral("Test");
    car->Offeror = ofPrivate;
    car->Costs = 1000;
    car->SetRankedCosts(0);
    car->Distance = 15;
    car->HighlightColor = 0xFFFFFFFFu;
    car->Postalcode = QStringLiteral("10115");
    car->City = QStringLiteral("Berlin");
    car->Country = QStringLiteral("DE");
    car->Telephone.SetText(QStringLiteral("+49 30 1234567"));
    car->Fuel = QStringLiteral("Benzin");
    car->Build = QStringLiteral("Kombi");
    // Mileage is held as German display text with a dot between thousands, so this is ten
    // thousand.
    car->Kilometer = QStringLiteral("10.000");
    car->ConstructionYear = QStringLiteral("12/2020");
    car->Power = QStringLiteral("96 kw (110 PS)");
    car->Color = QStringLiteral("Blau");
    car->Gear = QStringLiteral("Automatik");
    // Flags not set here, such as HasSunroof and HasLeather, keep the false they start with in the
    // field struct.
    car->HasABS = car->HasESP = car->HasNavigation = car->HasElectricWindowLift = true;
    car->HasAirCondition = car->HasAluminiumWheels = car->HasXenon = car->HasEPC = true;
    car->Doors = 3;
    car->EmissionClass = 5;
    return car;
}
