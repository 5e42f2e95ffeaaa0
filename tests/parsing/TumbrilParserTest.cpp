/*
 * Checks how trailer listings in JSON are matched against search masks and turned into offers. One
 * base listing and one mask that accepts it are the fixed starting point, and the cases state just
 * their differences from that pair. The filter tests ask the bench whether a changed mask accepts
 * a changed listing, and the claim tests look at which mask wins and what it leaves in the claim.
 * The remaining tests send whole answers through ParseData and read offers, notifications and
 * counters from a recorder. Mask IDs follow the position in the list given to Filters, starting at
 * 1, and the expected IDs rest on that.
 */
#include "SerialTestSupport.h"

#include "QOR.Data.Parser.Tumbril.h"
#include "QOR.Platform.Format.h"

#include <functional>

namespace {

using namespace serialtest;

// A listing that every open mask accepts.
json BaseTrailer()
{
    // Each inner pair starts with a string, so the braces build a JSON object and not an array.
    // Several rows sit exactly on these values: weight 1300 meets "1.3 t", price 2500 passes "from
    // 2500" and fails "to 2499". Changing a value here moves those limits. Equipment flags and
    // isvat are absent, which the "absent" rows rely on.
    return {{"intid", "t-1"}, {"platform", "2"}, {"date", "2024-05-01 12:30:15"}, {"manufacturer", "Humbaur"},
            {"carlabel", "Humbaur Anhänger Koffer 2000"}, {"price", "2500"}, {"offeror", "2"},
            {"countrycode", "DE"}, {"lat", "50.2"}, {"lon", "8"}, {"build", "12"},
            {"constructionyear", "06/2015"}, {"usagestate", "1"}, {"axes", "2"}, {"overallweight", "1300"},
            {"address", "Gepflegt, TÜV neu"}, {"haschanged", "0"}};
}

// Builds the mask that the changes are applied to. Fields not set here, such as Country and
// TextSearch, keep their defaults, and the "open mask" row proves that those defaults restrict
// nothing for the base listing.
std::unique_ptr<TTumbrilSearchEntry> OpenTrailerMask(int AID = 1)
{
    auto m = std::make_unique<TTumbrilSearchEntry>();
    m->ID = AID;
    // Make and model have their own wildcard, "Alle", and it is case-sensitive: "alle" is taken as
    // the name of a make and rejects the base listing. The "beliebig" of the other fields also
    // works as "Beliebig" or "BELIEBIG".
    m->CarLabel = m->Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    // These need an explicit wildcard because empty does not mean "any" everywhere: an empty
    // category rejects, while an empty axle choice skips the axle test.
    m->CostsFrom = m->CostsTo = m->ConstructionYearFrom = m->ConstructionYearTo = any;
    m->Category = m->Axes = m->TotalWeightFrom = m->TotalWeightTo = any;
    m->IsActive = true;
    return m;
}

using TBench = TFilterBench<TTumbrilDataParser>;
using TMaskChange = TBench::TChange;

// Returns a fresh bench, so parser state and callbacks set in one test do not reach another.
TBench Bench()
{
    return TBench(OpenTrailerMask, BaseTrailer(), TTumbrilFeedKeys());
}

// For fields declared in TTumbrilSearchFields. Fields from TSearchEntryData need SetBase, because
// the member pointer's type names the class that declares the field.
TMaskChange Set(QString TTumbrilSearchFields::* AField, const char* AValue)
{
    return TBench::Set(AField, AValue);
}

TMaskChange SetBase(QString TSearchEntryData::* AField, const char* AValue)
{
    return TBench::Set(AField, AValue);
}

// Requires an equipment or VAT flag. A listing fails it with an explicit "0"; a listing without
// the key passes.
TMaskChange Flag(bool TTumbrilSearchFields::* AField)
{
    return TBench::Flag(AField);
}

// Changes nothing, so the mask stays as OpenTrailerMask built it.
const TMaskChange Open = [](TTumbrilSearchEntry&) {};

TEST(TumbrilFilterTest, TrailerCriteria)
{
    // Each row holds a name, a change to the mask, changes to the base listing and whether the
    // mask must accept. Category is a list split at semicolons, and one hit is enough: build "12"
    // passes "Koffer;Pritsche" but not "Pritsche". Axles compare exactly for "2", so 1, 3 and a
    // null value all fail. Weights in tonnes are compared with kilograms and the lower limit is
    // inclusive: "1.3 t" accepts 1300 and rejects 1299.
    Bench().Run({
        {"open mask", Open, {}, true},
        {"category", Set(&TTumbrilSearchFields::Category, "Koffer;Pritsche"), {}, true},
        {"other category", Set(&TTumbrilSearchFields::Category, "Pritsche"), {}, false},
        {"any category, capital", Set(&TTumbrilSearchFields::Category, "BELIEBIG"), {{"build", "99"}}, true},
        {"empty category", Set(&TTumbrilSearchFields::Category, ""), {}, false},
        {"axles 2", Set(&TTumbrilSearchFields::Axes, "2"), {}, true},
        {"axles 2: one", Set(&TTumbrilSearchFields::Axes, "2"), {{"axes", "1"}}, false},
        {"axles 2: three", Set(&TTumbrilSearchFields::Axes, "2"), {{"axes", "3"}}, false},
        {"axles 2: none", Set(&TTumbrilSearchFields::Axes, "2"), {{"axes", nullptr}}, false},
        {"axles 4: four", Set(&TTumbrilSearchFields::Axes, "4"), {{"axes", "4"}}, true},
        {"axles 4: three", Set(&TTumbrilSearchFields::Axes, "4"), {{"axes", "3"}}, false},
        {"axles any", Set(&TTumbrilSearchFields::Axes, "Beliebig"), {{"axes", "7"}}, true},
        // A stored towed-trailer mask has no axle choice: no axle test.
        {"axles none chosen: one", Set(&TTumbrilSearchFields::Axes, ""), {{"axes", "1"}}, true},
        {"axles none chosen: none", Set(&TTumbrilSearchFields::Axes, ""), {{"axes", nullptr}}, true},
        {"weight from 1.3 t", Set(&TTumbrilSearchFields::TotalWeightFrom, "1.3 t"), {}, true},
        {"weight from 1.3 t: 1299", Set(&TTumbrilSearchFields::TotalWeightFrom, "1.3 t"),
         {{"overallweight", "1299"}}, false},
        {"weight to 1 t", Set(&TTumbrilSearchFields::TotalWeightTo, "1 t"), {}, false},
        {"weight to 2 t", Set(&TTumbrilSearchFields::TotalWeightTo, "2 t"), {}, true},
        {"VAT absent", Flag(&TTumbrilSearchFields::IsMwSt), {}, true},
        {"VAT no", Flag(&TTumbrilSearchFields::IsMwSt), {{"isvat", "0"}}, false},
        {"ABS no", Flag(&TTumbrilSearchFields::HasABS), {{"hasabs", "0"}}, false},
        {"crane absent", Flag(&TTumbrilSearchFields::HasCrane), {}, true},
        {"crane no", Flag(&TTumbrilSearchFields::HasCrane), {{"hascrane", "0"}}, false},
        {"liftgate no", Flag(&TTumbrilSearchFields::HasLiftgate), {{"hasliftgate", "0"}}, false},
    });
}

TEST(TumbrilFilterTest, SharedCriteria)
{
    const auto model = TBench::Model;
    const auto radius = TBench::Radius;
    // Both limits accept a bare year or month/year. The upper one is inclusive by month: "06/2015"
    // takes 06/2015 and rejects 07/2015. A listing dated 01/0001 counts as having no date and
    // fails any real lower limit.
    const auto from = [](const char* b) { return SetBase(&TSearchEntryData::ConstructionYearFrom, b); };
    const auto to = [](const char* b) { return SetBase(&TSearchEntryData::ConstructionYearTo, b); };
    // In a plain model an underscore matches a blank and the match must end at a word end, so
    // "Anhänger_Koffer" misses "Kofferaufbau". The text is tried both as a pattern and literally:
    // "K+" finds "KK" and "K+". REGEXP('...') ignores case, and an invalid expression rejects. The
    // radius applies when the country is empty or just "Deutschland"; with "beliebig" or several
    // countries the listing 22 km away passes a 20 km limit.
    Bench().Run({
        {"make", SetBase(&TSearchEntryData::CarLabel, "humbaur"), {}, true},
        {"make alle in lower case is a make", SetBase(&TSearchEntryData::CarLabel, "alle"), {}, false},
        {"empty make", SetBase(&TSearchEntryData::CarLabel, ""), {}, false},
        {"plain model", model("Humbaur", "Anhänger_Koffer"), {}, true},
        {"plain model, word goes on", model("Humbaur", "Anhänger_Koffer"),
         {{"carlabel", "Humbaur Anhänger Kofferaufbau"}}, false},
        {"plain model at the end", model("Humbaur", "Anhänger_Koffer"), {{"carlabel", "Humbaur Anhänger Koffer"}},
         true},
        {"plain model as a pattern", model("Humbaur", "K+"), {{"carlabel", "Humbaur KK 2000"}}, true},
        {"plain model as written", model("Humbaur", "K+"), {{"carlabel", "Humbaur K+ 2000"}}, true},
        {"REGEXP model", model("Humbaur", "REGEXP('TANDEM|KIPPER')"), {{"carlabel", "Dreiseiten Kipper"}}, true},
        {"REGEXP model, no match", model("Humbaur", "REGEXP('TANDEM|KIPPER')"), {}, false},
        {"REGEXP loses its closing bracket", model("Humbaur", "REGEXP('(KOFFER)?2000')"), {}, true},
        {"broken REGEXP", model("Humbaur", "REGEXP('(KOFFER')"), {}, false},
        {"seller private", [](TTumbrilSearchEntry& m) { m.Offeror = ofPrivate; }, {}, false},
        {"seller dealer", [](TTumbrilSearchEntry& m) { m.Offeror = ofDealer; }, {}, true},
        {"accident only", [](TTumbrilSearchEntry& m) { m.CrashCars = ccOnlyShow; }, {{"usagestate", "3"}}, true},
        {"no accident", [](TTumbrilSearchEntry& m) { m.CrashCars = ccDontShow; }, {{"usagestate", "3"}}, false},
        {"price to", SetBase(&TSearchEntryData::CostsTo, "2499"), {}, false},
        {"price from", SetBase(&TSearchEntryData::CostsFrom, "2500"), {}, true},
        {"price any, capital", SetBase(&TSearchEntryData::CostsTo, "Beliebig"), {}, true},
        {"to 06/2015: 06/2015", to("06/2015"), {}, true},
        {"to 06/2015: 07/2015", to("06/2015"), {{"constructionyear", "07/2015"}}, false},
        {"from 2016", from("2016"), {}, false},
        {"from 2015: missing", from("2015"), {{"constructionyear", "01/0001"}}, false},
        {"from, any in capitals", from("BELIEBIG"), {{"constructionyear", "01/0001"}}, true},
        {"country", Set(&TTumbrilSearchFields::Country, "Österreich;Deutschland"), {{"countrycode", "D"}}, true},
        {"other country", Set(&TTumbrilSearchFields::Country, "Österreich"), {}, false},
        {"free text", SetBase(&TSearchEntryData::TextSearch, "koffer"), {}, true},
        {"free text misses", SetBase(&TSearchEntryData::TextSearch, "plane"), {}, false},
        {"conditions on the address",
         SetBase(&TSearchEntryData::TextSearch,
                 R"({"type":0,"count":1,"cases":[{"field":1,"type":0,"value":"tüv"}]})"),
         {}, true},
        {"count beyond the cases",
         SetBase(&TSearchEntryData::TextSearch,
                 R"({"type":0,"count":2,"cases":[{"field":1,"type":0,"value":"tüv"}]})"),
         {}, false},
        {"broken conditions", SetBase(&TSearchEntryData::TextSearch, "{\"type\":"), {}, false},
        {"radius 50 km: 22 km", radius("50 km", ""), {}, true},
        {"radius 20 km: 22 km", radius("20 km", "Deutschland"), {}, false},
        {"radius without position", radius("50 km", ""), {{"lat", nullptr}}, false},
        {"radius, any country", radius("20 km", "beliebig"), {}, true},
        {"radius, other countries", radius("20 km", "Österreich;Deutschland"), {}, true},
    });
}

TEST(TumbrilFilterTest, MarketplaceIsMapped)
{
    const TBench bench = Bench();
    const TTumbrilSearchFilters filters = bench.Filters({Open});
    // Platform numbers are mapped before they are compared with the wanted marketplaces: "3" and
    // the unreadable "x" both count as 1, while "16" stays 16. A listing from 13 is not covered by
    // asking for 1 and 2.
    const std::vector<std::tuple<const char*, TSEMarketplaces, bool>> cases = {
        {"3", {1}, true}, {"16", {16}, true}, {"2", {1}, false}, {"x", {1}, true}, {"13", {1, 2}, false}};
    for (const auto& [platform, marketplaces, expected] : cases) {
        TMaskClaim claim;
        EXPECT_EQ(bench.Claims(filters, {{"platform", platform}}, claim, marketplaces), expected) << platform;
    }
}

// The claim rule of the frame, shown on the towed-trailer class.
TEST(SerialFrameTest, LastAcceptingMaskClaims)
{
    const TBench bench = Bench();
    // Sets three of the reactions and leaves the mail one off, so the expected tuple has exactly
    // one false flag.
    const TMaskChange hits = [](TTumbrilSearchEntry& m) {
        m.DoDirectCall = m.DoAppNotify = m.HighlightVehicles = true;
        m.HighlightColor = 0xFF00FF00;
    };
    const TMaskChange rejects = SetBase(&TSearchEntryData::CarLabel, "Böckmann");
    TMaskClaim claim;
    // Masks 1 and 2 accept and mask 3 rejects, so the claim comes from 2: the last one that
    // accepts, not the last in the list.
    ASSERT_TRUE(bench.Claims(bench.Filters({Open, hits, rejects}), {}, claim));
    EXPECT_EQ(AsTuple(claim), std::make_tuple(2, true, false, true, true, TAlphaColor(0xFF00FF00)));
    // The claim still holds the flags from the call above. DoDirectCall must be false afterwards,
    // which shows that the winning mask replaces the claim and does not merge into it.
    ASSERT_TRUE(bench.Claims(bench.Filters({hits, Open}), {}, claim));
    EXPECT_EQ(claim.ID, 2);
    EXPECT_FALSE(claim.DoDirectCall);

    // More distinct makes than the per-listing make table holds inline.
    std::vector<TMaskChange> makes;
    for (int i = 0; i < 40; ++i)
        makes.push_back([i](TTumbrilSearchEntry& m) { m.CarLabel = QStringLiteral("Make%1").arg(i); });
    // Index 7 is mask ID 8, the single mask here whose make fits the listing.
    makes[7] = SetBase(&TSearchEntryData::CarLabel, "Humbaur");
    ASSERT_TRUE(bench.Claims(bench.Filters(makes), {}, claim));
    EXPECT_EQ(claim.ID, 8);
    // Now IDs 8 and 36 both fit, and the later one must win even though it shares its make with an
    // earlier mask.
    makes[35] = makes[7];
    ASSERT_TRUE(bench.Claims(bench.Filters(makes), {}, claim));
    EXPECT_EQ(claim.ID, 36);

    // Without an accepting mask, or without masks at all, the claim must keep what the caller put
    // in; 99 is an ID no mask here has.
    TMaskClaim untouched;
    untouched.ID = 99;
    EXPECT_FALSE(bench.Claims(bench.Filters({rejects, rejects}), {}, untouched));
    EXPECT_FALSE(bench.Claims(bench.Filters({}), {}, untouched));
    EXPECT_EQ(untouched.ID, 99);
}

// A mask that cannot be evaluated costs only itself, in every answer.
TEST(SerialFrameTest, BrokenMaskRejectsOnlyForItself)
{
    TBench bench = Bench();
    TTumbrilDataParser& parser = bench.Parser;
    const auto text = [](const char* t) { return SetBase(&TSearchEntryData::TextSearch, t); };
    const TMaskChange koffer = text("koffer");
    const TMaskChange pritsche = text("pritsche");
    // IDs 1 and 3 are usable. ID 2 holds malformed JSON, ID 4 announces three conditions but lists
    // one, and ID 5 has an unclosed group in its expression.
    const TTumbrilSearchFilters filters =
        bench.Filters({koffer, text("{\"type\": broken"), pritsche,
                         text(R"({"type":1,"count":3,"cases":[{"field":0,"type":0,"value":"zzz"}]})"),
                         SetBase(&TSearchEntryData::Model, "REGEXP('(')")});
    const json items = json::array({Changed(BaseTrailer(), {{"intid", "a"}}),
                                    Changed(BaseTrailer(), {{"intid", "b"}, {"carlabel", "Humbaur Pritsche"}}),
                                    Changed(BaseTrailer(), {{"intid", "c"}})});
    // The recorder is not handed to the parser, so it has to exist before ParseData runs to
    // collect the offers.
    TOfferRecorder<TTumbrilDataEntry> hub;
    TSearchQueryAll query;
    query.Marketplaces = {2};
    // The same answer is parsed twice with the same filters, so a mask that failed in the first
    // pass must not disturb the second.
    for (int pass = 0; pass < 2; ++pass)
        ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, query, false));
    // Asserted, not just expected, because the loop below indexes six entries.
    ASSERT_EQ(hub.Offers.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(hub.Offers[i]->IntID, QString(QChar(u"abc"[i % 3])));
        // Each pass yields a, b, c. Only b, at index 1 and 4, is a "Pritsche" and goes to mask 3;
        // a and c go to mask 1.
        EXPECT_EQ(hub.Offers[i]->SEID, i % 3 == 1 ? 3 : 1);
    }
}

TEST(SerialFrameTest, AbortIsAskedEveryThirtyItems)
{
    TBench bench = Bench();
    TTumbrilDataParser& parser = bench.Parser;
    const TTumbrilSearchFilters filters = bench.Filters({Open});
    json items = json::array();
    // Distinct IDs keep the 61 listings apart.
    for (int i = 0; i < 61; ++i)
        items.push_back(Changed(BaseTrailer(), {{"intid", std::to_string(i)}}));
    int asked = 0;
    parser.AbortCallback = [&](TDataParserBase*, bool&) { ++asked; };
    TOfferRecorder<TTumbrilDataEntry> hub;
    TSearchQueryAll query;
    query.Marketplaces = {2};
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, query, false));
    // Three calls for 61 items fit a question at items 0, 30 and 60; asking only after each full
    // thirty would give two. The callback leaves its bool alone, so parsing runs to the end.
    EXPECT_EQ(asked, 3);
    ASSERT_EQ(hub.Counters.size(), 1);
    EXPECT_EQ(hub.Counters[0].Count, 61);
    EXPECT_EQ(hub.Counters[0].Filtered, 61);
    EXPECT_EQ(hub.Counters[0].VehicleType, seTumbril);
}

TEST(TumbrilParserTest, RecordedAnswerYieldsTheClaimedOffers)
{
    TBench bench = Bench();
    TTumbrilDataParser& parser = bench.Parser;
    const TMaskChange hits = [](TTumbrilSearchEntry& m) {
        m.CarLabel = QStringLiteral("Böckmann");
        m.DoDirectCall = m.DoEmailNotify = m.HighlightVehicles = true;
        m.HighlightColor = 0xFFFF0000;
    };
    // Mask 1 takes Humbaur without any reaction, mask 2 takes Böckmann with call, mail and
    // highlight. The makes do not overlap, so SEID shows which mask produced an offer.
    const TTumbrilSearchFilters filters = bench.Filters({SetBase(&TSearchEntryData::CarLabel, "Humbaur"), hits});
    const json full = Changed(BaseTrailer(),
                              {{"id", "555"}, {"url", "https://www.example.de/anhaenger/4711.html"},
                               {"picurl", "https://img.example.de/t.jpg"}, {"postalcode", "60311"},
                               {"city", "Frankfurt"}, {"telephone1", "+49 69 123"}, {"telephone3", "0171 5"},
                               {"fax", "069 9"}, {"price", "2500,50"}, {"overallweight", "3.500 kg"},
                               {"hasabs", "0"}, {"hassuspension", "1"}, {"hasdiscbrake", "0"}, {"isvat", "0"}});
    // Two of the four listings become offers. "Anssems" fits no mask, and "undated" would fit mask
    // 1 but has an unreadable minute in its date.
    const json items = json::array({
        full,
        Changed(BaseTrailer(), {{"manufacturer", "Anssems"}, {"intid", "unclaimed"}}),
        Changed(BaseTrailer(), {{"manufacturer", "Böckmann"}, {"intid", "b-2"}, {"platform", "13"},
                                {"usagestate", "3"}, {"offeror", "1"}, {"lat", ""}, {"lon", nullptr},
                                {"hasebs", "0"}, {"hascrane", "0"}, {"telephone1", "+49 30 1"}}),
        Changed(BaseTrailer(), {{"intid", "undated"}, {"date", "2024-05-01 12:3x:15"}}),
    });
    TOfferRecorder<TTumbrilDataEntry> hub;
    TSearchQueryAll query;
    // Both platforms must be listed, since the Böckmann listing comes from 13.
    query.Marketplaces = {2, 13};
    query.UserLat = 50;
    query.UserLon = 8;
    ASSERT_TRUE(parser.ParseData(parsingtest::Answer(items), filters, query, false));

    ASSERT_EQ(hub.Counters.size(), 1);
    // Count covers every listing in the answer, Filtered only those that became offers.
    EXPECT_EQ(hub.Counters[0].Count, 4);
    EXPECT_EQ(hub.Counters[0].Filtered, 2);
    ASSERT_EQ(hub.Offers.size(), 2);

    const TTumbrilDataEntry& a = *hub.Offers[0];
    EXPECT_EQ(a.ID, 0);  // no "id" is read
    EXPECT_EQ(a.IntID, QStringLiteral("t-1"));
    EXPECT_EQ(a.fMarketplace, 2);
    // The expected time is six seconds before the listed 12:30:15, so the date is not passed
    // through unchanged.
    EXPECT_EQ(qor::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), a.Date, GermanFormatSettings),
              QStringLiteral("2024-05-01 12:30:09"));
    EXPECT_EQ(a.URL(), QStringLiteral("https://www.example.de/anhaenger/4711.html"));
    EXPECT_EQ(a.PicURL, QStringLiteral("https://img.example.de/t.jpg"));
    // The listing's "address" text ends up in Description, and Address stays empty.
    EXPECT_EQ(a.Description, QStringLiteral("Gepflegt, TÜV neu"));
    EXPECT_TRUE(a.Address.isEmpty());
    EXPECT_EQ(a.Postalcode, QStringLiteral("60311"));
    EXPECT_EQ(a.City, QStringLiteral("Frankfurt"));
    // The "+49" prefix is cut but the blank after it stays. The missing telephone2 leaves no empty
    // entry.
    EXPECT_EQ(a.Telephone, (QStringList{QStringLiteral(" 69 123"), QStringLiteral("0171 5")}));
    EXPECT_EQ(a.Fax, QStringLiteral("069 9"));
    // The price is read with a decimal comma: "2500,50" gives 2500.5.
    EXPECT_EQ(a.Costs, 2500.5);
    EXPECT_EQ(a.OldCosts, 0);
    EXPECT_EQ(a.CarLabel, QStringLiteral("Humbaur Anhänger Koffer 2000"));
    EXPECT_EQ(a.Offeror, ofDealer);
    EXPECT_FALSE(a.IsMwSt);
    EXPECT_DOUBLE_EQ(a.Lat, 50.2);
    EXPECT_DOUBLE_EQ(a.Lon, 8);
    // The user is at 50/8 and the listing at 50.2/8. A fifth of a degree of latitude is about 22
    // km.
    EXPECT_EQ(a.Distance, 22);
    EXPECT_FALSE(a.HasChanged);
    EXPECT_TRUE(a.Country.isEmpty());
    EXPECT_FALSE(a.IsVB);
    EXPECT_TRUE(a.Text.isEmpty());
    // Comparing the whole field group at once also catches a wrong value in a field that has no
    // check of its own. Weight and construction date stay text as delivered.
    TTumbrilDataFields fields;
    fields.ConstructionYear = QStringLiteral("06/2015");
    fields.Axes = QStringLiteral("2");
    fields.TotalWeight = QStringLiteral("3.500 kg");
    fields.IsCrashCar = false;
    fields.HasABS = false;
    fields.HasEBS = fields.HasCrane = fields.HasLiftgate = fields.HasSuspension = true;  // absent or set
    fields.HasDiscBrake = false;
    EXPECT_EQ(static_cast<const TTumbrilDataFields&>(a), fields);
    EXPECT_EQ(a.SEID, 1);
    EXPECT_FALSE(a.HighlightVehicle);
    EXPECT_FALSE(hub.Notifications[0].TempDoCall);
    EXPECT_EQ(hub.Notifications[0].VehicleType, seTumbril);

    const TTumbrilDataEntry& b = *hub.Offers[1];
    EXPECT_EQ(b.IntID, QStringLiteral("b-2"));
    EXPECT_EQ(b.fMarketplace, 13);
    EXPECT_EQ(b.Telephone, QStringList{QStringLiteral(" 30 1")});  // no correction for marketplace 13
    EXPECT_EQ(b.Offeror, ofPrivate);
    EXPECT_TRUE(b.IsCrashCar);
    EXPECT_FALSE(b.HasEBS);
    EXPECT_FALSE(b.HasCrane);
    EXPECT_EQ(b.Distance, 0);  // no position: no distance
    EXPECT_EQ(b.SEID, 2);
    EXPECT_TRUE(b.HighlightVehicle);
    EXPECT_EQ(b.HighlightColor, 0xFFFF0000u);
    const TDataThreadNotify& n = hub.Notifications[1];
    // The reactions of the claiming mask reach the notification under other names: DoDirectCall as
    // TempDoCall, DoEmailNotify as DoMailNotify.
    EXPECT_TRUE(n.TempDoCall);
    EXPECT_TRUE(n.DoMailNotify);
    EXPECT_FALSE(n.DoAppNotify);
    EXPECT_EQ(n.VehicleType, seTumbril);
}

} // namespace
