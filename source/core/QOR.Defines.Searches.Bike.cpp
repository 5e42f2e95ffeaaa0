/*
 * Copies a motorcycle mask, mileage included; other mask classes raise.
 */
#include "QOR.Defines.Searches.Bike.h"

void TBikeSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TBikeSearchEntry>(Source);
}
