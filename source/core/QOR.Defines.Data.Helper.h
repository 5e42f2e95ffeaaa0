#pragma once
// Typed casts of offers: the offer typed as the class when it is one (or
// derived from it), nullptr when it is absent or of another class.

#include "QOR.Defines.Classes.h"
#include "QOR.Defines.Data.Fennimo.h"

#include <memory>
#include <utility>

inline TKFZDataEntry* AsKFZDataEntry(TDataEntry* E) { return dynamic_cast<TKFZDataEntry*>(E); }
inline TTumbrilDataEntry* AsTumbrilDataEntry(TDataEntry* E) { return dynamic_cast<TTumbrilDataEntry*>(E); }
inline TTruckSmallDataEntry* AsTruckSmallDataEntry(TDataEntry* E) { return dynamic_cast<TTruckSmallDataEntry*>(E); }
inline TTruckBigDataEntry* AsTruckBigDataEntry(TDataEntry* E) { return dynamic_cast<TTruckBigDataEntry*>(E); }
inline TTrailerDataEntry* AsTrailerDataEntry(TDataEntry* E) { return dynamic_cast<TTrailerDataEntry*>(E); }
inline TTractorDataEntry* AsTractorDataEntry(TDataEntry* E) { return dynamic_cast<TTractorDataEntry*>(E); }
inline TCamperDataEntry* AsCamperDataEntry(TDataEntry* E) { return dynamic_cast<TCamperDataEntry*>(E); }
inline TBikeDataEntry* AsBikeDataEntry(TDataEntry* E) { return dynamic_cast<TBikeDataEntry*>(E); }
inline TFennimoDataEntry* AsFennimoDataEntry(TDataEntry* E) { return dynamic_cast<TFennimoDataEntry*>(E); }

inline const TKFZDataEntry* AsKFZDataEntry(const TDataEntry* E) { return dynamic_cast<const TKFZDataEntry*>(E); }
inline const TTumbrilDataEntry* AsTumbrilDataEntry(const TDataEntry* E) { return dynamic_cast<const TTumbrilDataEntry*>(E); }
inline const TTruckSmallDataEntry* AsTruckSmallDataEntry(const TDataEntry* E) { return dynamic_cast<const TTruckSmallDataEntry*>(E); }
inline const TTruckBigDataEntry* AsTruckBigDataEntry(const TDataEntry* E) { return dynamic_cast<const TTruckBigDataEntry*>(E); }
inline const TTrailerDataEntry* AsTrailerDataEntry(const TDataEntry* E) { return dynamic_cast<const TTrailerDataEntry*>(E); }
inline const TTractorDataEntry* AsTractorDataEntry(const TDataEntry* E) { return dynamic_cast<const TTractorDataEntry*>(E); }
inline const TCamperDataEntry* AsCamperDataEntry(const TDataEntry* E) { return dynamic_cast<const TCamperDataEntry*>(E); }
inline const TBikeDataEntry* AsBikeDataEntry(const TDataEntry* E) { return dynamic_cast<const TBikeDataEntry*>(E); }
inline const TFennimoDataEntry* AsFennimoDataEntry(const TDataEntry* E) { return dynamic_cast<const TFennimoDataEntry*>(E); }

namespace qor_detail {
// E is TDataEntry or const TDataEntry; the casts keep its constness.
template <class E, class V>
decltype(auto) VisitOfferOf(E& AEntry, V&& AVisitor)
{
    auto last = [&](E& AOther) -> decltype(auto) {
        if (auto* e = AsFennimoDataEntry(&AOther)) return AVisitor(*e);
        return AVisitor(AOther);
    };
    return VisitClassFrom<0, TPickOffer>(AEntry, AVisitor, last);
}
}  // namespace qor_detail

// Calls AVisitor with the offer typed as its class, in the fixed class order
// with the partner offer last; an offer of none of them is passed as itself.
// One visitor over the classes replaces chains of casts in its callers.
template <class V>
decltype(auto) VisitOffer(const TDataEntry& AEntry, V&& AVisitor)
{
    return qor_detail::VisitOfferOf(AEntry, std::forward<V>(AVisitor));
}

// The same for an offer the visitor may change.
template <class V>
decltype(auto) VisitOffer(TDataEntry& AEntry, V&& AVisitor)
{
    return qor_detail::VisitOfferOf(AEntry, std::forward<V>(AVisitor));
}

// A new offer of the same class holding a copy of AEntry.
std::unique_ptr<TDataEntry> CopyDataEntry(const TDataEntry& AEntry);
