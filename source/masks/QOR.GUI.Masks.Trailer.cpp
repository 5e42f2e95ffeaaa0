#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.GUI.Masks.Towed.h"

using namespace serialmask;

namespace {

// A new mask offers the catalogue's countries, the edit window the fixed
// list of the other windows.
template <class F>
std::vector<TMaskControl> CatalogueCountries(std::vector<TMaskControl> AMisc)
{
    for (TMaskControl& c : AMisc)
        if (c.Name == QLatin1String("txtCountries")) {
            c.Read = Reader(&R::ReadCountries);
            c.Flags |= mfReadInNew;
        }
    return AMisc;
}

} // namespace

const TMaskClass& TrailerMaskClass()
{
    using F = TTrailerSearchEntry;
    static const TMaskClass table =
        TowedClass<F>(seTrailer, "QOR - Neue Suchmaske (Auflieger)", "QOR - Suchmaske bearbeiten (Auflieger)",
                      TowedControls<F>({}, {}, CatalogueCountries<F>(Misc<F>())));
    return table;
}
