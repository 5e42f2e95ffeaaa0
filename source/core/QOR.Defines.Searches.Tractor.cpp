/*
 * Copies a tractor-unit mask with mileage through AssignAs.
 */
#include "QOR.Defines.Searches.Tractor.h"

void TTractorSearchEntry::Assign(const TSearchEntry* Source)
{
    AssignAs<TTractorSearchEntry>(Source);
}
