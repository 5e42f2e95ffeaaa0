#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.GUI.Masks.Commercial.h"

using namespace serialmask;

// Vans show the trucks' fields but the axle choice: the van search tests no
// axles, so the choice would do nothing. A stored one stays as it is.
const TMaskClass& TruckSmallMaskClass()
{
    using F = TTruckSmallSearchEntry;
    static const TMaskClass table = SerialClass<F>(seTruckSmall, "QOR - Neue Suchmaske (Transporter)",
                                                   "QOR - Suchmaske Bearbeiten (Transporter)", QSize(784, 522),
                                                   TruckControls<F>(mfHidden));
    return table;
}
