#pragma once
// The rows and table of the two trailer classes: the semi-trailer's window
// is the towed trailer's without its axle choice and two equipment boxes.

#include "QOR.GUI.Masks.Serial.h"

namespace serialmask {

// ABesideCategory shares the category's row; AFeatures follow ABS.
template <class F>
std::vector<TMaskControl> TowedControls(std::vector<TMaskControl> ABesideCategory,
                                        std::vector<TMaskControl> AFeatures, std::vector<TMaskControl> AMisc)
{
    std::vector<TMaskControl> head = Head<F>();
    for (TMaskControl& c : head)
        if (c.Name == QLatin1String("pcboModel"))
            c.Flags |= mfNoTyping;  // a stored model stays, nothing new is typed
    return Join({
        std::move(head),
        {Choices<F>("txtBuild", "Kategorie", &F::Category, &R::ReadCategories)},
        std::move(ABesideCategory),
        Dates<F>(),
        Weights<F>(),
        Costs<F>(),
        Trade<F>(),
        {Feature<F>("pchkABS", "ABS", &F::HasABS)},
        std::move(AFeatures),
        std::move(AMisc),
    });
}

// Only the price and the first registration are checked, and in a new
// window only without a radius.
template <class F>
TMaskClass TowedClass(TSearchEntryType AType, const char* ANewCaption, const char* AEditCaption,
                      std::vector<TMaskControl> AControls)
{
    // Tall enough for every row of the right column in this style.
    TMaskClass table = SerialClass<F>(AType, ANewCaption, AEditCaption, QSize(784, 440), std::move(AControls));
    table.RangesBeforePrice.clear();
    table.RangesAfterPrice.clear();
    table.NewRangesOnlyWithoutRadius = true;
    return table;
}

}  // namespace serialmask
