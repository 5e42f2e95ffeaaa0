/*
 * Sends one three-listing answer through the parsers of eight vehicle classes and checks that each
 * turns it into a single offer of its own class. The test body names parser, mask and entry type
 * per class; the template builds an open mask, prepares it as a filter, parses the answer and
 * reads what the recorder collected. The class number runs through the listing id, the mask id and
 * the expected vehicle type, so a parser wired to another class's types shows up.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Bike.h"
#include "QOR.Data.Parser.Camper.h"
#include "QOR.Data.Parser.KFZ.h"
#include "QOR.Data.Parser.Tractor.h"
#include "QOR.Data.Parser.Trailer.h"
#include "QOR.Data.Parser.TruckBig.h"
#include "QOR.Data.Parser.TruckSmall.h"
#include "QOR.Data.Parser.Tumbril.h"

namespace {

using namespace classtest;

// The recorded answer of one class: a listing of a searched marketplace,
// one of a marketplace that is not searched, and one without a date.
QByteArray RecordedAnswer(const char* AIntID)
{
    const json listing = {{"intid", AIntID}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"},
                          {"manufacturer", "Marke"}, {"carlabel", "Marke Modell"}, {"price", "1000"},
                          {"constructionyear", "06/2015"}, {"usagestate", "3"}, {"haschanged", "0"}};
    // Only the first listing can be claimed: the second is on platform 6 while the query searches
    // 2 alone, and the third has an empty date.
    return parsingtest::Answer(json::array({listing, serialtest::Changed(listing, {{"platform", "6"}}),
                                            serialtest::Changed(listing, {{"date", ""}})}));
}

// Runs the class's recorded answer through the class's parser and checks
// that exactly its one claimable listing comes out, as an offer of the class.
template <class TParser, class TMask, class TEntry>
void ExpectClassParses(TSearchEntryType AType)
{
    const QString intId = QStringLiteral("class-%1").arg(int(AType));
    // A failed ASSERT below leaves only this helper, so the remaining classes still run; the trace
    // tells which one failed.
    SCOPED_TRACE(intId.toStdString());
    TParser parser;
    parser.PauseMs = 0;
    TObjectList<TMask> masks;
    // The offset of 100 keeps the mask id apart from the class number, so SEID and
    // AsSearchEntryType() cannot be mixed up unnoticed.
    masks.push_back(AnyMask<TMask>(int(AType) + 100));
    const auto filters = parser.PrepareSearches(std::move(masks));
    TSearchQueryAll query;
    query.Marketplaces = {2};

    // The recorder is not passed to the parser, so it has to exist before ParseData runs.
    serialtest::TOfferRecorder<TEntry> hub;
    ASSERT_TRUE(parser.ParseData(RecordedAnswer(qPrintable(intId)), filters, query, false));
    ASSERT_EQ(hub.Counters.size(), 1);
    // Count takes in all three listings, Filtered just the claimed one.
    EXPECT_EQ(hub.Counters[0].Count, 3);
    EXPECT_EQ(hub.Counters[0].Filtered, 1);
    EXPECT_EQ(hub.Counters[0].VehicleType, AType);
    ASSERT_EQ(hub.Offers.size(), 1);
    const TEntry& offer = *hub.Offers[0];
    EXPECT_EQ(offer.AsSearchEntryType(), AType);
    EXPECT_EQ(offer.IntID, intId);
    EXPECT_EQ(offer.SEID, int(AType) + 100);
    EXPECT_EQ(offer.Costs, 1000);
    EXPECT_EQ(offer.ConstructionYear, QStringLiteral("06/2015"));
    EXPECT_TRUE(offer.IsCrashCar);
    EXPECT_EQ(hub.Notifications[0].VehicleType, AType);
}

TEST(AllClassesParseTest, EveryClassParsesAndMatchesItsAnswer)
{
    ExpectClassParses<TKFZDataParser, TKFZSearchEntry, TKFZDataEntry>(sePKW);
    ExpectClassParses<TTumbrilDataParser, TTumbrilSearchEntry, TTumbrilDataEntry>(seTumbril);
    ExpectClassParses<TTruckSmallDataParser, TTruckSmallSearchEntry, TTruckSmallDataEntry>(seTruckSmall);
    ExpectClassParses<TTruckBigDataParser, TTruckBigSearchEntry, TTruckBigDataEntry>(seTruckBig);
    ExpectClassParses<TTrailerDataParser, TTrailerSearchEntry, TTrailerDataEntry>(seTrailer);
    ExpectClassParses<TTractorDataParser, TTractorSearchEntry, TTractorDataEntry>(seTractor);
    ExpectClassParses<TCamperDataParser, TCamperSearchEntry, TCamperDataEntry>(seCamper);
    ExpectClassParses<TBikeDataParser, TBikeSearchEntry, TBikeDataEntry>(seBike);
}

} // namespace
