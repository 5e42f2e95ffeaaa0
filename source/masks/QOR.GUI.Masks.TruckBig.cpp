#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.GUI.Masks.Serial.h"

namespace {

using namespace serialmask;
using F = TTruckBigSearchEntry;

// The van window's rows for the truck's mask; the truck keeps its axle
// choice too.
std::vector<TMaskControl> TruckBigControls()
{
    // The power texts ("150 kW (204 PS)") and the accident choices need a
    // whole row.
    return OwnRows(Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            // The weight bounds are neither compared nor part of the too-broad test.
            Choice<F>("pecboTWFrom", "zGG von", &F::TotalWeightFrom, &R::ReadTWFrom),
            Choice<F>("pecboTWTo", "zGG bis", &F::TotalWeightTo, &R::ReadTWTo, mfBeside),
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel, mfBeside),
        },
        Powers<F>(),
        {
            Choice<F>("pecboEmissionClass", "Schadstoffklasse", &F::EmissionClass, &R::ReadEmissonClass),
            Choice<F>("pcboGear", "Getriebe", &F::Gear, &R::ReadGears, mfBroad | mfBeside),
            Choice<F>("pecboAxes", "Achsen", &F::Axes, &R::ReadAxes),
        },
        Costs<F>(),
        Trade<F>(),
        {
            Feature<F>("pchkABS", "ABS", &F::HasABS),
            Feature<F>("pchkAirCondition", "Klima", &F::HasAirCondition),
            Feature<F>("pchkCrane", "Kran", &F::HasCrane),
            Feature<F>("pchkLiftgate", "Ladebordwand", &F::HasLiftgate),
            Feature<F>("pchkHitch", "AHK", &F::HasHitch),
            Feature<F>("pchkAllWheel", "Allrad", &F::HasAllWheel),
        },
        Misc<F>(),
    }), {"pecboPowerTo", "pecboShowCrashCars"});
}

}  // namespace

const TMaskClass& TruckBigMaskClass()
{
    static const TMaskClass table = SerialClass<F>(seTruckBig, "QOR - Neue Suchmaske (LKW)",
                                                   "QOR - Suchmaske bearbeiten (LKW)", QSize(784, 522),
                                                   TruckBigControls());
    return table;
}
