#pragma once
// The rows that the mask tables of the commercial vehicles (vans, trucks,
// tractor units) share, in the order their windows show them.

#include "QOR.GUI.Masks.Serial.h"

namespace serialmask {

// AControls with each on a row of its own.
inline std::vector<TMaskControl> OwnRows(std::vector<TMaskControl> AControls)
{
    for (TMaskControl& c : AControls)
        c.Flags &= ~unsigned(mfBeside);
    return AControls;
}

// Everything but the class's category row (ABuild) and equipment boxes.
template <class F>
std::vector<TMaskControl> CommercialControls(std::vector<TMaskControl> ABuild, std::vector<TMaskControl> AFeatures)
{
    return Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            // The weight bounds are neither compared nor part of the too-broad test.
            Choice<F>("pecboTWFrom", "zGG von", &F::TotalWeightFrom, &R::ReadTWFrom),
            Choice<F>("pecboTWTo", "zGG bis", &F::TotalWeightTo, &R::ReadTWTo, mfBeside),
        },
        std::move(ABuild),
        // "150 kW (204 PS)" needs more than half a row.
        OwnRows(Powers<F>()),
        {
            Choice<F>("pecboEmissionClass", "Schadstoffklasse", &F::EmissionClass, &R::ReadEmissonClass),
            Choice<F>("pcboGear", "Getriebe", &F::Gear, &R::ReadGears, mfBroad | mfBeside),
            Choice<F>("pecboAxes", "Achsen", &F::Axes, &R::ReadAxes),
        },
        Costs<F>(),
        Trade<F>(),
        std::move(AFeatures),
        Misc<F>(),
    });
}

}  // namespace serialmask
