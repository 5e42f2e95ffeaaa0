#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.GUI.Masks.Commercial.h"

using namespace serialmask;

// Vans show the trucks' fields; their axle choice is kept in the mask's
// column too, so that an edit does not lose it.
const TMaskClass& TruckSmallMaskClass()
{
    using F = TTruckSmallSearchEntry;
    static const TMaskClass table = SerialClass<F>(seTruckSmall, "QOR - Neue Suchmaske (Transporter)",
                                                   "QOR - Suchmaske Bearbeiten (Transporter)", QSize(784, 522),
                                                   TruckControls<F>());
    return table;
}
