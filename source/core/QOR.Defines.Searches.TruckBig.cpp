/*
 * Copies a truck mask; a van mask raises despite equal fields.
 */
#include "QOR.Defines.Searches.TruckBig.h"

void TTruckBigSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TTruckBigSearchEntry>(Source);
}
