/*
 * Tests the van and truck parsers, which share most criteria, against one base listing.
 * OpenTruckMask yields a mask that lets everything through, and each row narrows one aspect of it
 * or changes a few listing keys, so a failure points at a single rule. Typed tests run the shared
 * rows for both parsers; body types and axles, where the two differ, have tests of their own. The
 * last two tests send whole answers through ParseData with a recording hub registered and check
 * what arrives.
 */
#include "SerialTestSupport.h"

#include "QOR.Data.Parser.TruckBig.h"
#include "QOR.Data.Parser.TruckSmall.h"
#include "QOR.Platform.Format.h"

namespace {

using namespace serialtest;

// A listing that every open van or truck mask accepts.
json BaseTruck()
{
    // The position lies 0.2 degrees north of 50, 8, about 22 km, which the distance check below
    // uses. Mileage 100000 and price 18000 sit exactly on bounds tried in the tables. Build 13 is
    // Kastenwagen, fuel 2 Diesel and gear 2 manual. The equipment keys are left out, because an
    // absent key already counts as present equipment.
    return {{"intid", "v-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"}, {"manufacturer", "Mercedes-Benz"},
            {"carlabel", "Mercedes-Benz Sprinter 316 CDI Kasten"}, {"price", "18000"}, {"offeror", "2"},
            {"countrycode", "DE"}, {"lat", "50.2"}, {"lon", "8"}, {"build", "13"},
            {"constructionyear", "06/2015"}, {"usagestate", "1"}, {"kilometer", "100000"}, {"power", "120"},
            {"fuel", "2"}, {"gear", "2"}, {"overallweight", "3500"}, {"emissionclass", "6"}, {"axes", "2"},
            {"address", "Regalsystem, Standheizung"}, {"haschanged", "0"}};
}

// Each text criterion has to be opened explicitly. An empty string is not "any": an empty fuel,
// body type or upper mileage bound rejects the base listing, and an empty gearbox asks for gear 1.
template <class TMask>
std::unique_ptr<TMask> OpenTruckMask(int AID)
{
    auto m = std::make_unique<TMask>();
    // Filters numbers the masks from 1 in list order, and the id of the claiming mask returns as
    // SEID on the offer.
    m->ID = AID;
    m->CarLabel = m->Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    m->CostsFrom = m->CostsTo = m->ConstructionYearFrom = m->ConstructionYearTo = any;
    m->KilometerFrom = m->KilometerTo = any;
    m->Category = m->Fuel = m->TotalWeightFrom = m->TotalWeightTo = m->PowerFrom = m->PowerTo = any;
    m->EmissionClass = m->Gear = m->Axes = any;
    m->IsActive = true;
    return m;
}

// The bench stores a reference to AKeys and not a copy, so the key set has to outlive the bench.
template <class TParser>
TFilterBench<TParser> Bench(const TFeedKeySet& AKeys)
{
    return TFilterBench<TParser>(OpenTruckMask<typename TParser::TMask>, BaseTruck(), AKeys);
}

TFilterBench<TTruckSmallDataParser> VanBench()
{
    return Bench<TTruckSmallDataParser>(TTruckSmallFeedKeys());
}

TFilterBench<TTruckBigDataParser> TruckBench()
{
    return Bench<TTruckBigDataParser>(TTruckBigFeedKeys());
}

// Vans and trucks share these criteria.
template <class TParser>
class TruckCriteriaTest : public ::testing::Test {
protected:
    // Declared without a general definition: a parser added to TTruckParsers needs its own
    // specialisation, or the tests do not link.
    static TFilterBench<TParser> Make();
};

// A specialisation has to stand before the first use of Make for its type, so both come ahead of
// the typed tests.
template <>
TFilterBench<TTruckSmallDataParser> TruckCriteriaTest<TTruckSmallDataParser>::Make()
{
    return VanBench();
}

template <>
TFilterBench<TTruckBigDataParser> TruckCriteriaTest<TTruckBigDataParser>::Make()
{
    return TruckBench();
}

using TTruckParsers = ::testing::Types<TTruckSmallDataParser, TTruckBigDataParser>;
// Each TYPED_TEST below is instantiated once per parser in the list, with TypeParam naming the
// parser.
TYPED_TEST_SUITE(TruckCriteriaTest, TTruckParsers);

// Bounds are inclusive, as the base mileage of 100000 passes "to 100000" but not "from 100001". A
// missing mileage passes an upper bound. A construction year without a month starts in January
// when used as a lower bound: "2015" accepts 01/2015 and rejects 12/2014. An empty lower bound for
// the year stays open, unlike an empty upper bound for the mileage.
TYPED_TEST(TruckCriteriaTest, BoundsAndChoices)
{
    using B = TFilterBench<TypeParam>;
    using F = TTruckSearchFields;
    using E = TSearchEntryData;
    // Returns a mask change that holds its own copy of c, so it can outlive this call.
    const auto crash = [](TCrashCars c) { return [=](typename B::TMask& m) { m.CrashCars = c; }; };
    // this-> is required because Make belongs to a base class that depends on the template
    // parameter. Rows with an empty listing use the base listing, so "emission 5: 6" gets its 6
    // from there and "automatic" fails on gear 2. Tonnes become kilograms: "3.5 t" accepts 3500
    // and rejects 3499.
    this->Make().Run({
        {"open mask", [](auto&) {}, {}, true},
        {"mileage to 100000", B::Set(&E::KilometerTo, "100000"), {}, true},
        {"mileage to 100000: 100001", B::Set(&E::KilometerTo, "100000"), {{"kilometer", "100001"}}, false},
        {"mileage to: absent", B::Set(&E::KilometerTo, "100000"), {{"kilometer", nullptr}}, true},
        {"mileage from", B::Set(&E::KilometerFrom, "100001"), {}, false},
        {"mileage, any in capitals", B::Set(&E::KilometerTo, "Beliebig"), {{"kilometer", "900000"}}, true},
        {"empty upper bound", B::Set(&E::KilometerTo, ""), {}, false},
        {"power from 75: 74", B::Set(&F::PowerFrom, "75 kW (102 PS)"), {{"power", "74"}}, false},
        {"power from 75: 75", B::Set(&F::PowerFrom, "75 kW (102 PS)"), {{"power", "75"}}, true},
        {"power to", B::Set(&F::PowerTo, "110 kW (150 PS)"), {}, false},
        {"fuel, either name", B::Set(&F::Fuel, "Benzin;Diesel"), {}, true},
        {"other fuel", B::Set(&F::Fuel, "Benzin"), {}, false},
        {"empty fuel", B::Set(&F::Fuel, ""), {}, false},
        {"manual", B::Set(&F::Gear, "Schaltgetriebe"), {}, true},
        {"manual: automatic", B::Set(&F::Gear, "Schaltgetriebe"), {{"gear", "1"}}, false},
        {"automatic", B::Set(&F::Gear, "Automatik"), {}, false},
        {"automatic: 1", B::Set(&F::Gear, "Automatik"), {{"gear", "1"}}, true},
        {"empty gear needs 1", B::Set(&F::Gear, ""), {{"gear", "1"}}, true},
        {"gear any, capital", B::Set(&F::Gear, "Beliebig"), {{"gear", "7"}}, true},
        {"weight from 3.5 t: 3499", B::Set(&F::TotalWeightFrom, "3.5 t"), {{"overallweight", "3499"}}, false},
        {"weight from 3.5 t: 3500", B::Set(&F::TotalWeightFrom, "3.5 t"), {}, true},
        {"weight to 2.8 t", B::Set(&F::TotalWeightTo, "2.8 t"), {}, false},
        {"weight from 7.5 t: 7499", B::Set(&F::TotalWeightFrom, "7.5 t"), {{"overallweight", "7499"}}, false},
        {"weight from 7.5 t: 7500", B::Set(&F::TotalWeightFrom, "7.5 t"), {{"overallweight", "7500"}}, true},
        {"emission 5: 4", B::Set(&F::EmissionClass, "Euro 5"), {{"emissionclass", "4"}}, false},
        {"emission 5: 5", B::Set(&F::EmissionClass, "Euro 5"), {{"emissionclass", "5"}}, true},
        {"emission 5: 6", B::Set(&F::EmissionClass, "Euro 5"), {}, true},
        {"emission without digits", B::Set(&F::EmissionClass, "keine"), {{"emissionclass", "0"}}, true},
        {"price from", B::Set(&E::CostsFrom, "18001"), {}, false},
        {"price to", B::Set(&E::CostsTo, "18000"), {}, true},
        {"from 2015: 01/2015", B::Set(&E::ConstructionYearFrom, "2015"), {{"constructionyear", "01/2015"}}, true},
        {"from 2015: 12/2014", B::Set(&E::ConstructionYearFrom, "2015"), {{"constructionyear", "12/2014"}}, false},
        {"to 06/2015: 07/2015", B::Set(&E::ConstructionYearTo, "06/2015"), {{"constructionyear", "07/2015"}},
         false},
        {"empty bound: year 0 on", B::Set(&E::ConstructionYearFrom, ""), {}, true},
        {"no accident cars", crash(ccDontShow), {{"usagestate", "3"}}, false},
        {"only accident cars", crash(ccOnlyShow), {}, false},
        {"seller private", [](auto& m) { m.Offeror = ofPrivate; }, {{"offeror", "1"}}, true},
        {"seller dealer", [](auto& m) { m.Offeror = ofDealer; }, {{"offeror", "1"}}, false},
    });
}

TYPED_TEST(TruckCriteriaTest, EquipmentTextAndPlace)
{
    using B = TFilterBench<TypeParam>;
    using F = TTruckSearchFields;
    using E = TSearchEntryData;
    // The base listing contains none of these keys; the "absent" check in the loop depends on
    // that.
    const std::vector<std::pair<bool F::*, const char*>> flags = {
        {&F::IsMwSt, "isvat"},        {&F::HasABS, "hasabs"},     {&F::HasAirCondition, "hasaircondition"},
        {&F::HasAllWheel, "hasallwheel"}, {&F::HasHitch, "hashitch"}, {&F::HasCrane, "hascrane"},
        {&F::HasLiftgate, "hasliftgate"}};
    const auto bench = this->Make();
    // A flag in the mask rejects a listing only when the key says "0". Both "1" and a missing key
    // pass, so a seller who gives no details is not filtered out.
    for (const auto& [flag, key] : flags) {
        TMaskClaim claim;
        const auto filters = bench.Filters({B::Flag(flag)});
        EXPECT_TRUE(bench.Claims(filters, {}, claim)) << key << " absent";
        EXPECT_TRUE(bench.Claims(filters, {{key, "1"}}, claim)) << key;
        EXPECT_FALSE(bench.Claims(filters, {{key, "0"}}, claim)) << key << " no";
    }
    // Plain text is looked for in the title alone. The JSON lists can reach the address as field
    // 1, and there an empty address ends an any-mode list as a failure, although its second
    // condition would match "Sprinter" in the title.
    const auto text = [](const char* t) { return B::Set(&E::TextSearch, t); };
    // The radius rows show a margin that depends on the radius: 20 km accepts 19.2 and rejects
    // 20.2, 50 km accepts 54.2 and rejects 55.2, and 200 km still accepts 209.2. The extra 0.2 km
    // keeps the distances clear of a whole kilometre, so latitudes cut to six decimals cannot tip
    // the result. With a radius set, a listing without a usable position is rejected.
    bench.Run({
        {"plain text in the title", text("Kasten"), {}, true},
        {"plain text never in the address", text("Regalsystem"), {}, false},
        {"any-mode, address first, no address",
         text(R"({"type":1,"count":2,"cases":[{"field":1,"type":0,"value":"x"},{"field":0,"type":0,"value":"sprinter"}]})"),
         {{"address", ""}}, false},
        {"any-mode, second holds",
         text(R"({"type":1,"count":2,"cases":[{"field":1,"type":0,"value":"x"},{"field":0,"type":0,"value":"sprinter"}]})"),
         {}, true},
        {"all-mode, lacks KIPPER", text(R"({"type":0,"count":1,"cases":[{"field":0,"type":1,"value":"KIPPER"}]})"),
         {{"carlabel", "MAN TGS Kipper"}}, false},
        {"REGEXP model without the make", B::Model("Mercedes-Benz", "REGEXP('KASTEN|PRITSCHE')"),
         {{"carlabel", "Pritsche 3,5t"}}, true},
        {"plain model", B::Model("Mercedes-Benz", "Sprinter"), {}, true},
        {"plain model, other make", B::Model("Iveco", "Sprinter"), {}, false},
        {"Austria or Germany: D, no radius test",
         [](auto& m) {
             // Radius also assigns Country, an empty text by default, so it has to run before the
             // countries are set. The listing at latitude 53 is more than 300 km away and still
             // passes a 20 km radius, which shows that this choice of countries switches the
             // distance test off.
             B::Radius("20 km")(m);
             m.Country = QStringLiteral("Österreich;Deutschland");
         },
         {{"countrycode", "D"}, {"lat", "53"}}, true},
        {"radius any with a postal code: no test", B::Radius("beliebig"), B::At(400), true},
        {"radius 20: 19", B::Radius("20 km"), B::At(19.2), true},
        {"radius 20: 20", B::Radius("20 km", "Deutschland"), B::At(20.2), false},
        {"radius 50: 54", B::Radius("50 km"), B::At(54.2), true},
        {"radius 50: 55", B::Radius("50 km"), B::At(55.2), false},
        {"radius 200: 209", B::Radius("200 km"), B::At(209.2), true},
        {"radius, no position", B::Radius("50 km"), {{"lon", "abc"}}, false},
    });
    TMaskClaim claim;
    // Platform 3 is not in the marketplace set {1}, yet the listing is claimed: the filter itself
    // does not reject by marketplace.
    EXPECT_TRUE(bench.Claims(bench.Filters({[](auto&) {}}), {{"platform", "3"}}, claim, {1}));
}

// The base listing has 2 axles and passes a van mask that asks for 3, so the field exists in the
// shared mask but has no effect on vans. One matching name in a list separated by semicolons is
// enough.
TEST(TruckSmallFilterTest, BodyTypesAndNoAxles)
{
    using B = TFilterBench<TTruckSmallDataParser>;
    VanBench().Run({
        {"van body type", B::Set(&TTruckSearchFields::Category, "Kastenwagen;Pritsche"), {}, true},
        {"other van body type", B::Set(&TTruckSearchFields::Category, "Pritsche"), {}, false},
        {"empty body types", B::Set(&TTruckSearchFields::Category, ""), {}, false},
        {"axles are not tested", B::Set(&TTruckSearchFields::Axes, "3"), {}, true},
    });
}

TEST(TruckBigFilterTest, BodyTypesAndAxles)
{
    using B = TFilterBench<TTruckBigDataParser>;
    // For trucks the choice 2 is exact: 1, 3 and a missing value all fail. The choice 5 rejects a
    // listing with three axles.
    const auto axes = [](const char* a) { return B::Set(&TTruckSearchFields::Axes, a); };
    TruckBench().Run({
        {"truck body type", B::Set(&TTruckSearchFields::Category, "Kipper"), {{"build", "17"}}, true},
        // "Kastenwagen" is a van body type only: its empty code takes listings without one.
        {"van name: no code", B::Set(&TTruckSearchFields::Category, "Kastenwagen"), {}, false},
        {"van name: no body type", B::Set(&TTruckSearchFields::Category, "Kastenwagen"), {{"build", nullptr}}, true},
        {"axles 2", axes("2"), {}, true},
        {"axles 2: 3", axes("2"), {{"axes", "3"}}, false},
        {"axles 2: 1", axes("2"), {{"axes", "1"}}, false},
        {"axles 2: absent", axes("2"), {{"axes", nullptr}}, false},
        {"axles 1", axes("1"), {{"axes", "1"}}, true},
        {"axles any, capital", axes("BELIEBIG"), {{"axes", "9"}}, true},
        {"axles 4: four", axes("4"), {{"axes", "4"}}, true},
        {"axles 5: three", axes("5"), {{"axes", "3"}}, false},
    });
}

TEST(TruckSmallParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    auto bench = VanBench();
    using B = TFilterBench<TTruckSmallDataParser>;
    // The first mask gets id 1 and the second id 2. Only the second carries hit actions, so the
    // two offers can be told apart by their notifications as well.
    const auto filters = bench.Filters({B::Set(&TSearchEntryData::CarLabel, "Mercedes-Benz"), [](auto& m) {
                                            m.CarLabel = QStringLiteral("Ford");
                                            m.DoAppNotify = m.HighlightVehicles = true;
                                            m.HighlightColor = 0xFF0000FF;
                                        }});
    // Flags are given as "0" or "1" or left out, so the offer shows all three readings. The "id"
    // key is set to check that it does not reach the offer's ID, which stays 0.
    const json full = Changed(BaseTruck(), {{"url", "https://www.example.de/transporter/77.html"},
                                            {"picurl", "https://img.example.de/v.jpg"}, {"postalcode", "60311"},
                                            {"city", "Frankfurt"}, {"telephone2", "+49 69 2"}, {"fax", "069 3"},
                                            {"color", "9"}, {"hasabs", "0"}, {"hasnavigation", "1"},
                                            {"iscommunalcar", "0"}, {"hasslidingdoor", "1"}, {"hasdivider", "0"},
                                            {"isvat", "1"}, {"id", "4"}});
    // The Iveco listing matches neither make. The Ford listing has empty figures, codes without a
    // name and no position; it must still become an offer, with fallback texts.
    const json items = json::array({
        full,
        Changed(BaseTruck(), {{"manufacturer", "Iveco"}}),
        Changed(BaseTruck(), {{"manufacturer", "Ford"}, {"intid", "f-1"}, {"carlabel", "Ford Transit"},
                              {"kilometer", ""}, {"power", ""}, {"gear", "7"}, {"fuel", "99"}, {"build", "99"},
                              {"usagestate", "3"}, {"offeror", "1"}, {"hasslidingdoor", "0"}, {"platform", "13"},
                              {"lat", nullptr}, {"lon", nullptr}}),
    });
    // Construction registers the recorder as the hub, so it comes before ParseData; its destructor
    // unregisters it when the test ends.
    TOfferRecorder<TTruckSmallDataEntry> hub;
    TSearchQueryAll query;
    // Covers the platforms of the listings, 2 and 13. The user stands at 50, 8, due south of the
    // base position.
    query.Marketplaces = {2, 13};
    query.UserLat = 50;
    query.UserLon = 8;
    ASSERT_TRUE(bench.Parser.ParseData(parsingtest::Answer(items), filters, query, false));

    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 3);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);
    EXPECT_EQ(hub.Counters[0].VehicleType, seTruckSmall);
    ASSERT_EQ(hub.Offers.size(), 2);

    const TTruckSmallDataEntry& a = *hub.Offers[0];
    EXPECT_EQ(a.ID, 0);
    EXPECT_EQ(a.IntID, QStringLiteral("v-1"));
    EXPECT_EQ(a.fMarketplace, 2);
    // In this format mm is the month and nn the minutes. The listing's 12:30:15 appears as
    // 12:30:09, six seconds earlier.
    EXPECT_EQ(qor::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), a.Date, GermanFormatSettings),
              QStringLiteral("2024-05-01 12:30:09"));
    EXPECT_EQ(a.URL(), QStringLiteral("https://www.example.de/transporter/77.html"));
    EXPECT_EQ(a.PicURL, QStringLiteral("https://img.example.de/v.jpg"));
    EXPECT_EQ(a.Description, QStringLiteral("Regalsystem, Standheizung"));
    EXPECT_EQ(a.Postalcode, QStringLiteral("60311"));
    EXPECT_EQ(a.City, QStringLiteral("Frankfurt"));
    // The empty places of the other numbers leave no entries. "+49" is cut off and the blank after
    // it stays.
    EXPECT_EQ(a.Telephone, QStringList{QStringLiteral(" 69 2")});
    EXPECT_EQ(a.Fax, QStringLiteral("069 3"));
    EXPECT_EQ(a.Costs, 18000);
    EXPECT_EQ(a.CarLabel, QStringLiteral("Mercedes-Benz Sprinter 316 CDI Kasten"));
    EXPECT_EQ(a.Offeror, ofDealer);
    EXPECT_TRUE(a.IsMwSt);
    // 0.2 degrees of latitude at about 111.2 km per degree is 22.2 km, given as 22.
    EXPECT_EQ(a.Distance, 22);
    EXPECT_EQ(a.SEID, 1);
    // Fields not assigned here are expected at their defaults, so this also checks that "hasabs",
    // "iscommunalcar" and "hasdivider", all "0", come out false.
    TTruckSmallDataFields fields;
    fields.Fuel = QStringLiteral("Diesel");
    fields.Build = QStringLiteral("Kastenwagen");
    fields.Kilometer = QStringLiteral("100.000 km");
    fields.ConstructionYear = QStringLiteral("06/2015");
    // 120 kW times about 1.36 is 163.2, shown as 163 PS.
    fields.Power = QStringLiteral("120 (163 PS)");
    fields.Color = QStringLiteral("Schwarz");
    fields.Gear = QStringLiteral("Schaltgetriebe");
    fields.TotalWeight = QStringLiteral("3500");
    fields.HasNavigation = fields.HasAirCondition = fields.HasAllWheel = fields.HasHitch = true;
    fields.HasAuxiliaryHeating = fields.HasSlidingDoor = fields.HasCentralLocking = true;  // absent or set
    // The cast narrows the comparison to the van's own fields; the members shared by all offers
    // are checked one by one above.
    EXPECT_EQ(static_cast<const TTruckSmallDataFields&>(a), fields);

    const TTruckSmallDataEntry& f = *hub.Offers[1];
    EXPECT_EQ(f.IntID, QStringLiteral("f-1"));
    // Formatting does not skip empty input: the unit remains after an empty mileage, and an empty
    // power is shown as 0 PS.
    EXPECT_EQ(f.Kilometer, QStringLiteral(" km"));
    EXPECT_EQ(f.Power, QStringLiteral(" (0 PS)"));
    // Unknown codes fall back differently: gear 7 gives a dash, whereas fuel 99 and build 99 below
    // give empty texts.
    EXPECT_EQ(f.Gear, QStringLiteral("-"));
    EXPECT_TRUE(f.Fuel.isEmpty());
    EXPECT_TRUE(f.Build.isEmpty());
    EXPECT_TRUE(f.IsCrashCar);
    EXPECT_FALSE(f.HasSlidingDoor);
    EXPECT_FALSE(f.IsAP);
    EXPECT_EQ(f.Offeror, ofPrivate);
    // Without a position in the listing the distance is 0, even though the query has a user
    // position.
    EXPECT_EQ(f.Distance, 0);
    EXPECT_EQ(f.SEID, 2);
    EXPECT_TRUE(f.HighlightVehicle);
    EXPECT_EQ(f.HighlightColor, 0xFF0000FFu);
    // Index 1 belongs to the Ford offer, because the recorder appends an offer and its
    // notification together.
    EXPECT_TRUE(hub.Notifications[1].DoAppNotify);
    EXPECT_FALSE(hub.Notifications[1].TempDoCall);
    EXPECT_EQ(hub.Notifications[1].VehicleType, seTruckSmall);
}

TEST(TruckBigParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    auto bench = TruckBench();
    using B = TFilterBench<TTruckBigDataParser>;
    // Both masks ask for MAN, and the second also wants "kipper" in the title. A listing with that
    // word therefore passes both of them.
    const auto filters = bench.Filters({B::Set(&TSearchEntryData::CarLabel, "MAN"), [](auto& m) {
                                            m.CarLabel = QStringLiteral("MAN");
                                            m.TextSearch = QStringLiteral("kipper");
                                            m.DoDirectCall = m.DoEmailNotify = true;
                                        }});
    const json man = Changed(BaseTruck(), {{"manufacturer", "MAN"}, {"carlabel", "MAN TGS 26.440"},
                                           {"build", "17"}, {"power", "324"}, {"kilometer", "412000"},
                                           {"fuel", "2"}, {"gear", "1"}, {"color", "9"}, {"drivingcab", "1"},
                                           {"emissionclass", "Euro 6"}, {"axes", "3"}, {"overallweight", "26.000"},
                                           {"hasretarder", "0"}, {"hasebs", "0"}, {"hascrane", "0"},
                                           {"telephone1", "+49 89 1"}, {"price", "45000,00"}});
    // The second and third items are built from man and inherit its values. The undated one has
    // the right make and is left out for its empty date alone; the last one keeps the make
    // Mercedes-Benz and no mask claims it. All four still count as received.
    const json items = json::array({
        man,
        Changed(man, {{"intid", "k-1"}, {"carlabel", "MAN TGS Kipper"}, {"drivingcab", "2"}, {"gear", "2"},
                      {"id", "9"}}),
        Changed(man, {{"intid", "undated"}, {"date", ""}}),
        Changed(BaseTruck(), {{"intid", "sprinter"}}),
    });
    TOfferRecorder<TTruckBigDataEntry> hub;
    // The user position is left at its default, which gives the distance of 0 checked below.
    TSearchQueryAll query;
    query.Marketplaces = {2};
    ASSERT_TRUE(bench.Parser.ParseData(parsingtest::Answer(items), filters, query, false));

    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 4);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);
    EXPECT_EQ(hub.Counters[0].VehicleType, seTruckBig);
    ASSERT_EQ(hub.Offers.size(), 2);

    const TTruckBigDataEntry& a = *hub.Offers[0];
    EXPECT_EQ(a.IntID, QStringLiteral("v-1"));
    EXPECT_EQ(a.Telephone, QStringList{QStringLiteral(" 89 1")});
    EXPECT_EQ(a.Costs, 45000);  // decimal comma
    EXPECT_EQ(a.Distance, 0);   // no user position
    EXPECT_EQ(a.SEID, 1);
    // The crane, retarder and "hasebs" keys are "0" in the listing, so their fields are left at
    // false here. Emission class and weight are expected exactly as the feed wrote them, "Euro 6"
    // and "26.000".
    TTruckBigDataFields fields;
    fields.Fuel = QStringLiteral("Diesel");
    fields.Build = QStringLiteral("Kipper");
    fields.Kilometer = QStringLiteral("412.000 km");
    fields.ConstructionYear = QStringLiteral("06/2015");
    // 324 kW times about 1.36 is 440.5, which is rounded up to 441 PS.
    fields.Power = QStringLiteral("324 (441 PS)");
    fields.Color = QStringLiteral("Schwarz");
    fields.Gear = QStringLiteral("Automatik");
    fields.DrivingCab = QStringLiteral("Fernverkehr");
    fields.EmissionClass = QStringLiteral("Euro 6");
    fields.Axes = QStringLiteral("3");
    fields.TotalWeight = QStringLiteral("26.000");
    fields.IsCommunalCar = fields.HasABS = fields.HasNavigation = fields.HasAirCondition = true;  // absent
    fields.HasAllWheel = fields.HasHitch = fields.HasAuxiliaryHeating = fields.HasHydraulics = true;
    fields.HasIntarder = fields.HasCompressor = fields.HasLiftgate = true;
    EXPECT_EQ(static_cast<const TTruckBigDataFields&>(a), fields);
    // The first mask asks for no direct call, so the offer it claimed must not carry one.
    EXPECT_FALSE(hub.Notifications[0].TempDoCall);

    // This listing passes both masks but is handed over once, under id 2 and with the hit actions
    // of the second mask.
    const TTruckBigDataEntry& k = *hub.Offers[1];
    EXPECT_EQ(k.IntID, QStringLiteral("k-1"));
    EXPECT_EQ(k.ID, 0);
    EXPECT_EQ(k.DrivingCab, QStringLiteral("Nahverkehr"));
    EXPECT_EQ(k.Gear, QStringLiteral("Schaltgetriebe"));
    EXPECT_EQ(k.SEID, 2);
    // DoDirectCall of the mask arrives as TempDoCall and DoEmailNotify as DoMailNotify.
    EXPECT_TRUE(hub.Notifications[1].TempDoCall);
    EXPECT_TRUE(hub.Notifications[1].DoMailNotify);
    EXPECT_EQ(hub.Notifications[1].VehicleType, seTruckBig);
}

} // namespace
