/*
 * Copies a passenger-car mask, mileage included, through AssignAs.
 */
#include "QOR.Defines.Searches.KFZ.h"

void TKFZSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TKFZSearchEntry>(Source);
}
