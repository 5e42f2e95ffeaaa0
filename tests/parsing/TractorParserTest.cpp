/*
 * Checks the tractor parser in two ways: single criteria against a base listing that is changed
 * key by key, and a whole answer run through ParseData. TTractor hands the shared templates the
 * parser type, its key set and the base listing. In the tables an empty listing entry means the
 * base listing as it stands, so its values decide those rows. The last test registers a recording
 * hub, parses, and compares the offers that arrive with entries built by hand.
 */
#include "ClassFilterTestSupport.h"

#include "QOR.Data.Parser.Convert.h"
#include "QOR.Data.Parser.Tractor.h"

namespace {

using namespace classtest;

struct TTractor {
    using Parser = TTractorDataParser;

    static const TFeedKeySet& Keys() { return TTractorFeedKeys(); }

    static json Base()
    {
        // The tables lean on these values: mileage 450000, power 353, weight 18000, gear 1 for
        // automatic and build 4 for Standard-SZM. Changing one can turn the result of rows that
        // leave the listing empty. The equipment keys are left out, which counts as having the
        // equipment.
        return {{"intid", "t-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"}, {"manufacturer", "MAN"},
                {"carlabel", "MAN TGX 18.480"}, {"price", "45000"}, {"constructionyear", "06/2015"},
                {"offeror", "2"}, {"countrycode", "DE"}, {"lat", "52.52"}, {"lon", "13.405"}, {"build", "4"},
                {"usagestate", "1"}, {"kilometer", "450000"}, {"power", "353"}, {"gear", "1"}, {"axes", "2"},
                {"overallweight", "18000"}, {"emissionclass", "6"}, {"fuel", "2"}, {"color", "12"},
                {"address", "Standklima, Retarder"}, {"haschanged", "0"}};
    }

};

using M = TTractorSearchEntry;
using B = TBench<TTractor>;

TEST(TractorParserTest, SharedCriteria)
{
    RunSharedCases<TTractor>(false);
}

// Bounds include their own value: 100000 passes a limit of 100000 and 100001 does not. Power is
// compared by the leading figure, 75 from "75 kW (102 PS)", and a weight in tonnes is compared in
// kilograms, so "18 t" as a lower bound accepts 18000 and rejects 17999.
TEST(TractorParserTest, MileagePowerGearboxAxlesWeightAndEmission)
{
    const auto mileage = [](QString TSearchEntryData::* f, const char* v) { return B::Set(f, v); };
    // An empty choice differs from "beliebig": empty body types reject the base listing, and an
    // empty gearbox accepts gear 1. The emission class is a minimum, so "Euro 5" takes 5 and 6 but
    // not 4. The fuel row pairs a petrol mask with a diesel listing and still passes, because fuel
    // is no criterion for tractors.
    Bench<TTractor>().Run({
        {"body type", B::Set(&M::Category, "Schwerlast;Standard-SZM"), {}, true},
        {"other body type", B::Set(&M::Category, "Gefahrgut"), {}, false},
        {"empty body types", B::Set(&M::Category, ""), {}, false},
        {"mileage to 100000: 100000", mileage(&TSearchEntryData::KilometerTo, "100000"), {{"kilometer", "100000"}},
         true},
        {"mileage to 100000: 100001", mileage(&TSearchEntryData::KilometerTo, "100000"), {{"kilometer", "100001"}},
         false},
        {"mileage from", mileage(&TSearchEntryData::KilometerFrom, "500000"), {}, false},
        {"mileage any in capitals", mileage(&TSearchEntryData::KilometerTo, "Beliebig"), {}, true},
        {"power from 75 kW: 74", B::Set(&M::PowerFrom, "75 kW (102 PS)"), {{"power", "74"}}, false},
        {"power from 75 kW: 75", B::Set(&M::PowerFrom, "75 kW (102 PS)"), {{"power", "75"}}, true},
        {"power without a figure", B::Set(&M::PowerFrom, "stark"), {{"power", "0"}}, true},
        {"power to", B::Set(&M::PowerTo, "300 kW (408 PS)"), {}, false},
        {"manual", B::Set(&M::Gear, "Schaltgetriebe"), {{"gear", "2"}}, true},
        {"manual, listing automatic", B::Set(&M::Gear, "Schaltgetriebe"), {{"gear", "1"}}, false},
        {"manual, no gearbox", B::Set(&M::Gear, "Schaltgetriebe"), {{"gear", nullptr}}, false},
        {"automatic", B::Set(&M::Gear, "Automatik"), {{"gear", "1"}}, true},
        {"automatic, listing manual", B::Set(&M::Gear, "Automatik"), {{"gear", "2"}}, false},
        {"automatic, no gearbox", B::Set(&M::Gear, "Automatik"), {{"gear", nullptr}}, false},
        {"empty gearbox asks for 1", B::Set(&M::Gear, ""), {{"gear", "1"}}, true},
        {"gearbox any in capitals", B::Set(&M::Gear, "Beliebig"), {{"gear", "2"}}, true},
        {"weight from 18 t: 17999", B::Set(&M::TotalWeightFrom, "18 t"), {{"overallweight", "17999"}}, false},
        {"weight from 18 t: 18000", B::Set(&M::TotalWeightFrom, "18 t"), {{"overallweight", "18000"}}, true},
        {"weight to 12 t", B::Set(&M::TotalWeightTo, "12 t"), {}, false},
        {"emission 5: 4", B::Set(&M::EmissionClass, "Euro 5"), {{"emissionclass", "4"}}, false},
        {"emission 5: 5", B::Set(&M::EmissionClass, "Euro 5"), {{"emissionclass", "5"}}, true},
        {"emission 5: 6", B::Set(&M::EmissionClass, "Euro 5"), {{"emissionclass", "6"}}, true},
        {"emission without digits", B::Set(&M::EmissionClass, "Euro"), {{"emissionclass", nullptr}}, true},
        {"empty emission class", B::Set(&M::EmissionClass, ""), {{"emissionclass", "0"}}, true},
        {"fuel takes no part", B::Set(&M::Fuel, "Benzin"), {{"fuel", "2"}}, true},
    });
}

// The choice 2 takes the exact text "2": 1, 3, a missing value and even "02" fail. The choice 5 is
// looser and accepts a listing with 4 axles.
TEST(TractorParserTest, AxleChoices)
{
    const auto axes = [](const char* v) { return B::Set(&M::Axes, v); };
    Bench<TTractor>().Run({
        {"2: 2", axes("2"), {{"axes", "2"}}, true},
        {"2: 1", axes("2"), {{"axes", "1"}}, false},
        {"2: 3", axes("2"), {{"axes", "3"}}, false},
        {"2: missing", axes("2"), {{"axes", nullptr}}, false},
        {"2: 02", axes("2"), {{"axes", "02"}}, false},
        {"1: 1", axes("1"), {{"axes", "1"}}, true},
        {"3: 3", axes("3"), {{"axes", "3"}}, true},
        {"any", axes("beliebig"), {{"axes", nullptr}}, true},
        {"any in capitals", axes("Beliebig"), {{"axes", "7"}}, true},
        {"4: 3", axes("4"), {{"axes", "3"}}, false},
        {"4: 4", axes("4"), {{"axes", "4"}}, true},
        {"5: 4", axes("5"), {{"axes", "4"}}, true},
        // No choice (a migrated row's NULL) tests nothing.
        {"empty: 3", axes(""), {{"axes", "3"}}, true},
        {"empty: 1", axes(""), {{"axes", "1"}}, true},
    });
}

TEST(TractorParserTest, Equipment)
{
    // The second template argument names the struct whose flags the member pointers address. Each
    // pair ties a mask flag to the feed key that answers it.
    RunEquipmentCases<TTractor, TTractorSearchFields>({
        {&M::IsMwSt, "isvat"},
        {&M::HasABS, "hasabs"},
        {&M::HasAirCondition, "hasaircondition"},
        {&M::HasAllWheel, "hasallwheel"},
        {&M::HasHydraulic, "hashydraulics"},
        {&M::HasCompressor, "hascompressor"},
    });
}

TEST(TractorParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    TTractorDataParser parser;
    parser.PauseMs = 0;
    TObjectList<TTractorSearchEntry> masks;
    // The two masks ask for different makes, and their ids 10 and 20 come back as SEID on the
    // offers, which tells which mask claimed a listing.
    masks.push_back(AnyMask<TTractorSearchEntry>(10));
    masks.back()->CarLabel = QStringLiteral("MAN");
    masks.push_back(AnyMask<TTractorSearchEntry>(20));
    masks.back()->CarLabel = QStringLiteral("Volvo");
    masks.back()->DoEmailNotify = true;
    // The list is moved into the parser, so the masks must be fully set up before this line.
    const auto filters = parser.PrepareSearches(std::move(masks));

    const json man = Changed(TTractor::Base(), {
        {"id", "9"}, {"url", "https://www.example.de/szm/77"}, {"picurl", "https://img.example.de/t1.jpg"},
        {"postalcode", "80331"}, {"city", "München"}, {"telephone2", "+49 89 123"}, {"fax", "089 124"},
        {"isvat", "0"}, {"hasabs", "1"}, {"hasesp", "1"}, {"hasnavigation", "1"}, {"hasaircondition", "0"},
        {"hasallwheel", "0"}, {"hasauxiliaryheating", "1"}, {"hasebs", "0"}, {"hashydraulics", "1"},
        {"hasintarder", "0"}, {"hascompressor", "1"}, {"hasretarder", "1"}, {"drivingcab", "1"}});
    // The DAF listing keeps the title "MAN TGX 18.480" and is still not claimed, so the make is
    // tested against the manufacturer key and not against the title. The Volvo listing carries
    // empty texts and codes without a name, which brings out the fallbacks checked below.
    const json items = json::array({
        man,
        Changed(TTractor::Base(), {{"manufacturer", "DAF"}}),
        Changed(TTractor::Base(), {{"intid", "v-2"}, {"manufacturer", "Volvo"}, {"carlabel", "Volvo FH 500"},
                                   {"platform", "5"}, {"kilometer", ""}, {"power", ""}, {"gear", "7"},
                                   {"drivingcab", "2"}, {"fuel", "99"}, {"color", ""}, {"build", "5"},
                                   {"emissionclass", "Euro 6"}, {"axes", "3"}, {"usagestate", "3"}}),
    });
    // It registers itself as the parser hub on construction, so it has to exist before ParseData
    // hands anything over.
    serialtest::TOfferRecorder<TTractorDataEntry> hub;
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, RecordedQuery(), false));
    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 3);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);
    EXPECT_EQ(hub.Counters[0].VehicleType, seTractor);
    ASSERT_EQ(hub.Offers.size(), 2);

    TTractorDataEntry e;
    e.IntID = QStringLiteral("t-1");
    e.fMarketplace = 2;
    // The listing says 12:30:15; the expected date is built from a time six seconds earlier.
    e.Date = *ParseItemDate(QStringLiteral("2024-05-01 12:30:09"));
    e.SetURL(QStringLiteral("https://www.example.de/szm/77"));
    e.PicURL = QStringLiteral("https://img.example.de/t1.jpg");
    e.Description = QStringLiteral("Standklima, Retarder");
    e.Postalcode = QStringLiteral("80331");
    e.City = QStringLiteral("München");
    // "+49 89 123" loses the country code but keeps the blank after it, while the fax number stays
    // as it was.
    e.Telephone = {QStringLiteral(" 89 123")};
    e.Fax = QStringLiteral("089 124");
    e.Costs = 45000;
    e.CarLabel = QStringLiteral("MAN TGX 18.480");
    e.Offeror = ofDealer;
    e.Lat = 52.52;
    e.Lon = 13.405;
    // Distance from the query's user position to 52.52, 13.405. The Volvo listing has the same
    // position and so the same figure.
    e.Distance = 505;
    e.SEID = 10;
    e.Fuel = QStringLiteral("Diesel");
    e.Build = QStringLiteral("Standard-SZM");
    e.Kilometer = QStringLiteral("450.000 km");
    e.ConstructionYear = QStringLiteral("06/2015");
    // 353 kW times about 1.36 gives 480 PS.
    e.Power = QStringLiteral("353 (480 PS)");
    e.Color = QStringLiteral("Weiß");
    e.Gear = QStringLiteral("Automatik");
    e.EmissionClass = QStringLiteral("6");
    e.DrivingCab = QStringLiteral("Fernverkehr");
    e.Axes = QStringLiteral("2");
    e.HasABS = e.HasNavigation = e.HasAuxiliaryHeating = e.HasHydraulics = e.HasCompressor = true;
    e.HasRetader = true;
    e.HasFullCasing = true;  // absent
    ExpectOffer(*hub.Offers[0], e);  // "hasesp" is not read

    // Fields not set here are expected at their defaults: fuel code 99 and the empty colour yield
    // no text.
    TTractorDataEntry v;
    v.IntID = QStringLiteral("v-2");
    v.fMarketplace = 5;
    v.Date = e.Date;
    v.Description = e.Description;
    v.Costs = 45000;
    v.CarLabel = QStringLiteral("Volvo FH 500");
    v.Offeror = ofDealer;
    v.IsMwSt = true;
    v.Lat = 52.52;
    v.Lon = 13.405;
    v.Distance = 505;
    v.SEID = 20;
    v.Build = QStringLiteral("Volumen-SZM");
    // An empty mileage is still formatted, which leaves the bare unit. The empty power likewise
    // becomes 0 PS, and gear code 7 becomes a dash.
    v.Kilometer = QStringLiteral(" km");
    v.ConstructionYear = QStringLiteral("06/2015");
    v.Power = QStringLiteral(" (0 PS)");
    v.Gear = QStringLiteral("-");
    v.EmissionClass = QStringLiteral("Euro 6");
    v.DrivingCab = QStringLiteral("Nahverkehr");
    v.Axes = QStringLiteral("3");
    v.IsCrashCar = true;
    // The Volvo listing names none of the equipment keys, and each absent key counts as present
    // equipment. IsMwSt above is true for the same reason.
    v.HasABS = v.HasNavigation = v.HasAirCondition = v.HasAllWheel = v.HasAuxiliaryHeating = v.HasEBS = true;
    v.HasHydraulics = v.HasIntarder = v.HasCompressor = v.HasRetader = v.HasFullCasing = true;
    ExpectOffer(*hub.Offers[1], v);
    EXPECT_TRUE(hub.Notifications[1].DoMailNotify);
    EXPECT_EQ(hub.Notifications[1].VehicleType, seTractor);
}

} // namespace
