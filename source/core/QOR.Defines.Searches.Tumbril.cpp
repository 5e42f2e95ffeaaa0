#include "QOR.Defines.Searches.Tumbril.h"

void TTumbrilSearchEntry::Assign(const TSearchEntry* Source)
{
    // Its mask table has no mileage columns.
    AssignAs<TTumbrilSearchEntry>(Source, false);
}
