/*
 * Describes the mask window of TTumbrilSearchEntry on top of the rows that TowedControls shares.
 */
#include "QOR.Defines.Searches.Tumbril.h"
#include "QOR.GUI.Masks.Towed.h"

using namespace serialmask;

const TMaskClass& TumbrilMaskClass()
{
    using F = TTumbrilSearchEntry;
    // mfBeside sets the axle choice on the category's line; the two features come after ABS.
    static const TMaskClass table = TowedClass<F>(
        seTumbril, "QOR - Neue Suchmaske (Anhänger)", "QOR - Suchmaske bearbeiten (Anhänger)",
        TowedControls<F>(
            {Axles<F>(mfBeside)},
            {Feature<F>("pchkCrane", "Kran", &F::HasCrane), Feature<F>("pchkLiftgate", "Ladebordwand", &F::HasLiftgate)},
            Misc<F>()));
    return table;
}
