/*
 * Checks the trailer parser first criterion by criterion and then with a whole answer. TTrailer
 * supplies the parser type, key set and base listing to the shared templates. RecordedItems builds
 * an answer in which two of five elements lead to an offer; the last test parses it while a
 * recording hub is registered and compares counters, offers and notifications. Offers and
 * notifications share an index, since the hub appends both for each entry.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Trailer.h"

namespace {

using namespace classtest;

struct TTrailer {
    using Parser = TTrailerDataParser;

    static const TFeedKeySet& Keys() { return TTrailerFeedKeys(); }

    static json Base()
    {
        // Build 9 is the code of Kühlkoffer, which the body type rows rely on, and the weight of
        // 39000 lies above the upper bounds they try.
        return {{"intid", "s-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"},
                {"manufacturer", "Schmitz Cargobull"}, {"carlabel", "Schmitz Cargobull SKO 24 Kühlkoffer"},
                {"price", "25000"}, {"constructionyear", "06/2015"}, {"offeror", "2"}, {"countrycode", "DE"},
                {"lat", "52.52"}, {"lon", "13.405"}, {"build", "9"}, {"usagestate", "1"},
                {"overallweight", "39000"}, {"axes", "3"}, {"isvat", "1"}, {"hasabs", "1"},
                {"address", "Kühlaggregat neu"}, {"haschanged", "0"}};
    }

};

TEST(TrailerParserTest, SharedCriteria)
{
    RunSharedCases<TTrailer>(false);
}

TEST(TrailerParserTest, BodyTypeWeightAndEquipment)
{
    using M = TTrailerSearchEntry;
    using B = TBench<TTrailer>;
    // Accepts text fields of TTrailerSearchFields. The mileage row calls B::Set directly because
    // its field belongs to TSearchEntryData.
    const auto set = [](QString TTrailerSearchFields::* f, const char* v) { return B::Set(f, v); };
    // A body type name unknown to trailers has an empty code: it matches a listing without a build
    // but not build 4, even for a name that tractors know. Weights convert to kilograms, so "7.5
    // t" accepts 7500 and rejects 7499. A listing without a weight passes the upper bound, whereas
    // an empty bound is not open and rejects 39000.
    Bench<TTrailer>().Run({
        {"body types", set(&M::Category, "Koffer;Kühlkoffer"), {}, true},
        {"other body type", set(&M::Category, "Koffer"), {}, false},
        {"empty body types", set(&M::Category, ""), {}, false},
        {"any body type in capitals", set(&M::Category, "BELIEBIG"), {{"build", "1"}}, true},
        {"a name of another class", set(&M::Category, "Standard-SZM"), {{"build", "4"}}, false},
        {"unknown name, no code", set(&M::Category, "Unbekannt"), {{"build", nullptr}}, true},
        {"weight from 7.5 t: 7499", set(&M::TotalWeightFrom, "7.5 t"), {{"overallweight", "7499"}}, false},
        {"weight from 7.5 t: 7500", set(&M::TotalWeightFrom, "7.5 t"), {{"overallweight", "7500"}}, true},
        {"weight to 18 t: 18000", set(&M::TotalWeightTo, "18 t"), {{"overallweight", "18000"}}, true},
        {"weight to 18 t: 18001", set(&M::TotalWeightTo, "18 t"), {{"overallweight", "18001"}}, false},
        {"weight to 18 t: unknown", set(&M::TotalWeightTo, "18 t"), {{"overallweight", nullptr}}, true},
        {"empty weight bound", set(&M::TotalWeightTo, ""), {}, false},
        {"mileage is not read", B::Set(&TSearchEntryData::KilometerTo, "1"), {{"kilometer", "50000"}}, true},
    });
    RunEquipmentCases<TTrailer, TTrailerSearchFields>({{&M::IsMwSt, "isvat"}, {&M::HasABS, "hasabs"}});
}

// A claimed item with every key, an unclaimed one, a malformed one, one
// claimed by the mask with every hit action, and one without a date.
json RecordedItems()
{
    // Several values are written with a separator or a unit, such as "25000,50" and "39.000 kg",
    // to show which ones are converted and which are passed on as text.
    const json schmitz = Changed(TTrailer::Base(), {
        {"id", "555"}, {"platform", "13"}, {"url", "https://www.example.de/auflieger/4711"},
        {"picurl", "https://img.example.de/s1.jpg"}, {"postalcode", "28195"}, {"city", "Bremen"},
        {"telephone1", "+49 171 1234567"}, {"telephone2", ""}, {"telephone3", "+49 421 99"}, {"fax", "0421 98"},
        {"price", "25000,50"}, {"usagestate", "3"}, {"overallweight", "39.000 kg"}, {"cargo", "27.000 kg"},
        {"hasebs", "1"}, {"hasdiscbrake", "0"}, {"haschanged", "1"}});
    // The bare 42 is no object but still counts as received. The last item has the make of the
    // first mask, so it is its hour 25 alone that keeps it from becoming an offer. The Krone item
    // keeps the Schmitz title, which does not help it: the make comes from the manufacturer key.
    return json::array({
        schmitz,
        Changed(TTrailer::Base(), {{"manufacturer", "Krone"}}),
        42,
        Changed(TTrailer::Base(), {{"intid", "k-2"}, {"manufacturer", "Kögel"}, {"carlabel", "Kögel Cargo"},
                                   {"offeror", "1"}, {"usagestate", "03"}, {"lat", nullptr}, {"lon", ""},
                                   {"hasabs", "0"}, {"isvat", "0"}, {"axes", "2"}}),
        Changed(TTrailer::Base(), {{"intid", "undated"}, {"date", "2024-05-01 25:30:15"}}),
    });
}

TEST(TrailerParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    TTrailerDataParser parser;
    parser.PauseMs = 0;
    TObjectList<TTrailerSearchEntry> masks;
    masks.push_back(AnyMask<TTrailerSearchEntry>(10));
    // Part of the make is enough: "Schmitz" claims the manufacturer "Schmitz Cargobull".
    masks.back()->CarLabel = QStringLiteral("Schmitz");
    masks.push_back(AnyMask<TTrailerSearchEntry>(20));
    masks.back()->CarLabel = QStringLiteral("Kögel");
    masks.back()->HighlightVehicles = masks.back()->DoDirectCall = masks.back()->DoAppNotify = true;
    masks.back()->HighlightColor = 0xFFFF0000;
    const auto filters = parser.PrepareSearches(std::move(masks));

    // Must be constructed before ParseData, since construction registers it as the hub that
    // receives the results.
    serialtest::TOfferRecorder<TTrailerDataEntry> hub;
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(RecordedItems()), filters, RecordedQuery(), false));
    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 5);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);
    EXPECT_EQ(hub.Counters[0].VehicleType, seTrailer);
    ASSERT_EQ(hub.Offers.size(), 2);

    TTrailerDataEntry schmitz;
    schmitz.IntID = QStringLiteral("s-1");
    schmitz.fMarketplace = 13;
    // Six seconds before the 12:30:15 of the listing.
    schmitz.Date = *ParseItemDate(QStringLiteral("2024-05-01 12:30:09"));
    schmitz.SetURL(QStringLiteral("https://www.example.de/auflieger/4711"));
    schmitz.PicURL = QStringLiteral("https://img.example.de/s1.jpg");
    schmitz.Description = QStringLiteral("Kühlaggregat neu");
    schmitz.Postalcode = QStringLiteral("28195");
    schmitz.City = QStringLiteral("Bremen");
    // The empty second number is dropped, and the other two lose "+49" but keep the blank after
    // it.
    schmitz.Telephone = {QStringLiteral(" 171 1234567"), QStringLiteral(" 421 99")};  // no marketplace-13 prefix
    schmitz.Fax = QStringLiteral("0421 98");
    // The decimal comma of "25000,50" is read as a fraction.
    schmitz.Costs = 25000.5;
    schmitz.CarLabel = QStringLiteral("Schmitz Cargobull SKO 24 Kühlkoffer");
    schmitz.Offeror = ofDealer;
    schmitz.IsMwSt = true;
    schmitz.Lat = 52.52;
    schmitz.Lon = 13.405;
    schmitz.Distance = 505;
    schmitz.HasChanged = true;
    schmitz.SEID = 10;
    schmitz.ConstructionYear = QStringLiteral("06/2015");
    schmitz.Axes = QStringLiteral("3");
    // Weights are text in the offer: this one keeps its dot and unit, while the other offer shows
    // the plain "39000" of its listing.
    schmitz.TotalWeight = QStringLiteral("39.000 kg");
    schmitz.Cargo = QStringLiteral("27.000 kg");
    schmitz.IsCrashCar = true;
    schmitz.HasABS = schmitz.HasEBS = true;
    schmitz.HasSuspension = true;  // absent
    schmitz.HasDiscBrake = false;
    ExpectOffer(*hub.Offers[0], schmitz);

    // IsCrashCar stays false here: the listing's usage state is "03", and only the text "3" of the
    // first listing marks an accident vehicle in this test.
    TTrailerDataEntry koegel;
    koegel.IntID = QStringLiteral("k-2");
    koegel.fMarketplace = 2;
    koegel.Date = schmitz.Date;
    koegel.Description = QStringLiteral("Kühlaggregat neu");
    koegel.Costs = 25000;
    koegel.CarLabel = QStringLiteral("Kögel Cargo");
    koegel.Offeror = ofPrivate;
    koegel.Distance = 0;  // no position
    koegel.SEID = 20;
    koegel.HighlightVehicle = true;
    koegel.HighlightColor = 0xFFFF0000;
    koegel.ConstructionYear = QStringLiteral("06/2015");
    koegel.Axes = QStringLiteral("2");
    koegel.TotalWeight = QStringLiteral("39000");
    // These three keys are absent and so count as present, while "hasabs" and "isvat" are "0" and
    // leave their fields false.
    koegel.HasEBS = koegel.HasSuspension = koegel.HasDiscBrake = true;
    ExpectOffer(*hub.Offers[1], koegel);

    ASSERT_EQ(hub.Notifications.size(), 2);
    EXPECT_FALSE(hub.Notifications[0].TempDoCall);
    EXPECT_EQ(hub.Notifications[0].VehicleType, seTrailer);
    // The mask's DoDirectCall arrives as TempDoCall. The mask did not ask for e-mail, so
    // DoMailNotify stays false.
    EXPECT_TRUE(hub.Notifications[1].TempDoCall);
    EXPECT_FALSE(hub.Notifications[1].DoMailNotify);
    EXPECT_TRUE(hub.Notifications[1].DoAppNotify);
    EXPECT_EQ(hub.Notifications[1].VehicleType, seTrailer);
}

} // namespace
