/*
 * Copies an offer under its own class, so the fields of derived offers survive.
 */
#include "QOR.Defines.Data.Helper.h"

std::unique_ptr<TDataEntry> CopyDataEntry(const TDataEntry& AEntry)
{
    return VisitOffer(AEntry, []<class T>(const T& AOffer) -> std::unique_ptr<TDataEntry> {
        auto copy = std::make_unique<T>();
        copy->Assign(&AOffer);
        return copy;
    });
}
