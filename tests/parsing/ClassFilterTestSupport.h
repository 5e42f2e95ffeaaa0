#pragma once
// Shared by the filter tests of the classes that test their masks one after
// another: listings made from a class's base listing, one-mask claims, and
// the table of criteria that these classes have in common.
//
// A class is described by a traits struct C with
//   using Parser, Mask;  static nlohmann::json Base();  a listing that every
//   open mask accepts;   static std::unique_ptr<Mask> Open(int AID);  a mask
//   that accepts every listing;  static const TFeedKeySet& Keys();

#include "SerialTestSupport.h"

#include <functional>
#include <memory>

namespace classtest {

using nlohmann::json;
using serialtest::Changed;

// Latitude of a point AKm km due north of 50° N (on the earth sphere of
// 6380 km that distances use), and a listing position there at 8° E.
double NorthOf50(double AKm);
json At(double ALat);

template <class C>
using TMaskChange = std::function<void(typename C::Mask&)>;

template <class C>
struct TCase {
    const char* Name;
    TMaskChange<C> Mask;
    json Listing;  // keys that replace those of C::Base()
    bool Expected;
};

const TSEMarketplaces DefaultMarketplaces{1, 2, 16};

// Whether the masks claim the listing; AClaim gets the claim.
template <class C>
bool ClaimsWith(typename C::Parser& AParser, TObjectList<typename C::Mask> AMasks, const json& AListing,
                TMaskClaim& AClaim, const TSEMarketplaces& AMarketplaces = DefaultMarketplaces)
{
    const auto filters = AParser.PrepareSearches(std::move(AMasks));
    const auto item = serialtest::ItemOf(C::Keys(), Changed(C::Base(), AListing));
    return AParser.ValidWithFilter(item->Item, AMarketplaces, filters, AClaim);
}

// Whether one open mask, changed by AChange, claims the listing.
template <class C>
bool Claims(typename C::Parser& AParser, const TMaskChange<C>& AChange, const json& AListing,
            const TSEMarketplaces& AMarketplaces = DefaultMarketplaces)
{
    TObjectList<typename C::Mask> masks;
    masks.push_back(C::Open(1));
    AChange(*masks.back());
    TMaskClaim claim;
    return ClaimsWith<C>(AParser, std::move(masks), AListing, claim, AMarketplaces);
}

template <class C>
void RunCases(std::initializer_list<TCase<C>> ACases)
{
    typename C::Parser parser;
    for (const TCase<C>& c : ACases)
        EXPECT_EQ(Claims<C>(parser, c.Mask, c.Listing), c.Expected) << c.Name;
}

template <class C, class F>
TMaskChange<C> Set(QString F::* AField, const char* AValue)
{
    return [=](typename C::Mask& m) { m.*AField = QString::fromUtf8(AValue); };
}

template <class C, class F>
TMaskChange<C> Flag(bool F::* AField)
{
    return [=](typename C::Mask& m) { m.*AField = true; };
}

// Each equipment flag asks for its listing key: "0" rejects, any other
// text and an absent key pass.
template <class C, class F>
void RunEquipmentCases(std::initializer_list<std::pair<bool F::*, const char*>> AFlags)
{
    typename C::Parser parser;
    for (const auto& [flag, key] : AFlags) {
        const TMaskChange<C> require = Flag<C>(flag);
        EXPECT_FALSE(Claims<C>(parser, require, {{key, "0"}})) << key;
        EXPECT_TRUE(Claims<C>(parser, require, {{key, "1"}})) << key;
        EXPECT_TRUE(Claims<C>(parser, require, {{key, nullptr}})) << key;
        EXPECT_TRUE(Claims<C>(parser, [](typename C::Mask&) {}, {{key, "0"}})) << key;
    }
}

template <class C>
TMaskChange<C> Radius(const char* ARadius, const char* ACountry = "")
{
    return [=](typename C::Mask& m) {
        m.PostalCode = QStringLiteral("60311");
        m.PostalRadius = QString::fromUtf8(ARadius);
        m.Country = QString::fromUtf8(ACountry);
        m.Lat = 50;
        m.Lon = 8;
    };
}

// The criteria every one of these classes tests alike: marketplace, free
// text, country, distance, seller, make, model, first registration, price
// and accident state, and the claim of the last accepting mask.
// ADistanceWhateverCountry: the distance test also runs for a mask with
// other countries than Germany.
template <class C>
void RunSharedCases(bool ADistanceWhateverCountry)
{
    using M = typename C::Mask;
    using D = TSearchEntryData;
    const TMaskChange<C> open = [](M&) {};
    typename C::Parser parser;

    EXPECT_TRUE(Claims<C>(parser, open, {{"platform", "3"}}, {1}));
    EXPECT_TRUE(Claims<C>(parser, open, {{"platform", "100"}}, {1}));
    EXPECT_TRUE(Claims<C>(parser, open, {{"platform", "16"}}, {16}));
    EXPECT_FALSE(Claims<C>(parser, open, {{"platform", "2"}}, {1}));

    const auto model = [](const char* AMake, const char* AModel) -> TMaskChange<C> {
        return [=](M& m) {
            m.CarLabel = QString::fromUtf8(AMake);
            m.Model = QString::fromUtf8(AModel);
        };
    };
    const json krone = {{"manufacturer", "Krone"}, {"carlabel", "Krone Cool Liner 460"}};
    const auto from = [](const char* b) { return Set<C>(&D::ConstructionYearFrom, b); };
    const auto to = [](const char* b) { return Set<C>(&D::ConstructionYearTo, b); };
    const auto country = [](const char* c) { return Set<C>(&M::Country, c); };
    const auto crash = [](TCrashCars c) -> TMaskChange<C> { return [=](M& m) { m.CrashCars = c; }; };
    const auto seller = [](TOfferors o) -> TMaskChange<C> { return [=](M& m) { m.Offeror = o; }; };
    const char* anyOnAddress =
        R"({"type":1,"count":2,"cases":[{"field":1,"type":0,"value":"x"},{"field":0,"type":0,"value":"krone"}]})";
    const char* allOnTitle =
        R"({"type":0,"count":2,"cases":[{"field":0,"type":2,"value":"cool"},{"field":2,"type":1,"value":"defekt"}]})";

    RunCases<C>({
        {"open mask", open, {}, true},
        {"make", Set<C>(&D::CarLabel, "Krone"), krone, true},
        {"other make", Set<C>(&D::CarLabel, "Kögel"), krone, false},
        {"empty make", Set<C>(&D::CarLabel, ""), krone, false},
        {"alle in lower case is a make", Set<C>(&D::CarLabel, "alle"), krone, false},
        {"model", model("Krone", "Cool_Liner"), krone, true},
        {"model, then a blank", model("Krone", "Cool"), krone, true},
        {"model inside a word", model("Krone", "Coo"), krone, false},
        {"model without its make", model("Krone", "Liner"), krone, false},
        {"any model", model("Krone", "Alle"), krone, true},
        {"empty model", model("Krone", ""), krone, true},
        {"expression", model("Krone", "REGEXP('LINER|MEGA')"), krone, true},
        {"expression without the make", model("Krone", "REGEXP('cool')"), Changed(krone, {{"carlabel", "Cool Liner"}}),
         true},
        {"plain model after its make", model("Krone", "Cool"), Changed(krone, {{"carlabel", "Cool Liner"}}), false},
        {"expression keeps its brackets", model("Krone", "REGEXP('(Liner|Dry) 4')"), krone, true},
        {"expression's group closes where written", model("Krone", "REGEXP('(Liner|Dry) 4')"),
         Changed(krone, {{"carlabel", "Krone Cool Liner 24"}}), false},
        {"broken expression", model("Krone", "REGEXP('(')"), krone, false},
        {"free text in the title", Set<C>(&D::TextSearch, "cool liner"), krone, true},
        {"plain free text never reads the address", Set<C>(&D::TextSearch, "scheckheft"),
         {{"address", "Scheckheft gepflegt"}}, false},
        {"conditions, all hold", Set<C>(&D::TextSearch, allOnTitle), krone, true},
        {"conditions, one fails", Set<C>(&D::TextSearch, allOnTitle), {{"carlabel", "Krone Cool defekt"}}, false},
        {"any of them, empty address first", Set<C>(&D::TextSearch, anyOnAddress),
         Changed(krone, {{"address", ""}}), false},
        {"any of them, address given", Set<C>(&D::TextSearch, anyOnAddress), Changed(krone, {{"address", "y"}}),
         true},
        {"broken conditions", Set<C>(&D::TextSearch, "{\"type\":"), {}, false},
        {"more conditions than cases", Set<C>(&D::TextSearch, R"({"type":0,"count":2,"cases":[]})"), {}, false},
        {"Germany as D", country("Österreich;Deutschland"), {{"countrycode", "D"}}, true},
        {"Germany as DE", country("Deutschland"), {{"countrycode", "DE"}}, true},
        {"other country", country("Österreich"), {{"countrycode", "DE"}}, false},
        {"Austria", country("Österreich"), {{"countrycode", "AT"}}, true},
        {"any country, capital", country("Beliebig"), {{"countrycode", "AT"}}, true},
        {"private wanted", seller(ofPrivate), {{"offeror", "2"}}, false},
        {"private", seller(ofPrivate), {{"offeror", "1"}}, true},
        {"dealer", seller(ofDealer), {{"offeror", "2"}}, true},
        {"dealer, no seller", seller(ofDealer), {{"offeror", nullptr}}, false},
        {"from 06/2015: 05/2015", from("06/2015"), {{"constructionyear", "05/2015"}}, false},
        {"from 06/2015: 06/2015", from("06/2015"), {{"constructionyear", "06/2015"}}, true},
        {"from 06/2015: 07/2015", from("06/2015"), {{"constructionyear", "07/2015"}}, true},
        {"from 06/2015: missing", from("06/2015"), {{"constructionyear", "01/0001"}}, false},
        {"to 06/2015: 06/2015", to("06/2015"), {{"constructionyear", "06/2015"}}, true},
        {"to 06/2015: 07/2015", to("06/2015"), {{"constructionyear", "07/2015"}}, false},
        {"from 2015: 01/2015", from("2015"), {{"constructionyear", "01/2015"}}, true},
        {"from 2015: 12/2014", from("2015"), {{"constructionyear", "12/2014"}}, false},
        {"to 2015: 1900", to("2015"), {{"constructionyear", "01/1900"}}, false},
        {"from, any in capitals", from("Beliebig"), {{"constructionyear", "01/0001"}}, true},
        {"dotted date", from("01.06.2015"), {{"constructionyear", "05/2015"}}, false},
        {"unreadable bound", from("13/2015"), {}, false},
        {"price at the bound", Set<C>(&D::CostsTo, "25000"), {{"price", "25000"}}, true},
        {"price above", Set<C>(&D::CostsTo, "25000"), {{"price", "25001"}}, false},
        {"price below", Set<C>(&D::CostsFrom, "25000"), {{"price", "24999"}}, false},
        {"empty upper bound", Set<C>(&D::CostsTo, ""), {{"price", "1"}}, false},
        {"empty lower bound", Set<C>(&D::CostsFrom, ""), {{"price", "0"}}, true},
        {"price any in capitals", Set<C>(&D::CostsTo, "BELIEBIG"), {{"price", "999999"}}, true},
        {"only accident vehicles", crash(ccOnlyShow), {{"usagestate", "1"}}, false},
        {"accident vehicle", crash(ccOnlyShow), {{"usagestate", "3"}}, true},
        {"no accident vehicles", crash(ccDontShow), {{"usagestate", "3"}}, false},
        {"usage state 03", crash(ccDontShow), {{"usagestate", "03"}}, true},
    });

    const auto radius = [](const char* r) { return Radius<C>(r); };
    RunCases<C>({
        {"20 km: 19", radius("20 km"), At(NorthOf50(19.2)), true},
        {"20 km: 20", radius("20 km"), At(NorthOf50(20.2)), false},
        {"50 km: 54", radius("50 km"), At(NorthOf50(54.2)), true},
        {"50 km: 55", radius("50 km"), At(NorthOf50(55.2)), false},
        {"200 km: 209", radius("200 km"), At(NorthOf50(209.2)), true},
        {"200 km: 210", radius("200 km"), At(NorthOf50(210.2)), false},
        {"no latitude", radius("50 km"), {{"lat", nullptr}}, false},
        {"latitude 0", radius("50 km"), {{"lat", "0"}, {"lon", "8"}}, false},
        {"decimal comma", radius("50 km"), {{"lat", "50,1"}, {"lon", "8"}}, false},
        {"any radius", radius("beliebig"), At(NorthOf50(400)), true},
        {"radius 0", radius("0 km"), At(NorthOf50(0.2)), false},
        {"centre unknown",
         [](M& m) {
             Radius<C>("50 km")(m);
             m.Lat = 0;
         },
         At(NorthOf50(1)), false},
        {"Germany by name", Radius<C>("20 km", "Deutschland"), At(NorthOf50(30)), false},
        {"any country", Radius<C>("20 km", "beliebig"), At(NorthOf50(30)), !ADistanceWhateverCountry},
        {"Germany among others", Radius<C>("20 km", "Österreich;Deutschland"),
         Changed(At(NorthOf50(30)), {{"countrycode", "D"}}), !ADistanceWhateverCountry},
        {"Austria and near", Radius<C>("50 km", "Österreich"), Changed(At(NorthOf50(30)), {{"countrycode", "AT"}}),
         true},
        {"Austria and far", Radius<C>("50 km", "Österreich"), Changed(At(NorthOf50(60)), {{"countrycode", "AT"}}),
         !ADistanceWhateverCountry},
        {"near, not Austria", Radius<C>("50 km", "Österreich"), Changed(At(NorthOf50(30)), {{"countrycode", "DE"}}),
         false},
    });

    // Every mask is tested: the last accepting one claims the listing, a
    // mask that cannot be evaluated rejects for itself only.
    TObjectList<M> masks;
    masks.push_back(C::Open(10));
    masks.push_back(C::Open(20));
    M& second = *masks.back();
    second.HighlightVehicles = second.DoDirectCall = second.DoEmailNotify = second.DoAppNotify = true;
    second.HighlightColor = 0xFF00FF00;
    masks.push_back(C::Open(30));
    masks.back()->TextSearch = QStringLiteral("{broken");
    masks.push_back(C::Open(40));
    masks.back()->CarLabel = QStringLiteral("Kögel");
    TMaskClaim claim;
    ASSERT_TRUE(ClaimsWith<C>(parser, std::move(masks), krone, claim));
    EXPECT_EQ(claim.ID, 20);
    EXPECT_TRUE(claim.HighlightVehicles && claim.DoDirectCall && claim.DoEmailNotify && claim.DoAppNotify);
    EXPECT_EQ(claim.HighlightColor, 0xFF00FF00u);

    TMaskClaim untouched;
    untouched.ID = 99;
    TObjectList<M> none;
    none.push_back(C::Open(10));
    none.back()->CarLabel = QStringLiteral("Kögel");
    EXPECT_FALSE(ClaimsWith<C>(parser, std::move(none), krone, untouched));
    EXPECT_EQ(untouched.ID, 99);
    EXPECT_FALSE(ClaimsWith<C>(parser, TObjectList<M>(), krone, untouched));
    EXPECT_EQ(untouched.ID, 99);
}

// A worker's query: the marketplaces of the recorded answers and a user in
// Munich.
TSearchQueryAll RecordedQuery();

// Compares every field that a pass fills: the shared ones one by one, the
// class's own in one go.
void ExpectSharedFields(const TDataEntry& AOffer, const TDataEntry& AExpected);
template <class TEntry>
void ExpectOffer(const TEntry& AOffer, const TEntry& AExpected)
{
    ExpectSharedFields(AOffer, AExpected);
    using F = typename TEntry::TFields;
    EXPECT_TRUE(static_cast<const F&>(AOffer) == static_cast<const F&>(AExpected))
        << AOffer.AsJSON().toStdString();
}

} // namespace classtest
