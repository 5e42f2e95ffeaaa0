#include "QOR.Defines.Searches.Trailer.h"

void TTrailerSearchEntry::Assign(const TSearchEntry* Source)
{
    // Its mask table has no mileage columns.
    AssignAs<TTrailerSearchEntry>(Source, false);
}
