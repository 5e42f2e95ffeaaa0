#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.GUI.Masks.Commercial.h"

namespace {

using namespace serialmask;
using F = TTruckBigSearchEntry;

// The van window's rows for the truck's mask.
std::vector<TMaskControl> TruckBigControls()
{
    return CommercialControls<F>(
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel, mfBeside),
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

}  // namespace

const TMaskClass& TruckBigMaskClass()
{
    static const TMaskClass table = SerialClass<F>(seTruckBig, "QOR - Neue Suchmaske (LKW)",
                                                   "QOR - Suchmaske bearbeiten (LKW)", QSize(784, 522),
                                                   TruckBigControls());
    return table;
}
