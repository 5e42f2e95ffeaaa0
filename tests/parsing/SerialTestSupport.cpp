/*
 * Builds feed items for the tests from JSON fields, sent through the real answer parser, and
 * varies a base listing by keys.
 */
#include "SerialTestSupport.h"

namespace serialtest {

std::unique_ptr<TItem> ItemOf(const TFeedKeySet& AKeys, const json& AFields)
{
    auto item = std::make_unique<TItem>(AKeys);
    // The fields are wrapped as the answer's single element, hence index 0 below.
    const bool parsed = item->Answer.Parse(parsingtest::Answer(json::array({AFields})));
    EXPECT_TRUE(parsed) << item->Answer.LastError().toStdString();
    EXPECT_TRUE(item->Answer.ReadItem(0, item->Item));
    return item;
}

json Changed(json ABase, const json& AChanges)
{
    // A null AChanges, which is what {} gives, has no elements, so ABase comes back unchanged.
    for (auto it = AChanges.begin(); it != AChanges.end(); ++it) {
        if (it->is_null())
            ABase.erase(it.key());
        else
            ABase[it.key()] = *it;
    }
    return ABase;
}

std::tuple<int, bool, bool, bool, bool, TAlphaColor> AsTuple(const TMaskClaim& AClaim)
{
    return {AClaim.ID, AClaim.DoDirectCall, AClaim.DoEmailNotify, AClaim.DoAppNotify, AClaim.HighlightVehicles,
            AClaim.HighlightColor};
}

} // namespace serialtest
