/*
 * Checks which motorcycle listings a search mask claims and what offer a claimed listing becomes.
 * The filter tests start from one base listing and an open mask, change one or both per case and
 * compare the verdict; the criteria shared with other classes come from the support header. The
 * last test takes the whole way instead: masks are prepared, an answer is parsed, and the
 * recorder's counters, offers and notifications are compared with values written out by hand.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Bike.h"
#include "QOR.Data.Parser.Convert.h"

namespace {

using namespace classtest;

struct TBike {
    using Parser = TBikeDataParser;

    static const TFeedKeySet& Keys() { return TBikeFeedKeys(); }

    // The filter cases rely on these values, such as 12000 km, 35 kW and 471 ccm, so changing one
    // shifts the bounds they test. The open mask has to go on accepting the listing.
    static json Base()
    {
        return {{"intid", "b-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"}, {"manufacturer", "Honda"},
                {"carlabel", "Honda CB 500 F"}, {"price", "4500"}, {"constructionyear", "06/2015"},
                {"offeror", "2"}, {"countrycode", "DE"}, {"lat", "52.52"}, {"lon", "13.405"}, {"build", "17"},
                {"usagestate", "1"}, {"kilometer", "12000"}, {"power", "35"}, {"ccm", "471"}, {"color", "8"},
                {"fuel", "1"}, {"gear", "2"}, {"address", "Scheckheft, Koffer"}, {"haschanged", "0"}};
    }

};

using M = TBikeSearchEntry;
using B = TBench<TBike>;

TEST(BikeParserTest, SharedCriteria)
{
    // With true, the distance limit is also expected for masks that name other countries or any
    // country: 30 km away fails a radius of 20 km there too.
    RunSharedCases<TBike>(true);
}

TEST(BikeParserTest, MileagePowerCapacityAndChoices)
{
    // The mileage bounds belong to the base TSearchEntryData, hence the pointer to a member of the
    // base and not of M.
    const auto base = [](QString TSearchEntryData::* f, const char* v) { return B::Set(f, v); };
    // Sets both bounds in one change. The inner lambda copies the two pointers because it runs
    // after this one has returned; they stay valid as they point to string literals.
    const auto capacity = [](const char* AFrom, const char* ATo) -> B::TChange {
        return [=](M& m) {
            m.CapacityFrom = QString::fromUtf8(AFrom);
            m.CapacityTo = QString::fromUtf8(ATo);
        };
    };
    // A row holds a name, the change to the mask, the change to the listing and whether the mask
    // claims it. Bounds include their own value: 12000 km passes "to 12000" and fails "to 11999".
    // Power bounds are read by their kW part, since the 48 of "35 kW (48 PS)" would reject a 35 kW
    // listing. The bound "600 ccm" is no number and acts as 0, so 125 fails and 0 passes. An empty
    // list or capacity bound rejects, whereas "beliebig" in any spelling of capitals leaves the
    // criterion open.
    Bench<TBike>().Run({
        {"body type", B::Set(&M::Category, "Streetfighter;Trike"), {}, true},
        {"other body type", B::Set(&M::Category, "Quad"), {}, false},
        {"empty body types", B::Set(&M::Category, ""), {}, false},
        {"mileage to", base(&TSearchEntryData::KilometerTo, "12000"), {}, true},
        {"mileage to, above", base(&TSearchEntryData::KilometerTo, "11999"), {}, false},
        {"mileage from", base(&TSearchEntryData::KilometerFrom, "20000"), {}, false},
        {"power from", B::Set(&M::PowerFrom, "35 kW (48 PS)"), {}, true},
        {"power from, below", B::Set(&M::PowerFrom, "36 kW (49 PS)"), {}, false},
        {"power to", B::Set(&M::PowerTo, "25 kW (34 PS)"), {}, false},
        {"capacity 125 to 600: 125", capacity("125", "600"), {{"ccm", "125"}}, true},
        {"capacity 125 to 600: 600", capacity("125", "600"), {{"ccm", "600"}}, true},
        {"capacity 125 to 600: 124", capacity("125", "600"), {{"ccm", "124"}}, false},
        {"capacity 125 to 600: 601", capacity("125", "600"), {{"ccm", "601"}}, false},
        {"capacity 125 to 600: none", capacity("125", "600"), {{"ccm", nullptr}}, false},
        {"capacity to, not a number", capacity("beliebig", "600 ccm"), {{"ccm", "125"}}, false},
        {"capacity to, not a number: 0", capacity("beliebig", "600 ccm"), {{"ccm", "0"}}, true},
        {"capacity any in capitals", capacity("Beliebig", "BELIEBIG"), {{"ccm", "1800"}}, true},
        {"empty capacity bound", capacity("beliebig", ""), {}, false},
        {"colour", B::Set(&M::Color, "Schwarz;Rot"), {}, true},
        {"other colour", B::Set(&M::Color, "Blau"), {}, false},
        {"empty colours", B::Set(&M::Color, ""), {}, false},
        {"fuel", B::Set(&M::Fuel, "Benzin"), {}, true},
        {"other fuel", B::Set(&M::Fuel, "Elektro"), {}, false},
        // The gearbox and metallic paint are not compared for motorcycles.
        {"gearbox takes no part", B::Set(&M::Gear, "Automatik"), {{"gear", "2"}}, true},
        {"metallic takes no part", B::Flag(&M::IsMetallic), {{"ismetallic", "0"}}, true},
    });
}

TEST(BikeParserTest, Equipment)
{
    // The field struct has to be named, because the compiler cannot deduce it from a braced list.
    // Each pair joins a mask flag to the listing key it asks for.
    RunEquipmentCases<TBike, TBikeSearchFields>({
        {&M::IsMwSt, "isvat"},
        {&M::HasABS, "hasabs"},
        {&M::HasCatalyser, "hascatalyzer"},
        {&M::HasKickStarter, "haskickstarter"},
        {&M::HasElectroStarter, "haselectricstarter"},
    });
}

TEST(BikeParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    TBikeDataParser parser;
    parser.PauseMs = 0;
    TObjectList<TBikeSearchEntry> masks;
    // Mask 10 accepts everything and mask 20 only the make Honda, so the Honda is accepted twice
    // and the Yamahas once. The order matters, as the later accepting mask gets the offer. back()
    // now means mask 20.
    masks.push_back(AnyMask<TBikeSearchEntry>(10));
    masks.push_back(AnyMask<TBikeSearchEntry>(20));
    masks.back()->CarLabel = QStringLiteral("Honda");
    masks.back()->DoDirectCall = true;
    const auto filters = parser.PrepareSearches(std::move(masks));

    // Platform 1 is among the marketplaces of RecordedQuery(). The flags mix "0" and "1", and
    // haselectricstarter is left out to cover the absent case.
    const json honda = Changed(TBike::Base(), {
        {"id", "12"}, {"platform", "1"}, {"url", "https://www.example.de/motorrad/5"},
        {"picurl", "https://img.example.de/b1.jpg"}, {"postalcode", "01067"}, {"city", "Dresden"},
        {"telephone1", "+49 351 1"}, {"telephone2", "+49 351 2"}, {"fax", "0351 3"}, {"price", "4500,99"},
        {"ccm", "471 ccm"}, {"isvat", "0"}, {"hasabs", "1"}, {"hascatalyzer", "0"}, {"haskickstarter", "0"},
        {"usagestate", "3"}});
    // The second item's date has no time of day, which is enough to lose it; the third keeps the
    // full date of the base listing.
    const json items = json::array({
        honda,
        Changed(TBike::Base(), {{"intid", "y-2"}, {"manufacturer", "Yamaha"}, {"carlabel", "Yamaha MT-07"},
                                {"date", "2024-05-01"}}),
        Changed(TBike::Base(), {{"intid", "y-3"}, {"manufacturer", "Yamaha"}, {"carlabel", "Yamaha MT-09"}}),
    });
    serialtest::TOfferRecorder<TBikeDataEntry> hub;
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, RecordedQuery(), false));
    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 3);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);  // the undated item is dropped
    EXPECT_EQ(hub.Counters[0].VehicleType, seBike);
    ASSERT_EQ(hub.Offers.size(), 2);

    // Fields not set here are compared with the entry's defaults. ID is one of them, although the
    // listing has an id of 12.
    TBikeDataEntry e;
    e.IntID = QStringLiteral("b-1");
    e.fMarketplace = 1;
    // Six seconds before the listing's 12:30:15, as the parser is expected to store it.
    e.Date = *ParseItemDate(QStringLiteral("2024-05-01 12:30:09"));
    e.SetURL(QStringLiteral("https://www.example.de/motorrad/5"));
    e.PicURL = QStringLiteral("https://img.example.de/b1.jpg");
    e.Description = QStringLiteral("Scheckheft, Koffer");
    e.Postalcode = QStringLiteral("01067");
    e.City = QStringLiteral("Dresden");
    e.Telephone = {QStringLiteral(" 351 1"), QStringLiteral(" 351 2")};
    e.Fax = QStringLiteral("0351 3");
    e.Costs = 4500.99;
    e.CarLabel = QStringLiteral("Honda CB 500 F");
    e.Offeror = ofDealer;
    e.Lat = 52.52;
    e.Lon = 13.405;
    // Kilometres from the user's position in RecordedQuery() to the listing's 52.52 / 13.405.
    e.Distance = 505;
    e.SEID = 20;  // the later of the two accepting masks
    e.Fuel = QStringLiteral("Benzin");
    e.Kilometer = QStringLiteral("12.000 km");
    e.ConstructionYear = QStringLiteral("06/2015");
    e.CA = QStringLiteral("471 ccm");
    // 35 kW are about 47.6 PS, rounded to 48.
    e.Power = QStringLiteral("35 (48 PS)");
    e.Color = QStringLiteral("Rot");
    e.Gear = QStringLiteral("Schaltgetriebe");
    e.IsCrashCar = true;
    e.HasABS = true;
    e.HasElectricStarter = true;  // absent
    ExpectOffer(*hub.Offers[0], e);
    // The call request comes from DoDirectCall of mask 20, the mask that got the offer.
    EXPECT_TRUE(hub.Notifications[0].TempDoCall);
    EXPECT_EQ(hub.Notifications[0].VehicleType, seBike);

    // The Yamaha fails the make of mask 20 and falls to mask 10, which asks for no call. The
    // offers keep the order of the items.
    EXPECT_EQ(hub.Offers[1]->IntID, QStringLiteral("y-3"));
    EXPECT_EQ(hub.Offers[1]->SEID, 10);
    EXPECT_FALSE(hub.Notifications[1].TempDoCall);
}

} // namespace
