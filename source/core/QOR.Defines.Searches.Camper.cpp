/*
 * Copies a caravan mask with its mileage through AssignAs.
 */
#include "QOR.Defines.Searches.Camper.h"

void TCamperSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TCamperSearchEntry>(Source);
}
