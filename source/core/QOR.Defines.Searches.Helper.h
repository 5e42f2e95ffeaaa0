#pragma once
// Checked casts of masks: none stays none, a mask of the class (or derived
// from it) is returned typed, any other mask raises EInvalidCast.

#include "QOR.Defines.Searches.Base.h"
#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"

[[noreturn]] void RaiseInvalidCast();

template <class T>
T* AsSearchEntry(TSearchEntry* AEntry)
{
    if (!AEntry)
        return nullptr;
    T* typed = dynamic_cast<T*>(AEntry);
    if (!typed)
        RaiseInvalidCast();
    return typed;
}

inline TKFZSearchEntry* AsKFZSearchEntry(TSearchEntry* E) { return AsSearchEntry<TKFZSearchEntry>(E); }
inline TTumbrilSearchEntry* AsTumbrilSearchEntry(TSearchEntry* E) { return AsSearchEntry<TTumbrilSearchEntry>(E); }
inline TTruckSmallSearchEntry* AsTruckSmallSearchEntry(TSearchEntry* E) { return AsSearchEntry<TTruckSmallSearchEntry>(E); }
inline TTruckBigSearchEntry* AsTruckBigSearchEntry(TSearchEntry* E) { return AsSearchEntry<TTruckBigSearchEntry>(E); }
inline TTrailerSearchEntry* AsTrailerSearchEntry(TSearchEntry* E) { return AsSearchEntry<TTrailerSearchEntry>(E); }
inline TTractorSearchEntry* AsTractorSearchEntry(TSearchEntry* E) { return AsSearchEntry<TTractorSearchEntry>(E); }
inline TCamperSearchEntry* AsCamperSearchEntry(TSearchEntry* E) { return AsSearchEntry<TCamperSearchEntry>(E); }
inline TBikeSearchEntry* AsBikeSearchEntry(TSearchEntry* E) { return AsSearchEntry<TBikeSearchEntry>(E); }
