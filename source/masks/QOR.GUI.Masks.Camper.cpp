/*
 * Describes the camper search mask as a table of controls bound to fields of TCamperSearchEntry,
 * which the shared mask frame turns into a window. The joined order matters: a control flagged
 * mfBeside shares the row of the visible control before it in its group, here colour beside fuel.
 */
#include "QOR.GUI.Masks.Serial.h"
#include "QOR.Defines.Searches.Camper.h"

namespace {

using namespace serialmask;
using F = TCamperSearchEntry;

std::vector<TMaskControl> CamperControls()
{
    return Join({
        Head<F>(),
        Dates<F>(),
        Kilometres<F>(),
        {
            Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories),
            Choices<F>("txtFuel", "Kraftstoff", &F::Fuel, &R::ReadFuel),
            Choices<F>("txtColor", "Farbe", &F::Color, &R::ReadColors, mfBeside),
            // Never shown, loaded or stored: the mask keeps false.
            {"pchkIsMetallic", "metallic", mcCheck, mgGeneral, {}, {}, mfHidden},
        },
        Powers<F>(),
        Costs<F>(),
        Trade<F>(),
        {
            Feature<F>("pchkABS", "ABS", &F::HasABS),
            Feature<F>("pchkSpeedControl", "Tempomat", &F::HasSpeedControl),
            Feature<F>("pchkHitch", "AHK", &F::HasHitch),
            Feature<F>("pchkSeatHeating", "Sitzheizung", &F::HasSeatHeating),
        },
        Misc<F>(),
    });
}

}  // namespace

// No control sets air conditioning: a built mask keeps it false.
const TMaskClass& CamperMaskClass()
{
    // Built once, on the first call; later calls return the same object. The height of 479 is a
    // lower limit for the size the frame asks for, not a fixed size.
    static const TMaskClass table = SerialClass<F>(seCamper, "QOR - Neue Suchmaske (Wohnwagen)",
                                                   "QOR - Suchmaske bearbeiten (Wohnwagen)", QSize(784, 479),
                                                   CamperControls());
    return table;
}
