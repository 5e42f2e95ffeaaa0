#include "QOR.GUI.Masks.Serial.h"
#include "QOR.Defines.Searches.TruckSmall.h"

namespace {

using namespace serialmask;
using F = TTruckSmallSearchEntry;

std::vector<TMaskControl> TruckSmallControls()
{
    return Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            // The weight bounds are neither compared nor part of the too-broad test.
            Choice<F>("pecboTWFrom", "zGG von", &F::TotalWeightFrom, &R::ReadTWFrom),
            Choice<F>("pecboTWTo", "zGG bis", &F::TotalWeightTo, &R::ReadTWTo, mfBeside),
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel),
            // Kept in the mask's column, so that an edit does not lose it.
            Choice<F>("pecboAxes", "Achsen", &F::Axes, &R::ReadAxes, mfBeside),
        },
        // The long power texts need the width that the emission-class label leaves.
        Stacked(Powers<F>()),
        {
            Choice<F>("pecboEmissionClass", "Schadstoffklasse", &F::EmissionClass, &R::ReadEmissonClass),
            Choice<F>("pcboGear", "Getriebe", &F::Gear, &R::ReadGears, mfBroad | mfBeside),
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
    });
}

}  // namespace

const TMaskClass& TruckSmallMaskClass()
{
    static const TMaskClass table = SerialClass<F>(seTruckSmall, "QOR - Neue Suchmaske (Transporter)",
                                                   "QOR - Suchmaske Bearbeiten (Transporter)", QSize(784, 522),
                                                   TruckSmallControls());
    return table;
}
