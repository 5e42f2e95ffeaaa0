/*
 * Checks the caravan parser twice over: its filter by single changes to a mask or listing, and its
 * whole pass by a recorded answer with four items. The filter tables start from one base listing
 * that an open mask accepts, so a rejection can be traced to the change in its row. The recorded
 * pass compares two offers field by field, one with readable values and explicit flags, the other
 * with unreadable texts and absent flags, which pins down the conversions and the defaults.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Camper.h"
#include "QOR.Data.Parser.Convert.h"

namespace {

using namespace classtest;

struct TCamper {
    using Parser = TCamperDataParser;

    static const TFeedKeySet& Keys() { return TCamperFeedKeys(); }

    // The rows without a listing change are judged by these values, among them 50000 km, 110 kW,
    // colour 12 and fuel 2, so a new value here can turn their results round.
    static json Base()
    {
        return {{"intid", "c-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"}, {"manufacturer", "Hymer"},
                {"carlabel", "Hymer B 678"}, {"price", "59000"}, {"constructionyear", "06/2015"}, {"offeror", "2"},
                {"countrycode", "DE"}, {"lat", "52.52"}, {"lon", "13.405"}, {"build", "3"}, {"usagestate", "1"},
                {"kilometer", "50000"}, {"power", "110"}, {"color", "12"}, {"fuel", "2"}, {"gear", "2"},
                {"address", "Markise, Solaranlage"}, {"haschanged", "0"}};
    }

};

using M = TCamperSearchEntry;
using B = TBench<TCamper>;

TEST(CamperParserTest, SharedCriteria)
{
    // With false, the distance limit is expected only for a mask that wants Germany alone. A mask
    // with Austria or any country then accepts listings beyond its radius.
    RunSharedCases<TCamper>(false);
}

TEST(CamperParserTest, MileagePowerAndChoices)
{
    const auto base = [](QString TSearchEntryData::* f, const char* v) { return B::Set(f, v); };
    // Mileage includes the bound itself: 50000 passes and 50001 fails. "110 kW (150 PS)" is
    // compared by its kW number, otherwise 150 would reject the 110 of the listing. One match in a
    // list is enough, wherever it stands, as the two fuel orders show. An empty list or mileage
    // bound matches nothing; only "beliebig", also with a capital, opens a criterion. The mask
    // spells the colour "Weiss", while the finished offer says "Weiß".
    Bench<TCamper>().Run({
        {"body type", B::Set(&M::Category, "Alkoven;Integrierter"), {}, true},
        {"other body type", B::Set(&M::Category, "Wohnwagen"), {}, false},
        {"empty body types", B::Set(&M::Category, ""), {}, false},
        {"mileage to 50000: 50000", base(&TSearchEntryData::KilometerTo, "50000"), {}, true},
        {"mileage to 50000: 50001", base(&TSearchEntryData::KilometerTo, "50000"), {{"kilometer", "50001"}}, false},
        {"mileage from", base(&TSearchEntryData::KilometerFrom, "60000"), {}, false},
        {"empty mileage bound", base(&TSearchEntryData::KilometerTo, ""), {}, false},
        {"power from", B::Set(&M::PowerFrom, "110 kW (150 PS)"), {}, true},
        {"power to", B::Set(&M::PowerTo, "100 kW (136 PS)"), {}, false},
        {"power any in capitals", B::Set(&M::PowerTo, "Beliebig"), {}, true},
        {"colour", B::Set(&M::Color, "Weiss"), {}, true},
        {"other colour", B::Set(&M::Color, "Silber"), {}, false},
        {"empty colours", B::Set(&M::Color, ""), {}, false},
        {"fuel, first of two", B::Set(&M::Fuel, "Diesel;Benzin"), {}, true},
        {"fuel, second of two", B::Set(&M::Fuel, "Benzin;Diesel"), {}, true},
        {"other fuel", B::Set(&M::Fuel, "Benzin"), {}, false},
        {"empty fuels", B::Set(&M::Fuel, ""), {}, false},
    });
}

TEST(CamperParserTest, Equipment)
{
    // The mask's name and the listing's key can differ, as with HasSpeedControl and "hastempomat",
    // so each pair is written out.
    RunEquipmentCases<TCamper, TCamperSearchFields>({
        {&M::IsMwSt, "isvat"},
        {&M::HasABS, "hasabs"},
        {&M::HasHitch, "hashitch"},
        {&M::HasSpeedControl, "hastempomat"},
        {&M::HasSeatHeating, "hasseatheating"},
    });
    // Metallic paint and air conditioning are not compared for caravans.
    Bench<TCamper>().Run({
        {"metallic takes no part", B::Flag(&M::IsMetallic), {{"ismetallic", "0"}}, true},
        {"air conditioning takes no part", B::Flag(&M::HasAirCondition), {{"hasaircondition", "0"}}, true},
    });
}

TEST(CamperParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    TCamperDataParser parser;
    parser.PauseMs = 0;
    TObjectList<TCamperSearchEntry> masks;
    masks.push_back(AnyMask<TCamperSearchEntry>(10));
    // The mask asks for a make so that one item of the answer can fail on it. Its highlight
    // settings have to turn up in both offers.
    masks.back()->CarLabel = QStringLiteral("Hymer");
    masks.back()->HighlightVehicles = true;
    masks.back()->HighlightColor = 0xFF0000FF;
    const auto filters = parser.PrepareSearches(std::move(masks));

    // The flags alternate between "0" and "1", so that a key read into the wrong field shows
    // wherever the two differ. The null position takes out the coordinates of the base listing.
    const json hymer = Changed(TCamper::Base(), {
        {"id", "3"}, {"url", "https://www.example.de/wohnmobil/12"}, {"picurl", "https://img.example.de/c1.jpg"},
        {"postalcode", "50667"}, {"city", "Köln"}, {"telephone1", "0221 555"}, {"telephone3", "+49 160 1"},
        {"offeror", "1"}, {"isap", "0"}, {"isvat", "0"}, {"hasabs", "1"},
        {"hasnavigation", "0"}, {"hasaircondition", "1"}, {"hasallwheel", "0"}, {"hasepc", "1"}, {"hashitch", "1"},
        {"hasparticlefilter", "0"}, {"hasseatheating", "1"}, {"hasauxiliaryheating", "0"}, {"hastempomat", "1"},
        {"hascentrallock", "0"}, {"hastv", "1"}, {"lat", nullptr}, {"lon", nullptr}});
    // The first item fails on its manufacturer although its title still says Hymer, so the make is
    // not taken from the title. It shares the intid c-1 with the second, and the url and telephone
    // numbers below show which of them became the offer. The last item has the right make but the
    // wrong marketplace. That leaves the second and third.
    const json items = json::array({
        Changed(TCamper::Base(), {{"manufacturer", "Knaus"}}),
        hymer,
        Changed(TCamper::Base(), {{"intid", "c-3"}, {"kilometer", "abc"}, {"power", "x"}, {"gear", ""},
                                  {"fuel", "7"}, {"color", "99"}, {"platform", "5"}, {"usagestate", "3"}}),
        Changed(TCamper::Base(), {{"intid", "c-4"}, {"platform", "12"}}),
    });
    serialtest::TOfferRecorder<TCamperDataEntry> hub;
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, RecordedQuery(), false));
    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 4);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);  // marketplace 12 is not searched
    EXPECT_EQ(hub.Counters[0].VehicleType, seCamper);
    ASSERT_EQ(hub.Offers.size(), 2);

    // What is not set here is compared with the entry's defaults, including the flags the listing
    // gives as "0".
    TCamperDataEntry e;
    e.IntID = QStringLiteral("c-1");
    e.fMarketplace = 2;
    e.Date = *ParseItemDate(QStringLiteral("2024-05-01 12:30:09"));
    e.SetURL(QStringLiteral("https://www.example.de/wohnmobil/12"));
    e.PicURL = QStringLiteral("https://img.example.de/c1.jpg");
    e.Description = QStringLiteral("Markise, Solaranlage");
    e.Postalcode = QStringLiteral("50667");
    e.City = QStringLiteral("Köln");
    // telephone2 is missing and leaves no gap in the list. "+49 160 1" loses the country code but
    // not the blank after it.
    e.Telephone = {QStringLiteral("0221 555"), QStringLiteral(" 160 1")};
    e.Costs = 59000;
    e.CarLabel = QStringLiteral("Hymer B 678");
    e.Offeror = ofPrivate;
    e.Distance = 0;  // no position
    e.SEID = 10;
    e.HighlightVehicle = true;
    e.HighlightColor = 0xFF0000FF;
    e.Fuel = QStringLiteral("Diesel");
    e.Kilometer = QStringLiteral("50.000 km");
    e.ConstructionYear = QStringLiteral("06/2015");
    // 110 kW are about 149.6 PS, rounded to 150.
    e.Power = QStringLiteral("110 (150 PS)");
    e.Color = QStringLiteral("Weiß");
    e.Gear = QStringLiteral("Schaltgetriebe");
    // These are the flags with "1" in the listing.
    e.HasABS = e.HasAirCondition = e.HasEPC = e.HasHitch = e.HasSeatHeating = e.HasTempomat = e.HasTV = true;
    ExpectOffer(*hub.Offers[0], e);
    EXPECT_EQ(hub.Notifications[0].VehicleType, seCamper);

    // Texts the conversions cannot read stay as they are or become "-".
    TCamperDataEntry c;
    c.IntID = QStringLiteral("c-3");
    c.fMarketplace = 5;
    // Both items inherit their date from the base listing, so the six seconds taken off apply here
    // as well.
    c.Date = e.Date;
    c.Description = e.Description;
    c.Costs = 59000;
    c.CarLabel = e.CarLabel;
    c.Offeror = ofDealer;
    // The listing has no isvat key, and an absent flag counts as set.
    c.IsMwSt = true;
    c.Lat = 52.52;
    c.Lon = 13.405;
    // This item keeps the coordinates of the base listing, so unlike the first offer it has a
    // distance.
    c.Distance = 505;
    c.SEID = 10;
    c.HighlightVehicle = true;
    c.HighlightColor = 0xFF0000FF;
    // Fuel 7 is a known code. The unknown colour 99 is not carried over: Color is left at its
    // default here.
    c.Fuel = QStringLiteral("Hybrid");
    // The unit is added even to a text that is no number.
    c.Kilometer = QStringLiteral("abc km");
    c.ConstructionYear = QStringLiteral("06/2015");
    // The unreadable power stays in front, and its PS value becomes 0.
    c.Power = QStringLiteral("x (0 PS)");
    // The gear text was empty, not unknown.
    c.Gear = QStringLiteral("-");
    // All but IsCrashCar are true because their keys are absent; IsCrashCar comes from usage state
    // 3.
    c.IsAP = c.IsCrashCar = c.HasABS = c.HasNavigation = c.HasAirCondition = c.HasAllWheel = c.HasEPC = true;
    c.HasHitch = c.HasParticleFilter = c.HasSeatHeating = c.HasAuxiliaryHeating = c.HasTempomat = true;
    c.HasCentralLock = c.HasTV = true;
    ExpectOffer(*hub.Offers[1], c);
}

} // namespace
