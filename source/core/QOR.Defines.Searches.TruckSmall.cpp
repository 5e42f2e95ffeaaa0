/*
 * Copies a van mask; a truck mask raises despite equal fields.
 */
#include "QOR.Defines.Searches.TruckSmall.h"

void TTruckSmallSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TTruckSmallSearchEntry>(Source);
}
