#pragma once
// The eight vehicle classes in one place: each class's type, mask and offer
// classes, names and lists. Code that does something per class walks this
// table instead of spelling the classes out again.

#include "QOR.Defines.Data.Bike.h"
#include "QOR.Defines.Data.Camper.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Defines.Data.Tractor.h"
#include "QOR.Defines.Data.Trailer.h"
#include "QOR.Defines.Data.TruckBig.h"
#include "QOR.Defines.Data.TruckSmall.h"
#include "QOR.Defines.Data.Tumbril.h"
#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"
#include "QOR.Defines.h"

#include <array>
#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

// The plain facts of a class, indexed by its type.
struct TVehicleClassFacts {
    TSearchEntryType Type;
    const char* Key;         // part of the control names ("PKW", "Tumbril", ...)
    const char* Caption;     // the side menu's row, UTF-8
    const char* CarsList;    // the offers list's object name
    TQORDataListType CarsListType;
    TQORDataListType ParkingListType;
};

inline constexpr std::array<TVehicleClassFacts, VehicleClassCount> VehicleClassTable = {{
    {sePKW, "PKW", "PKW", "pDataList", pdltCarsPKW, pdltParkingPKW},
    {seTumbril, "Tumbril", "Anhänger", "pdlCarsTumbril", pdltCarsTumbril, pdltParkingTumbril},
    {seTruckSmall, "TruckSmall", "Transporter bis 7.5t", "pdlCarsTruckSmall", pdltCarsTruckSmall,
     pdltParkingTruckSmall},
    {seTruckBig, "TruckBig", "LKW", "pdlCarsTruckBig", pdltCarsTruckBig, pdltParkingTruckBig},
    {seTrailer, "Trailer", "Auflieger", "pdlCarsTrailer", pdltCarsTrailer, pdltParkingTrailer},
    {seTractor, "Tractor", "SZM", "pdlCarsTractor", pdltCarsTractor, pdltParkingTractor},
    {seCamper, "Camper", "Wohnwagen", "pdlCarsCamper", pdltCarsCamper, pdltParkingCamper},
    {seBike, "Bike", "Motorrad", "pdlCarsBike", pdltCarsBike, pdltParkingBike},
}};

// One class as a type: its mask and offer classes beside its facts.
template <TSearchEntryType AType, class TMask, class TOffer>
struct TVehicleClass {
    static constexpr TSearchEntryType Type = AType;
    using Mask = TMask;
    using Offer = TOffer;
    static constexpr const TVehicleClassFacts& Facts() { return VehicleClassTable[AType]; }
};

// In the program's fixed class order, the order of VehicleClasses.
using TVehicleClassList = std::tuple<TVehicleClass<sePKW, TKFZSearchEntry, TKFZDataEntry>,
                                     TVehicleClass<seTumbril, TTumbrilSearchEntry, TTumbrilDataEntry>,
                                     TVehicleClass<seTruckSmall, TTruckSmallSearchEntry, TTruckSmallDataEntry>,
                                     TVehicleClass<seTruckBig, TTruckBigSearchEntry, TTruckBigDataEntry>,
                                     TVehicleClass<seTrailer, TTrailerSearchEntry, TTrailerDataEntry>,
                                     TVehicleClass<seTractor, TTractorSearchEntry, TTractorDataEntry>,
                                     TVehicleClass<seCamper, TCamperSearchEntry, TCamperDataEntry>,
                                     TVehicleClass<seBike, TBikeSearchEntry, TBikeDataEntry>>;

static_assert(std::tuple_size_v<TVehicleClassList> == VehicleClassCount);

// Calls AWork with a value of each class's TVehicleClass, in class order.
template <class F>
void ForEachVehicleClass(F&& AWork)
{
    std::apply([&](auto... AClass) { (AWork(AClass), ...); }, TVehicleClassList{});
}

namespace qor_detail {
template <std::size_t I, class R, class F>
R WithVehicleClassFrom(TSearchEntryType AType, R& ANone, F& AWork)
{
    if constexpr (I == std::tuple_size_v<TVehicleClassList>) {
        return std::move(ANone);
    } else {
        using C = std::tuple_element_t<I, TVehicleClassList>;
        if (C::Type == AType)
            return AWork(C{});
        return WithVehicleClassFrom<I + 1>(AType, ANone, AWork);
    }
}

// Tries the classes' casts in class order; ALast gets the entry when none fits.
template <std::size_t I, template <class> class Pick, class E, class V, class L>
decltype(auto) VisitClassFrom(E& AEntry, V& AVisitor, L& ALast)
{
    if constexpr (I == std::tuple_size_v<TVehicleClassList>) {
        return ALast(AEntry);
    } else {
        using T = typename Pick<std::tuple_element_t<I, TVehicleClassList>>::type;
        using Typed = std::conditional_t<std::is_const_v<E>, const T, T>;
        if (auto* e = dynamic_cast<Typed*>(&AEntry))
            return AVisitor(*e);
        return VisitClassFrom<I + 1, Pick>(AEntry, AVisitor, ALast);
    }
}

template <class C>
struct TPickMask {
    using type = typename C::Mask;
};
template <class C>
struct TPickOffer {
    using type = typename C::Offer;
};
}  // namespace qor_detail

// AWork's result for the class of AType, ANone for a type without a class
// (the partner offers).
template <class R, class F>
R WithVehicleClass(TSearchEntryType AType, R ANone, F&& AWork)
{
    return qor_detail::WithVehicleClassFrom<0>(AType, ANone, AWork);
}
