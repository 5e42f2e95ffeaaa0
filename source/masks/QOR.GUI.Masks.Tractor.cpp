#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.GUI.Masks.Serial.h"

namespace {

using namespace serialmask;
using F = TTractorSearchEntry;

// No fuel choice: the tractor unit's fuel takes no part in its search.
std::vector<TMaskControl> TractorControls()
{
    // The power texts ("150 kW (204 PS)") and the accident choices need a
    // whole row.
    return OwnRows(Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            // The weight bounds are neither compared nor part of the too-broad test.
            Choice<F>("pecboTWFrom", "zGG von", &F::TotalWeightFrom, &R::ReadTWFrom),
            Choice<F>("pecboTWTo", "zGG bis", &F::TotalWeightTo, &R::ReadTWTo, mfBeside),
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
            Feature<F>("pchkHydraulics", "Hydraulik", &F::HasHydraulic),
            Feature<F>("pchkAirCondition", "Klima", &F::HasAirCondition),
            Feature<F>("pchkCompressor", "Kompressor", &F::HasCompressor),
            Feature<F>("pchkAllWheel", "Allrad", &F::HasAllWheel),
        },
        Misc<F>(),
    }), {"pecboPowerTo", "pecboShowCrashCars"});
}

TMaskClass TractorClass()
{
    TMaskClass table = SerialClass<F>(seTractor, "QOR - Neue Suchmaske (SZM)", "QOR - Suchmaske bearbeiten (SZM)",
                                      QSize(784, 522), TractorControls());
    table.SlowNewFill = true;
    return table;
}

}  // namespace

const TMaskClass& TractorMaskClass()
{
    static const TMaskClass table = TractorClass();
    return table;
}
