/*
 * Describes the mask window of TTractorSearchEntry as a table: TractorControls supplies the rows,
 * TractorClass adds captions, size and the SlowNewFill flag, and TractorMaskClass hands out the
 * finished table.
 */
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.GUI.Masks.Commercial.h"

namespace {

using namespace serialmask;
using F = TTractorSearchEntry;

// No fuel choice: the tractor unit's fuel takes no part in its search.
std::vector<TMaskControl> TractorControls()
{
    // Choices makes the category part of the too-broad test; Axles is called without flags and
    // stays out of it.
    return CommercialControls<F>(
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Axles<F>(),
        },
        {
            Feature<F>("pchkABS", "ABS", &F::HasABS),
            Feature<F>("pchkHydraulics", "Hydraulik", &F::HasHydraulic),
            Feature<F>("pchkAirCondition", "Klima", &F::HasAirCondition),
            Feature<F>("pchkCompressor", "Kompressor", &F::HasCompressor),
            Feature<F>("pchkAllWheel", "Allrad", &F::HasAllWheel),
        });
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
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const TMaskClass table = TractorClass();
    return table;
}
