/*
 * Builds a search mask for a given vehicle class and stores it in the database. ClassMask picks
 * the concrete mask type and the fields that type has, and OpenMask fills them; StoreMask later
 * picks the same type again to save the mask and return its id. Between the two the mask travels
 * as a plain TSearchEntry, so a caller must pass the same class to both. A class outside the eight
 * gives a null mask and the id 0.
 */
#pragma once
// Masks of every class that accept every listing up to a price, for the
// engine tests and the engine benchmark.

#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"

#include <memory>

namespace enginemasks {

// The text that marks a field as unrestricted. Being inline, it is one object for all units that
// include the header.
inline const QString Any = QStringLiteral("beliebig");

// The fields differ from class to class, so the caller names them as member pointers. The ones set
// here by name must exist in every mask type. For cars and "5000", ten listed fields and the three
// common limits become Any, and CostsTo alone holds a bound.
template <class TMask>
std::unique_ptr<TSearchEntry> OpenMask(std::initializer_list<QString TMask::*> AAnyFields, const QString& ACostsTo)
{
    auto m = std::make_unique<TMask>();
    // Label and model use a word of their own for "all", not Any.
    m->CarLabel = m->Model = QStringLiteral("Alle");
    m->CostsFrom = m->ConstructionYearFrom = m->ConstructionYearTo = Any;
    for (QString TMask::*field : AAnyFields)
        (*m).*field = Any;
    m->CostsTo = ACostsTo;
    m->IsActive = true;
    return m;
}

// Small and big trucks have the same eleven fields under the same names, so one list serves both.
template <class M>
std::unique_ptr<TSearchEntry> OpenTruckMask(const QString& ACostsTo)
{
    return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category, &M::Fuel,
                        &M::Gear, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo, &M::EmissionClass},
                       ACostsTo);
}

// Turns the base reference back into the concrete type that is to be stored. A mask of another
// class makes the cast throw std::bad_cast rather than be saved wrongly.
template <class TMask>
int StoreAs(TDBHandling& ADB, const TSearchEntry& AMask)
{
    // Filled by the call below; it starts at 0, the value StoreMask also returns for an unknown
    // class.
    int id = 0;
    ADB.AddSearchEntry(dynamic_cast<const TMask&>(AMask), id);
    return id;
}

// The caller owns the result. The braces around some cases give each its own M, since one scope
// could not hold several.
inline std::unique_ptr<TSearchEntry> ClassMask(TSearchEntryType AType, const QString& ACostsTo)
{
    switch (AType) {
    case sePKW:
        return OpenMask<TKFZSearchEntry>({&TKFZSearchEntry::PowerFrom, &TKFZSearchEntry::PowerTo,
                                          &TKFZSearchEntry::KilometerFrom, &TKFZSearchEntry::KilometerTo,
                                          &TKFZSearchEntry::Build, &TKFZSearchEntry::Color, &TKFZSearchEntry::Fuel,
                                          &TKFZSearchEntry::Gear, &TKFZSearchEntry::EmissionClass,
                                          &TKFZSearchEntry::ClimateType},
                                         ACostsTo);
    case seTumbril: {
        using M = TTumbrilSearchEntry;
        // No mileage, power or fuel is listed here: only the fields named are opened beyond the
        // common ones.
        return OpenMask<M>({&M::Category, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo}, ACostsTo);
    }
    case seTruckSmall:
        return OpenTruckMask<TTruckSmallSearchEntry>(ACostsTo);
    case seTruckBig:
        return OpenTruckMask<TTruckBigSearchEntry>(ACostsTo);
    case seTrailer: {
        using M = TTrailerSearchEntry;
        return OpenMask<M>({&M::Category, &M::TotalWeightFrom, &M::TotalWeightTo}, ACostsTo);
    }
    case seTractor: {
        using M = TTractorSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category,
                            &M::Fuel, &M::Gear, &M::Axes, &M::TotalWeightFrom, &M::TotalWeightTo,
                            &M::EmissionClass},
                           ACostsTo);
    }
    case seCamper: {
        using M = TCamperSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::Category,
                            &M::Color, &M::Fuel},
                           ACostsTo);
    }
    case seBike: {
        using M = TBikeSearchEntry;
        return OpenMask<M>({&M::KilometerFrom, &M::KilometerTo, &M::PowerFrom, &M::PowerTo, &M::CapacityFrom,
                            &M::CapacityTo, &M::Category, &M::Color, &M::Fuel, &M::Gear},
                           ACostsTo);
    }
    default:
        // Has to be checked before the mask is dereferenced for StoreMask.
        return nullptr;
    }
}

// AType must be the class that AMask was made for, as the cast in StoreAs relies on it.
inline int StoreMask(TDBHandling& ADB, TSearchEntryType AType, const TSearchEntry& AMask)
{
    switch (AType) {
    case sePKW: return StoreAs<TKFZSearchEntry>(ADB, AMask);
    case seTumbril: return StoreAs<TTumbrilSearchEntry>(ADB, AMask);
    case seTruckSmall: return StoreAs<TTruckSmallSearchEntry>(ADB, AMask);
    case seTruckBig: return StoreAs<TTruckBigSearchEntry>(ADB, AMask);
    case seTrailer: return StoreAs<TTrailerSearchEntry>(ADB, AMask);
    case seTractor: return StoreAs<TTractorSearchEntry>(ADB, AMask);
    case seCamper: return StoreAs<TCamperSearchEntry>(ADB, AMask);
    case seBike: return StoreAs<TBikeSearchEntry>(ADB, AMask);
    default: return 0;
    }
}

}  // namespace enginemasks
