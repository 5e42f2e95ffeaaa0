#pragma once
// Shared by the tests of the classes after the car: items of any key set,
// listings changed key by key, and a hub that records the offers of one
// offer class.

#include "ParsingTestSupport.h"

#include "QOR.Data.Parser.Serial.h"
#include "QOR.Platform.MainThread.h"

#include <gtest/gtest.h>

#include <functional>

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

    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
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

// A class's parser with the means to test its filter: masks that start open
// and are changed by the case, listings that start from a base listing.
template <class TParser>
class TFilterBench {
public:
    using TMask = typename TParser::TMask;
    using TChange = std::function<void(TMask&)>;

    struct TCase {
        const char* Name;
        TChange Mask;
        json Listing;  // keys that replace those of the base listing; null removes a key
        bool Expected;
    };

    TFilterBench(std::function<std::unique_ptr<TMask>(int AID)> AOpenMask, json ABase, const TFeedKeySet& AKeys)
        : OpenMask(std::move(AOpenMask)), Base(std::move(ABase)), Keys(AKeys)
    {
        Parser.PauseMs = 0;
    }

    // One open mask per change, with ids 1, 2, ...
    typename TParser::TFilters Filters(const std::vector<TChange>& AChanges) const
    {
        TObjectList<TMask> masks;
        for (size_t i = 0; i < AChanges.size(); ++i) {
            masks.push_back(OpenMask(int(i) + 1));
            AChanges[i](*masks.back());
        }
        return Parser.PrepareSearches(std::move(masks));
    }

    bool Claims(const typename TParser::TFilters& AFilters, const json& AChanges, TMaskClaim& AClaim,
                const TSEMarketplaces& AMarketplaces = TSEMarketplaces{1, 2, 16}) const
    {
        const auto item = ItemOf(Keys, Changed(Base, AChanges));
        return Parser.ValidWithFilter(item->Item, AMarketplaces, AFilters, AClaim);
    }

    void Run(std::initializer_list<TCase> ACases) const
    {
        for (const TCase& c : ACases) {
            TMaskClaim claim;
            EXPECT_EQ(Claims(Filters({c.Mask}), c.Listing, claim), c.Expected) << c.Name;
        }
    }

    // A listing at ADistance km due north of the centre 50° N, 8° E.
    static json At(double ADistance)
    {
        return {{"lat", QString::number(parsingtest::NorthOf50(ADistance), 'f', 6).toStdString()}, {"lon", "8"}};
    }

    // The mask searches within ARadius of 50° N, 8° E.
    static TChange Radius(const char* ARadius, const char* ACountry = "")
    {
        return [=](TMask& m) {
            m.PostalCode = QStringLiteral("60311");
            m.PostalRadius = QString::fromUtf8(ARadius);
            m.Country = QString::fromUtf8(ACountry);
            m.Lat = 50;
            m.Lon = 8;
        };
    }

    template <class TField>
    static TChange Set(TField AField, const char* AValue)
    {
        return [=](TMask& m) { m.*AField = QString::fromUtf8(AValue); };
    }
    template <class TField>
    static TChange Flag(TField AField)
    {
        return [=](TMask& m) { m.*AField = true; };
    }
    static TChange Model(const char* AMake, const char* AModel)
    {
        return [=](TMask& m) {
            m.CarLabel = QString::fromUtf8(AMake);
            m.Model = QString::fromUtf8(AModel);
        };
    }

    TParser Parser;

private:
    std::function<std::unique_ptr<TMask>(int)> OpenMask;
    json Base;
    const TFeedKeySet& Keys;
};

// Seven hit settings of a claim, to compare in one go.
std::tuple<int, bool, bool, bool, bool, TAlphaColor> AsTuple(const TMaskClaim& AClaim);

} // namespace serialtest
