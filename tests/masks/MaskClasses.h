#pragma once
// The eight classes of the class table as typed tests walk them, and the
// mask window table of each.

#include "QOR.Defines.Classes.h"
#include "QOR.GUI.Masks.Frame.h"
#include "QOR.GUI.Masks.Tables.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <utility>

namespace masktest {

// The window table of each class, by the class's type.
inline const TMaskClass& MaskClassOf(TSearchEntryType AType)
{
    static const std::pair<TSearchEntryType, const TMaskClass& (*)()> classes[] = {
        {sePKW, &KFZMaskClass},         {seTumbril, &TumbrilMaskClass}, {seTruckSmall, &TruckSmallMaskClass},
        {seTruckBig, &TruckBigMaskClass}, {seTrailer, &TrailerMaskClass}, {seTractor, &TractorMaskClass},
        {seCamper, &CamperMaskClass},   {seBike, &BikeMaskClass},
    };
    for (const auto& [type, get] : classes)
        if (type == AType)
            return get();
    throw std::logic_error("no mask window for the class");
}

template <class TList>
struct TTypesOf;
template <class... C>
struct TTypesOf<std::tuple<C...>> {
    using type = ::testing::Types<C...>;
};
using TAllClasses = TTypesOf<TVehicleClassList>::type;

}  // namespace masktest
