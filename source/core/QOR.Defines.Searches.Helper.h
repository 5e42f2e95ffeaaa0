#pragma once
// Checked casts of masks: none stays none, a mask of the class (or derived
// from it) is returned typed, any other mask raises EInvalidCast.

#include "QOR.Defines.Classes.h"
#include "QOR.Defines.Searches.Base.h"

#include <utility>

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

// Calls AVisitor with the mask typed as its class, in class order; a mask of
// none of them is passed as itself.
template <class V>
decltype(auto) VisitMask(const TSearchEntry& AEntry, V&& AVisitor)
{
    auto last = [&](const TSearchEntry& AOther) -> decltype(auto) { return AVisitor(AOther); };
    return qor_detail::VisitClassFrom<0, qor_detail::TPickMask>(AEntry, AVisitor, last);
}

// The same for a mask the visitor may change.
template <class V>
decltype(auto) VisitMask(TSearchEntry& AEntry, V&& AVisitor)
{
    auto last = [&](TSearchEntry& AOther) -> decltype(auto) { return AVisitor(AOther); };
    return qor_detail::VisitClassFrom<0, qor_detail::TPickMask>(AEntry, AVisitor, last);
}
