/*
 * Describes the mask window of TTruckBigSearchEntry by joining its captions and size with the rows
 * of TruckControls.
 */
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.GUI.Masks.Commercial.h"

using namespace serialmask;

const TMaskClass& TruckBigMaskClass()
{
    using F = TTruckBigSearchEntry;
    // Built on the first call; later calls return the same table.
    static const TMaskClass table = SerialClass<F>(seTruckBig, "QOR - Neue Suchmaske (LKW)",
                                                   "QOR - Suchmaske bearbeiten (LKW)", QSize(784, 522),
                                                   TruckControls<F>());
    return table;
}
