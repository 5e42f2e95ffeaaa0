// The worker's and the engine's pure parts: the feed request, the listing
// id of an answer and the marketplace selection.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The id may come as a number or as a string of digits; a missing, null, empty or partly numeric
// one reads as 0. Since 0 alone does not tell an answer without an id from a broken one, the flag
// reports whether the text was a JSON object: the cut-off text and the array give 0 and false.
TEST(ResultWorker, ReadsTheListingIdOfAnAnswer)
{
    struct TCase {
        const char* Answer;
        qint64 LastID;
        bool IsObject;
    };
    const TCase cases[] = {
        {R"({"lid": 12345, "items": []})", 12345, true},
        {R"({"lid": "12345", "items": []})", 12345, true},
        {R"({"items": []})", 0, true},
        {R"({"lid": ""})", 0, true},
        {R"({"lid": "12a"})", 0, true},
        {R"({"lid": null})", 0, true},
        // Ids past 32 bits go on counting rather than restarting the feed.
        {R"({"lid": 2147483648})", 2147483648LL, true},
        {R"({"lid": "9000000000"})", 9000000000LL, true},
        {R"({"lid": 1, )", 0, false},
        {R"([{"lid": 1}])", 0, false},
    };
    for (const TCase& c : cases) {
        // Start from the opposite of the expected flag, so that a call which leaves it unwritten
        // fails.
        bool isObject = !c.IsObject;
        EXPECT_EQ(TBaseResultThreadAll::ReadLastID(QByteArray(c.Answer), isObject), c.LastID) << c.Answer;
        EXPECT_EQ(isObject, c.IsObject) << c.Answer;
    }
}

TEST(ResultWorker, OfferModeText)
{
    // Mode 3 reads as "all" like mode 0, and the unmapped 5 gives an empty text.
    const std::pair<int, const char*> cases[] = {{0, "all"}, {1, "new"}, {2, "updated"}, {3, "all"}, {5, ""}};
    for (const auto& [mode, text] : cases)
        EXPECT_EQ(TBaseResultThreadAll::GetCVT(mode), QLatin1String(text)) << mode;
}

TEST(ResultWorker, FirstRequestOfEachClass)
{
    TSearchQueryAll query;
    query.Server = QStringLiteral("data.example:8080");
    query.Platforms = QStringLiteral("1|10|");
    query.CarViewType = 1;
    for (const TResultClass& item : ResultClasses()) {
        if (!item.MakeFeed)
            continue;
        // Only the sePKW class gets a mask; the others start with an empty list and must build the
        // same form of request.
        TSearchEntryList masks;
        masks.push_back(enginetest::CarMask());
        if (item.Type != sePKW)
            masks.clear();
        auto worker = TBaseResultThreadAll::Create(item, masks, query, TProperties());
        EXPECT_EQ(worker->RequestURL(), QStringLiteral("http://data.example:8080/?cmd=GETDATA&lid=0&dt=%1&p=1|10|&cvt=new&of=json")
                                            .arg(FeedClassNumber(item.Type)));
    }
    query.ForceHTTPS = true;
    // Used as an index, sePKW must find its own class in ResultClasses(), here the one with dt=1.
    auto worker = TBaseResultThreadAll::Create(ResultClasses()[sePKW], {}, query, TProperties());
    EXPECT_TRUE(worker->RequestURL().startsWith(QLatin1String("https://data.example:8080/?cmd=GETDATA&lid=0&dt=1&")));
}

TEST(SearchEngine, MarketplaceSelection)
{
    struct TCase {
        std::vector<int> On;
        const char* Platforms;
        TSEMarketplaces Codes;
    };
    // Positions are not codes: positions 0, 4 and 12 stand for 1, 10 and 16. Positions 10 to 13
    // appear in the codes but not in the platform text, so {10, 11, 13} leaves that text empty.
    const TCase cases[] = {
        {{}, "", {}},
        {{0, 4, 12}, "1|10|", {1, 10, 16}},
        {{10, 11, 13}, "", {14, 15, 17}},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, "1|2|3|4|10|5|6|11|12|13|",
         {1, 2, 3, 4, 10, 5, 6, 11, 12, 13, 14, 15, 16, 17}},
    };
    for (const TCase& c : cases) {
        TUsedMarketplaces switches;
        for (int i = 0; i < TUsedMarketplaces::PositionCount; ++i)
            switches.Add(i, std::find(c.On.begin(), c.On.end(), i) != c.On.end());
        EXPECT_EQ(TDataHandlingAll::BuildPlatforms(switches), QLatin1String(c.Platforms));
        EXPECT_TRUE(TDataHandlingAll::BuildMarketplaces(switches) == c.Codes) << c.Platforms;
    }
}

}  // namespace
