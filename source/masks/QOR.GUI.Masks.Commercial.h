#pragma once
// The rows that the mask tables of the commercial vehicles (vans, trucks,
// tractor units) share, in the order their windows show them.

#include "QOR.GUI.Masks.Serial.h"

namespace serialmask {

// Everything but the class's rows of categories, fuels and axles (ABuild)
// and its equipment boxes.
template <class F>
std::vector<TMaskControl> CommercialControls(std::vector<TMaskControl> ABuild, std::vector<TMaskControl> AFeatures)
{
    return Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        Weights<F>(),
        std::move(ABuild),
        // The long power texts need the width that the emission-class label leaves.
        Stacked(Powers<F>()),
        {
            Choice<F>("pecboEmissionClass", "Schadstoffklasse", &F::EmissionClass, &R::ReadEmissonClass),
            Choice<F>("pcboGear", "Getriebe", &F::Gear, &R::ReadGears, mfBroad | mfBeside),
        },
        Costs<F>(),
        Trade<F>(),
        std::move(AFeatures),
        Misc<F>(),
    });
}

// The window of vans and trucks, whose masks share their fields;
// AAxlesFlags adds to the axle choice's flags.
template <class F>
std::vector<TMaskControl> TruckControls(unsigned AAxlesFlags = 0)
{
    return CommercialControls<F>(
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel),
            Axles<F>(mfBeside | AAxlesFlags),
        },
        {
            Feature<F>("pchkABS", "ABS", &F::HasABS),
            Feature<F>("pchkAirCondition", "Klima", &F::HasAirCondition),
            Feature<F>("pchkCrane", "Kran", &F::HasCrane),
            Feature<F>("pchkLiftgate", "Ladebordwand", &F::HasLiftgate),
            Feature<F>("pchkHitch", "AHK", &F::HasHitch),
            Feature<F>("pchkAllWheel", "Allrad", &F::HasAllWheel),
        });
}

}  // namespace serialmask
