/*
 * Deep-copies the switches; without the self check, clearing would empty the source.
 */
#include "QOR.Defines.Properties.h"

void TUsedMarketplaces::Assign(const TUsedMarketplaces& ASource)
{
    if (&ASource == this)
        return;
    FItems.clear();
    for (const auto& m : ASource.FItems)
        Add(m->ID, m->Checked);
}
