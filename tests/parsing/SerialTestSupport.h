#pragma once
// Shared by the tests of the classes after the car: items of any key set,
// listings changed key by key, and a hub that records the offers of one
// offer class.

#include "ParsingTestSupport.h"

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Platform.MainThread.h"

#include <gtest/gtest.h>

namespace serialtest {

using nlohmann::json;

// An item read through the feed reader, as a pass reads it.
struct TItem {
    explicit TItem(const TFeedKeySet& AKeys) : Item(AKeys) {}
    TFeedAnswer Answer;
    TFeedItem Item;
};
std::unique_ptr<TItem> ItemOf(const TFeedKeySet& AKeys, const json& AFields);

// ABase with the keys of AChanges replaced; a null value removes a key.
json Changed(json ABase, const json& AChanges);

// Records the hand-over of parse passes in arrival order, with copies of
// the offers as the hub keeps them.
template <class TEntry>
class TOfferRecorder : public TParserHub {
public:
    TOfferRecorder() { SetParserHub(this); }
    ~TOfferRecorder() override { SetParserHub(nullptr); }

    QList<TCountThreadNotify> Counters;
    QList<std::shared_ptr<TEntry>> Offers;
    QList<TDataThreadNotify> Notifications;
    int HandOvers = 0;

    void UMCOUNT_NOTIFY(const TCountThreadNotify& CountNotify) override
    {
        EXPECT_TRUE(qor::IsMainThread());
        Counters << CountNotify;
    }
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override
    {
        EXPECT_TRUE(qor::IsMainThread());
        ++HandOvers;
        for (const auto& data : ADataList) {
            auto copy = std::make_shared<TEntry>();
            copy->Assign(data->DataItem.get());
            Offers << copy;
            Notifications << data->NotifyData;
        }
    }
};

// Seven hit settings of a claim, to compare in one go.
std::tuple<int, bool, bool, bool, bool, TAlphaColor> AsTuple(const TMaskClaim& AClaim);

} // namespace serialtest
