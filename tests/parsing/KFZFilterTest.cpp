/*
 * Checks whether a search mask claims a listing. Each case starts from the open mask and the base
 * car of the test support, changes a little on either side and names the expected answer. Claims
 * joins the two: the finished mask goes through PrepareSearches, the listing becomes a feed item,
 * and ValidWithFilter compares them. Most tests are tables run by RunCases, where an empty listing
 * change means the base car as it is.
 */
#include "ParsingTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using nlohmann::json;
using namespace parsingtest;

using TMaskChange = std::function<void(TKFZSearchEntry&)>;

// A mask around latitude 50, longitude 8. The centre is set directly, so no postal code has to be
// looked up.
TMaskChange Radius(const char* ARadius)
{
    // The capture copies the pointer and not the text, so the argument must outlive the returned
    // function; string literals do. The same holds for the other helpers that take a const char*.
    return [=](TKFZSearchEntry& m) {
        m.PostalCode = QStringLiteral("60311");
        m.PostalRadius = QString::fromUtf8(ARadius);
        m.Lat = 50;
        m.Lon = 8;
    };
}

json At(double ALat)
{
    // Sent as text with a decimal point, the form in which coordinates are read. The longitude
    // equals that of the mask's centre, so the distance depends on the latitude alone.
    return {{"lat", QString::number(ALat, 'f', 6).toStdString()}, {"lon", "8"}};
}

struct TCase {
    // Printed when the case fails, as the rows share one line of checking code.
    const char* Name;
    TMaskChange Mask;
    json Listing;  // keys that replace those of BaseCar(); null removes a key
    bool Expected;
};

// The default set of marketplaces is wide enough for the tables; tests on the marketplace itself
// pass a narrower one.
bool Claims(TKFZDataParser& AParser, const TMaskChange& AChange, const json& AListing,
            const TSEMarketplaces& AMarketplaces = TSEMarketplaces{1, 2, 16})
{
    json listing = BaseCar();
    for (auto it = AListing.begin(); it != AListing.end(); ++it) {
        // Null takes the key out of the listing instead of sending a JSON null, so a case can test
        // a field that is absent.
        if (it->is_null())
            listing.erase(it.key());
        else
            listing[it.key()] = *it;
    }
    TObjectList<TKFZSearchEntry> masks;
    masks.push_back(OpenMask());
    // The change has to come before PrepareSearches, which takes the masks over and leaves this
    // list without them.
    AChange(*masks.back());
    const TKFZSearchFilters filters = AParser.PrepareSearches(std::move(masks));
    // Kept in a variable because ValidWithFilter works on the Item inside it.
    const auto item = CarItem(listing);
    // Filled for the caller by ValidWithFilter; the tests look at the returned yes or no alone.
    TMaskClaim claim;
    return AParser.ValidWithFilter(item->Item, AMarketplaces, filters, claim);
}

void RunCases(std::initializer_list<TCase> ACases)
{
    // One parser serves all rows of a table, so a row also fails if something from an earlier mask
    // or listing lingers in it.
    TKFZDataParser parser(0);
    for (const TCase& c : ACases)
        EXPECT_EQ(Claims(parser, c.Mask, c.Listing), c.Expected) << c.Name;
}

TMaskChange Set(QString TKFZSearchEntry::* AField, const char* AValue)
{
    return [=](TKFZSearchEntry& m) { m.*AField = QString::fromUtf8(AValue); };
}

TMaskChange SetSearch(QString TSearchEntryData::* AField, const char* AValue)
{
    // For the fields that TKFZSearchEntry inherits from TSearchEntryData.
    return [=](TKFZSearchEntry& m) { m.*AField = QString::fromUtf8(AValue); };
}

TEST(KFZFilterTest, MakeSellerPricePowerMileage)
{
    // Bounds are inclusive: with an upper bound of 10000 the base car passes and 10001 does not.
    // Empty text is not a wildcard. An empty make refuses the car, and an empty upper price bound
    // does so too, as a bound of 0 would, while an empty lower bound lets even a price of 0
    // through. A listing without a price passes an upper bound. Power bounds are given as the mask
    // shows them, with kW first and PS in brackets.
    RunCases({
        {"open mask", [](TKFZSearchEntry&) {}, {}, true},
        {"make", SetSearch(&TSearchEntryData::CarLabel, "VW"), {}, true},
        {"other make", SetSearch(&TSearchEntryData::CarLabel, "BMW"), {}, false},
        {"empty make", SetSearch(&TSearchEntryData::CarLabel, ""), {}, false},
        {"any make", [](TKFZSearchEntry&) {}, {{"manufacturer", "Opel"}}, true},
        {"private wanted", [](TKFZSearchEntry& m) { m.Offeror = ofPrivate; }, {}, false},
        {"private", [](TKFZSearchEntry& m) { m.Offeror = ofPrivate; }, {{"offeror", "1"}}, true},
        {"dealer", [](TKFZSearchEntry& m) { m.Offeror = ofDealer; }, {}, true},
        {"price at the bound", SetSearch(&TSearchEntryData::CostsTo, "10000"), {}, true},
        {"price above", SetSearch(&TSearchEntryData::CostsTo, "10000"), {{"price", "10001"}}, false},
        {"no price", SetSearch(&TSearchEntryData::CostsTo, "10000"), {{"price", nullptr}}, true},
        {"empty upper bound", SetSearch(&TSearchEntryData::CostsTo, ""), {}, false},
        {"empty lower bound", SetSearch(&TSearchEntryData::CostsFrom, ""), {{"price", "0"}}, true},
        {"price below", SetSearch(&TSearchEntryData::CostsFrom, "12000"), {}, false},
        {"power from", Set(&TKFZSearchEntry::PowerFrom, "75 kW (102 PS)"), {}, true},
        {"power to", Set(&TKFZSearchEntry::PowerTo, "100 kW (136 PS)"), {}, false},
        {"mileage to", SetSearch(&TSearchEntryData::KilometerTo, "100000"), {}, false},
        {"mileage from", SetSearch(&TSearchEntryData::KilometerFrom, "100000"), {}, true},
    });
}

TEST(KFZFilterTest, FirstRegistration)
{
    // Short names for the two bounds, so that each row below shows just the bound and the date of
    // the listing.
    const auto from = [](const char* b) { return SetSearch(&TSearchEntryData::ConstructionYearFrom, b); };
    const auto to = [](const char* b) { return SetSearch(&TSearchEntryData::ConstructionYearTo, b); };
    // A bound with a month includes that month, and a bare year covers it from January: from 2015
    // takes 01/2015 but not 12/2014. Once a bound is set, a listing without a usable date is
    // refused. That holds for the upper bound as well, where year 1 would pass a plain comparison
    // with 2015. Of a dotted date the month and year count, so 01.06.2015 acts like 06/2015. A
    // bound that cannot be read, such as month 13, claims nothing instead of being ignored.
    RunCases({
        {"from 06/2015: 05/2015", from("06/2015"), {{"constructionyear", "05/2015"}}, false},
        {"from 06/2015: missing", from("06/2015"), {{"constructionyear", "01/0001"}}, false},
        {"from 06/2015: 06/2015", from("06/2015"), {{"constructionyear", "06/2015"}}, true},
        {"from 06/2015: 07/2015", from("06/2015"), {{"constructionyear", "07/2015"}}, true},
        {"to 06/2015: 06/2015", to("06/2015"), {{"constructionyear", "06/2015"}}, true},
        {"to 06/2015: 07/2015", to("06/2015"), {{"constructionyear", "07/2015"}}, false},
        {"from 2015: 01/2015", from("2015"), {{"constructionyear", "01/2015"}}, true},
        {"from 2015: 12/2014", from("2015"), {{"constructionyear", "12/2014"}}, false},
        {"from 2015: 1900", from("2015"), {{"constructionyear", "01/1900"}}, false},
        {"to 2015: missing", to("2015"), {{"constructionyear", "01/0001"}}, false},
        {"from 2015: empty", from("2015"), {{"constructionyear", ""}}, false},
        {"from 06/2015: empty", from("06/2015"), {{"constructionyear", nullptr}}, false},
        {"dotted date", from("01.06.2015"), {{"constructionyear", "06/2015"}}, true},
        {"dotted date, earlier", from("01.06.2015"), {{"constructionyear", "05/2015"}}, false},
        {"unreadable bound", from("13/2015"), {}, false},
        {"unreadable listing", from("06/2015"), {{"constructionyear", "2015"}}, false},
    });
}

TEST(KFZFilterTest, MarketplaceFreeTextAndCountry)
{
    TKFZDataParser parser(0);
    const TMaskChange open = [](TKFZSearchEntry&) {};
    // The mask is open, so the marketplace alone decides. Platform 3 counts as marketplace 1, and
    // so does 100 further down, which has no entry of its own.
    EXPECT_TRUE(Claims(parser, open, {{"platform", "3"}}, {1}));
    EXPECT_TRUE(Claims(parser, open, {{"platform", "16"}}, {16}));
    EXPECT_FALSE(Claims(parser, open, {{"platform", "2"}}, {1}));
    EXPECT_TRUE(Claims(parser, open, {{"platform", "100"}}, {1}));

    const auto country = [](const char* c) { return Set(&TKFZSearchEntry::Country, c); };
    // Countries are a list separated by semicolons, and one match is enough. Germany is found
    // under both D and DE. The word for any country works with a small or a capital first letter.
    // Free text ignores case, as "golf" finds the title of the base car. Text that starts like
    // JSON conditions but cannot be parsed claims nothing, so a damaged mask does not suddenly
    // match every car.
    RunCases({
        {"free text in the title", SetSearch(&TSearchEntryData::TextSearch, "golf"), {}, true},
        {"free text missing", SetSearch(&TSearchEntryData::TextSearch, "polo"), {}, false},
        {"broken conditions", SetSearch(&TSearchEntryData::TextSearch, "{\"type\":"), {}, false},
        {"Germany as D", country("Österreich;Deutschland"), {{"countrycode", "D"}}, true},
        {"Germany as DE", country("Deutschland"), {}, true},
        {"other country", country("Österreich"), {}, false},
        {"Austria", country("Österreich"), {{"countrycode", "AT"}}, true},
        {"any country", country("beliebig"), {{"countrycode", "AT"}}, true},
        {"any country, capital", country("Beliebig"), {{"countrycode", "AT"}}, true},
    });
}

TEST(KFZFilterTest, Distance)
{
    const auto radius = Radius;
    // The limit itself is excluded and grows with the radius: 20 km stays 20, 50 km reaches to 55
    // and 200 km to 210. The two huge radii guard the sum: 2147483638 + 10 is the first to exceed
    // a 32-bit integer, and a wrapped negative limit would refuse everything. A latitude with a
    // decimal comma is unreadable and counts like a missing position, which is refused. A radius
    // of 0 refuses even a car 0.2 km away.
    RunCases({
        {"20 km: 19", radius("20 km"), At(NorthOf50(19.2)), true},
        {"20 km: 20", radius("20 km"), At(NorthOf50(20.2)), false},
        {"50 km: 54", radius("50 km"), At(NorthOf50(54.2)), true},
        {"50 km: 55", radius("50 km"), At(NorthOf50(55.2)), false},
        {"200 km: 209", radius("200 km"), At(NorthOf50(209.2)), true},
        {"200 km: 210", radius("200 km"), At(NorthOf50(210.2)), false},
        {"no position", radius("50 km"), {{"lat", nullptr}}, false},
        {"decimal comma", radius("50 km"), {{"lat", "50,1"}, {"lon", "8"}}, false},
        {"any radius", radius("beliebig"), At(NorthOf50(400)), true},
        {"radius 0", radius("0 km"), At(NorthOf50(0.2)), false},
        {"largest radius", radius("2147483647 km"), At(NorthOf50(400)), true},
        {"near the largest radius", radius("2147483638 km"), At(NorthOf50(400)), true},
        {"centre unknown",
         [](TKFZSearchEntry& m) {
             // The latitude is cleared after this call because Radius sets it to 50. A mask
             // without a centre claims nothing, even for a car about 1 km from where the centre
             // would be.
             Radius("50 km")(m);
             m.Lat = 0;
         },
         At(NorthOf50(1)), false},
        {"another country: no distance test",
         [](TKFZSearchEntry& m) {
             // With a country besides Germany in the list the radius is ignored, so a car 300 km
             // away passes a radius of 20 km.
             Radius("20 km")(m);
             m.Country = QStringLiteral("Österreich;Deutschland");
         },
         At(NorthOf50(300)), true},
    });
}

// A mask on the make AMake with the model names AModels.
TMaskChange MakeAndModels(const char* AMake, const char* AModels)
{
    // Several model names go into one text, separated by semicolons.
    return [=](TKFZSearchEntry& m) {
        m.CarLabel = QString::fromUtf8(AMake);
        m.Model = QString::fromUtf8(AModels);
    };
}

TEST(KFZFilterTest, Models)
{
    const auto model = MakeAndModels;
    // A name must not run on into more letters: "Golf7" matches "Golf", "Golfclub" does not. The
    // make has to be in the label as well, and a model the catalogue does not know claims nothing.
    // The class word between make and model is skipped for marketplace 1 alone; the same label is
    // refused with the base car's marketplace. "Ka+" is tried both literally and as a pattern,
    // where the plus repeats the a and so finds "Kaa". The look-ahead keeps "300 PS" from passing
    // as a model number like 320d.
    RunCases({
        {"second name", model("VW", "Golf;Polo"), {{"carlabel", "VW Polo 1.2"}}, true},
        {"digit follows", model("VW", "Golf"), {{"carlabel", "VW Golf7 GTI"}}, true},
        {"longer word", model("VW", "Golf"), {{"carlabel", "VW Golfclub"}}, false},
        {"make missing", model("VW", "Golf"), {{"carlabel", "Golf 1.4"}}, false},
        {"unknown model", model("VW", "Nonesuch"), {}, false},
        {"any model", model("VW", "Alle"), {}, true},
        // The empty code of "Alle" in a list of names: any model of the make.
        {"any model among names", model("GMC", "Sierra;Alle"), {{"manufacturer", "GMC"}, {"carlabel", "GMC 3.6 V6"}},
         true},
        {"class word, marketplace 1", model("Mercedes-Benz", "C 200"),
         {{"manufacturer", "Mercedes-Benz"}, {"carlabel", "Mercedes-Benz C-Klasse C 200"}, {"platform", "1"}}, true},
        {"class word, marketplace 2", model("Mercedes-Benz", "C 200"),
         {{"manufacturer", "Mercedes-Benz"}, {"carlabel", "Mercedes-Benz C-Klasse C 200"}}, false},
        {"gap form", model("VW", "Multivan"), {{"carlabel", "VW T6 Multivan 2.0 TDI"}}, true},
        {"literal plus", model("Ford", "Ka+"), {{"manufacturer", "Ford"}, {"carlabel", "Ford Ka+ 1.2"}}, true},
        {"plus keeps its meaning too", model("Ford", "Ka+"), {{"manufacturer", "Ford"}, {"carlabel", "Ford Kaa"}},
         true},
        {"REGEXP form", model("BMW", "3er Reihe (GT)"),
         {{"manufacturer", "BMW"}, {"carlabel", "BMW 320d Gran Turismo"}}, true},
        {"PREGEXP form", model("BMW", "3er Reihe (alle)"), {{"manufacturer", "BMW"}, {"carlabel", "BMW 320d Touring"}},
         true},
        {"PREGEXP look-ahead", model("BMW", "3er Reihe (alle)"), {{"manufacturer", "BMW"}, {"carlabel", "BMW 300 PS"}},
         false},
    });
}

// The make lists show one entry for a make the catalogue writes two ways;
// a mask on it finds listings under either spelling.
TEST(KFZFilterTest, AMakeWrittenTwoWays)
{
    const auto model = MakeAndModels;
    // The spellings work in both directions, for the make alone and together with a model, and
    // they cover accents, a longer name and capitals. The refused rows set the limit: the right
    // make with another model is still no match, and neither is a different make.
    RunCases({
        {"other spelling", model("Citroen", "Alle"), {{"manufacturer", "Citroën"}, {"carlabel", "Citroën C4"}}, true},
        {"own spelling", model("Citroen", "Alle"), {{"manufacturer", "Citroen"}, {"carlabel", "Citroen C4"}}, true},
        {"model of the other spelling", model("Citroen", "C5 X"),
         {{"manufacturer", "Citroën"}, {"carlabel", "Citroën C5 X Hybrid"}}, true},
        {"model under the own spelling", model("Citroën", "C4"),
         {{"manufacturer", "Citroen"}, {"carlabel", "Citroen C4 1.2"}}, true},
        {"several names", model("Citroen", "C1;C4"), {{"manufacturer", "Citroën"}, {"carlabel", "Citroën C4"}},
         true},
        {"other model", model("Citroen", "C5 X"), {{"manufacturer", "Citroën"}, {"carlabel", "Citroën C4"}}, false},
        {"longer name", model("DS", "DS7 Crossback"),
         {{"manufacturer", "DS Automobiles"}, {"carlabel", "DS Automobiles DS7 Crossback"}}, true},
        {"upper case", model("Ferrari", "Monza"), {{"manufacturer", "FERRARI"}, {"carlabel", "FERRARI Monza SP1"}},
         true},
        {"other make", model("Citroen", "Alle"), {{"manufacturer", "Fiat"}, {"carlabel", "Fiat 500"}}, false},
    });
}

TEST(KFZFilterTest, ChoicesAndEquipment)
{
    // The fields belong to TKFZSearchFields, whose members a TKFZSearchEntry has too, so one
    // helper serves all the choice lists.
    const auto set = [](QString TKFZSearchFields::* f, const char* v) {
        return [=](TKFZSearchEntry& m) { m.*f = QString::fromUtf8(v); };
    };
    // Switches a wish for equipment on; the open mask has none of those used below.
    const auto flag = [](bool TKFZSearchFields::* f) { return [=](TKFZSearchEntry& m) { m.*f = true; }; };
    const auto crash = [](TCrashCars c) { return [=](TKFZSearchEntry& m) { m.CrashCars = c; }; };
    // Emission class is a minimum, so Euro 5 takes 5 and 6 but not 4, while "Klimaanlage" means
    // type 2 exactly. The wider climate choice looks at the air condition flag instead. Equipment
    // is refused by an explicit "0", given as text or as a number; an absent key passes. The usage
    // state is compared as text, so "3" marks an accident car and "03" does not. The unknown body
    // type "Foo" has no code and meets a listing that has none either. Park assistance is read
    // from the key "hasepc".
    RunCases({
        {"body type", set(&TKFZSearchFields::Build, "Kombi;Limousine"), {}, true},
        {"other body type", set(&TKFZSearchFields::Build, "Kombi"), {}, false},
        {"empty body types", set(&TKFZSearchFields::Build, ""), {}, false},
        {"unknown name, no code", set(&TKFZSearchFields::Build, "Foo"), {{"build", nullptr}}, true},
        {"colour", set(&TKFZSearchFields::Color, "Schwarz"), {}, true},
        {"fuel", set(&TKFZSearchFields::Fuel, "Diesel"), {}, false},
        {"manual", set(&TKFZSearchFields::Gear, "Schaltgetriebe"), {}, true},
        {"automatic", set(&TKFZSearchFields::Gear, "Automatik"), {}, false},
        {"automatic listing", set(&TKFZSearchFields::Gear, "Automatik"), {{"gear", "1"}}, true},
        {"emission 4", set(&TKFZSearchFields::EmissionClass, "Euro 5"), {{"emissionclass", "4"}}, false},
        {"emission 5", set(&TKFZSearchFields::EmissionClass, "Euro 5"), {{"emissionclass", "5"}}, true},
        {"emission 6", set(&TKFZSearchFields::EmissionClass, "Euro 5"), {}, true},
        {"emission any", set(&TKFZSearchFields::EmissionClass, "Beliebig"), {{"emissionclass", "1"}}, true},
        {"climate 2", set(&TKFZSearchFields::ClimateType, "Klimaanlage"), {}, true},
        {"climate 3", set(&TKFZSearchFields::ClimateType, "Klimaanlage"), {{"ctype", "3"}}, false},
        {"air condition", set(&TKFZSearchFields::ClimateType, "Klimaanlage oder Automatik"),
         {{"hasaircondition", "0"}}, false},
        {"air condition absent", set(&TKFZSearchFields::ClimateType, "Klimaanlage oder Automatik"), {}, true},
        {"only accident cars", crash(ccOnlyShow), {}, false},
        {"accident car", crash(ccOnlyShow), {{"usagestate", "3"}}, true},
        {"no accident cars", crash(ccDontShow), {{"usagestate", "3"}}, false},
        {"usage state 03", crash(ccDontShow), {{"usagestate", "03"}}, true},
        {"xenon missing", flag(&TKFZSearchFields::HasXenon), {{"hasxenon", "0"}}, false},
        {"xenon absent", flag(&TKFZSearchFields::HasXenon), {}, true},
        {"park assistance", flag(&TKFZSearchFields::HasParkAssistance), {{"hasepc", "0"}}, false},
        {"hitch", flag(&TKFZSearchFields::HasHitch), {{"hashitch", 0}}, false},
        {"VAT", flag(&TKFZSearchFields::IsMwSt), {{"isvat", "1"}}, true},
        {"unread flag", flag(&TKFZSearchFields::HasSeatHeating), {}, true},
    });
}

} // namespace
