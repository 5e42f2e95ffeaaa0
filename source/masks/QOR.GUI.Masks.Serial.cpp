#include "QOR.GUI.Masks.Serial.h"

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Data.Parser.TextSearch.h"

namespace serialmask {

std::vector<TMaskControl> Join(std::initializer_list<std::vector<TMaskControl>> AParts)
{
    std::vector<TMaskControl> all;
    for (const auto& part : AParts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<TMaskControl> Stacked(std::vector<TMaskControl> AControls)
{
    for (TMaskControl& c : AControls)
        c.Flags &= ~unsigned(mfBeside);
    return AControls;
}

QString PatternError(const TSearchEntry& AEntry)
{
    // Only the model and the free text can fail to compile; the class's
    // own values take no part in that.
    static const TISearchesHandling searches;
    const TSerialCriteria criteria(AEntry, TSerialCommonValues{}, searches);
    if (criteria.IsBroken())
        return criteria.ErrorString();
    return TTextSearch(AEntry.TextSearch).BrokenCondition();
}

}  // namespace serialmask
