/*
 * Lets several vehicle classes run the same filter tests by way of templates over a traits struct.
 * AnyMask makes a mask that rejects nothing, Bench joins it to the class's base listing and keys,
 * and the case runners then change one thing at a time, so each verdict can be put down to that
 * change. Distance is the one criterion whose expected result depends on the class, which the
 * caller states with a bool. ExpectOffer serves the other kind of test, where a complete answer
 * was parsed.
 */
#pragma once
// Shared by the tests of the semi-trailer, tractor-unit, caravan and
// motorcycle parsers: an open mask of any class, the filter bench of a
// class, the table of the criteria these classes share, equipment tables,
// and the comparison of recorded offers.
//
// A class is described by a traits struct C with
//   using Parser;                       the class's parser
//   static nlohmann::json Base();       a listing that every open mask accepts
//   static const TFeedKeySet& Keys();   the class's feed keys

#include "SerialTestSupport.h"

#include <memory>

namespace classtest {

using nlohmann::json;
using serialtest::Changed;
using serialtest::TFilterBench;

// A mask of any class that accepts every listing: every bound and choice
// the class has is open.
template <class TMask>
std::unique_ptr<TMask> AnyMask(int AID)
{
    auto m = std::make_unique<TMask>();
    m->ID = AID;
    // Make and model are opened by "Alle" with a capital, not by "beliebig"; in lower case "alle"
    // would be searched for as a make.
    m->CarLabel = m->Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    m->CostsFrom = m->CostsTo = m->ConstructionYearFrom = m->ConstructionYearTo = any;
    m->KilometerFrom = m->KilometerTo = any;
    // The classes have different criteria. Each block is compiled only if the mask has the named
    // field, so one template fits them all. Only the first field of a group is tested: a mask with
    // Build must also have ClimateType, and one with PowerFrom also PowerTo. A new criterion needs
    // its own block here, or its default value may make the open mask reject listings.
    if constexpr (requires { m->Build; })
        m->Build = m->ClimateType = any;
    if constexpr (requires { m->Category; })
        m->Category = any;
    if constexpr (requires { m->Fuel; })
        m->Fuel = any;
    if constexpr (requires { m->Color; })
        m->Color = any;
    if constexpr (requires { m->Gear; })
        m->Gear = any;
    if constexpr (requires { m->PowerFrom; })
        m->PowerFrom = m->PowerTo = any;
    if constexpr (requires { m->Axes; })
        m->Axes = any;
    if constexpr (requires { m->TotalWeightFrom; })
        m->TotalWeightFrom = m->TotalWeightTo = any;
    if constexpr (requires { m->EmissionClass; })
        m->EmissionClass = any;
    if constexpr (requires { m->CapacityFrom; })
        m->CapacityFrom = m->CapacityTo = any;
    m->IsActive = true;
    return m;
}

template <class C>
using TBench = TFilterBench<typename C::Parser>;

template <class C>
TBench<C> Bench()
{
    // AnyMask is handed over as a function, not as a finished mask, so the bench can make an open
    // mask for every change it is given.
    return TBench<C>(AnyMask<typename C::Parser::TMask>, C::Base(), C::Keys());
}

// Each equipment flag asks for its listing key: "0" rejects, any other
// text and an absent key pass.
template <class C, class F>
void RunEquipmentCases(std::initializer_list<std::pair<bool F::*, const char*>> AFlags)
{
    using B = TBench<C>;
    const auto bench = Bench<C>();
    // The control: a mask that does not ask for the flag has to accept even a "0", which shows
    // that the rejection below comes from the flag and not from the listing.
    const auto open = bench.Filters({[](typename B::TMask&) {}});
    for (const auto& [flag, key] : AFlags) {
        const auto filters = bench.Filters({B::Flag(flag)});
        TMaskClaim claim;
        // The null takes the key out of the listing, so the three texts tried against the flag are
        // "0", "1" and none at all.
        EXPECT_FALSE(bench.Claims(filters, {{key, "0"}}, claim)) << key;
        EXPECT_TRUE(bench.Claims(filters, {{key, "1"}}, claim)) << key;
        EXPECT_TRUE(bench.Claims(filters, {{key, nullptr}}, claim)) << key;
        EXPECT_TRUE(bench.Claims(open, {{key, "0"}}, claim)) << key;
    }
}

// The criteria every one of these classes tests alike: marketplace, free
// text, country, distance, seller, make, model, first registration, price
// and accident state, and the claim of the last accepting mask.
// ADistanceWhateverCountry: the distance test also runs for a mask with
// other countries than Germany.
template <class C>
void RunSharedCases(bool ADistanceWhateverCountry)
{
    using B = TBench<C>;
    using M = typename B::TMask;
    using D = TSearchEntryData;
    // The type is spelled out because a bare lambda would not share one type with the other
    // changes in the lists below.
    const typename B::TChange open = [](M&) {};
    const auto bench = Bench<C>();

    const auto openFilters = bench.Filters({open});
    TMaskClaim claim;
    // The last argument holds the searched marketplaces. Platforms 3 and 100 both count as
    // marketplace 1, whereas 16 and 2 stand for themselves, so 2 is rejected when only 1 is
    // searched.
    EXPECT_TRUE(bench.Claims(openFilters, {{"platform", "3"}}, claim, {1}));
    EXPECT_TRUE(bench.Claims(openFilters, {{"platform", "100"}}, claim, {1}));
    EXPECT_TRUE(bench.Claims(openFilters, {{"platform", "16"}}, claim, {16}));
    EXPECT_FALSE(bench.Claims(openFilters, {{"platform", "2"}}, claim, {1}));

    // A plain model has to follow the make directly and end where a word ends: on "Krone Cool
    // Liner 460" the model "Cool" matches, "Coo" and "Liner" do not. An underscore stands for the
    // blank. REGEXP('...') is searched for anywhere in the title, with or without the make.
    const auto model = B::Model;
    // Make and title are set together, since the make is compared with the manufacturer and the
    // model with the title.
    const json krone = {{"manufacturer", "Krone"}, {"carlabel", "Krone Cool Liner 460"}};
    // The bound's own month is included. A bare year starts in January, so "2015" accepts 01/2015
    // and rejects 12/2014, and "01.06.2015" works like "06/2015". The listing's 01/0001 stands for
    // a missing date and passes only an open bound; an unreadable bound such as "13/2015" rejects.
    const auto from = [](const char* b) { return B::Set(&D::ConstructionYearFrom, b); };
    // The upper bound includes its month as well. A listing of 01/1900 is rejected although it
    // lies before the bound.
    const auto to = [](const char* b) { return B::Set(&D::ConstructionYearTo, b); };
    // A mask can name several countries, separated by semicolons. The codes D and DE both mean
    // Deutschland.
    const auto country = [](const char* c) { return B::Set(&M::Country, c); };
    // The state is compared as text: "3" is an accident vehicle, while "03" is not and passes
    // ccDontShow. The value is captured by copy because the change runs later.
    const auto crash = [](TCrashCars c) -> typename B::TChange { return [=](M& m) { m.CrashCars = c; }; };
    // In the listing "1" is a private seller and "2" a dealer; a listing without a seller does not
    // pass as a dealer's.
    const auto seller = [](TOfferors o) -> typename B::TChange { return [=](M& m) { m.Offeror = o; }; };
    // One case that holds is enough. With the address "y" the first case fails and "krone" in the
    // title decides. With an empty address the listing is rejected at the first case, although the
    // title would match.
    const char* anyOnAddress =
        R"({"type":1,"count":2,"cases":[{"field":1,"type":0,"value":"x"},{"field":0,"type":0,"value":"krone"}]})";
    // Here both cases have to hold: "cool" must be in the title and "defekt" must not, so "Krone
    // Cool defekt" fails on the second.
    const char* allOnTitle =
        R"({"type":0,"count":2,"cases":[{"field":0,"type":2,"value":"cool"},{"field":2,"type":1,"value":"defekt"}]})";

    // The group in '(Liner|Dry) 4' must keep its brackets: it finds "Liner 460" but not "Liner
    // 24", which 'Liner|Dry 4' would accept by its first half. A mask with a broken expression,
    // broken JSON or fewer cases than its count matches nothing. Price bounds include their value,
    // so 25000 passes "to 25000". An empty price bound acts as 0: as the upper one it rejects a
    // price of 1, as the lower one it accepts 0. An empty make rejects, an empty model accepts.
    bench.Run({
        {"open mask", open, {}, true},
        {"make", B::Set(&D::CarLabel, "Krone"), krone, true},
        {"other make", B::Set(&D::CarLabel, "Kögel"), krone, false},
        {"empty make", B::Set(&D::CarLabel, ""), krone, false},
        {"alle in lower case is a make", B::Set(&D::CarLabel, "alle"), krone, false},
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
        {"free text in the title", B::Set(&D::TextSearch, "cool liner"), krone, true},
        {"plain free text never reads the address", B::Set(&D::TextSearch, "scheckheft"),
         {{"address", "Scheckheft gepflegt"}}, false},
        {"conditions, all hold", B::Set(&D::TextSearch, allOnTitle), krone, true},
        {"conditions, one fails", B::Set(&D::TextSearch, allOnTitle), {{"carlabel", "Krone Cool defekt"}}, false},
        {"any of them, empty address first", B::Set(&D::TextSearch, anyOnAddress),
         Changed(krone, {{"address", ""}}), false},
        {"any of them, address given", B::Set(&D::TextSearch, anyOnAddress), Changed(krone, {{"address", "y"}}),
         true},
        {"broken conditions", B::Set(&D::TextSearch, "{\"type\":"), {}, false},
        {"more conditions than cases", B::Set(&D::TextSearch, R"({"type":0,"count":2,"cases":[]})"), {}, false},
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
        {"price at the bound", B::Set(&D::CostsTo, "25000"), {{"price", "25000"}}, true},
        {"price above", B::Set(&D::CostsTo, "25000"), {{"price", "25001"}}, false},
        {"price below", B::Set(&D::CostsFrom, "25000"), {{"price", "24999"}}, false},
        {"empty upper bound", B::Set(&D::CostsTo, ""), {{"price", "1"}}, false},
        {"empty lower bound", B::Set(&D::CostsFrom, ""), {{"price", "0"}}, true},
        {"price any in capitals", B::Set(&D::CostsTo, "BELIEBIG"), {{"price", "999999"}}, true},
        {"only accident vehicles", crash(ccOnlyShow), {{"usagestate", "1"}}, false},
        {"accident vehicle", crash(ccOnlyShow), {{"usagestate", "3"}}, true},
        {"no accident vehicles", crash(ccDontShow), {{"usagestate", "3"}}, false},
        {"usage state 03", crash(ccDontShow), {{"usagestate", "03"}}, true},
    });

    const auto radius = [](const char* r) { return B::Radius(r); };
    // Distances count in whole kilometres and must stay below a limit that grows with the radius:
    // 20 km ends before 20, 50 km before 55 and 200 km before 210. So 54.2 counts as 54 and
    // passes, 55.2 as 55 and fails, and a radius of 0 accepts nothing. A latitude that is missing,
    // 0 or written with a comma is no position and fails any set radius. The negated parameter
    // marks the rows where the classes differ; a listing from an unwanted country is rejected
    // however near it is.
    bench.Run({
        {"20 km: 19", radius("20 km"), B::At(19.2), true},
        {"20 km: 20", radius("20 km"), B::At(20.2), false},
        {"50 km: 54", radius("50 km"), B::At(54.2), true},
        {"50 km: 55", radius("50 km"), B::At(55.2), false},
        {"200 km: 209", radius("200 km"), B::At(209.2), true},
        {"200 km: 210", radius("200 km"), B::At(210.2), false},
        {"no latitude", radius("50 km"), {{"lat", nullptr}}, false},
        {"latitude 0", radius("50 km"), {{"lat", "0"}, {"lon", "8"}}, false},
        {"decimal comma", radius("50 km"), {{"lat", "50,1"}, {"lon", "8"}}, false},
        {"any radius", radius("beliebig"), B::At(400), true},
        {"radius 0", radius("0 km"), B::At(0.2), false},
        {"centre unknown",
         [](M& m) {
             // The usual radius is set first and then loses its centre, so even a listing 1 km
             // away is rejected.
             B::Radius("50 km")(m);
             m.Lat = 0;
         },
         B::At(1), false},
        {"Germany by name", B::Radius("20 km", "Deutschland"), B::At(30), false},
        {"any country", B::Radius("20 km", "beliebig"), B::At(30), !ADistanceWhateverCountry},
        {"Germany among others", B::Radius("20 km", "Österreich;Deutschland"),
         Changed(B::At(30), {{"countrycode", "D"}}), !ADistanceWhateverCountry},
        {"Austria and near", B::Radius("50 km", "Österreich"), Changed(B::At(30), {{"countrycode", "AT"}}),
         true},
        {"Austria and far", B::Radius("50 km", "Österreich"), Changed(B::At(60), {{"countrycode", "AT"}}),
         !ADistanceWhateverCountry},
        {"near, not Austria", B::Radius("50 km", "Österreich"), Changed(B::At(30), {{"countrycode", "DE"}}),
         false},
    });

    // Every mask is tested: the last accepting one claims the listing, a
    // mask that cannot be evaluated rejects for itself only.
    const typename B::TChange hits = [](M& m) {
        // Every setting a claim copies from its mask differs here from the plain open mask, so the
        // claim shows whose settings it has.
        m.HighlightVehicles = m.DoDirectCall = m.DoEmailNotify = m.DoAppNotify = true;
        m.HighlightColor = 0xFF00FF00;
    };
    const auto koegel = B::Set(&D::CarLabel, "Kögel");
    // The open mask and hits both accept, and hits, second in the list, wins with id 2. The broken
    // third mask neither ends the loop nor undoes the claim, and the fourth rejects by its make.
    ASSERT_TRUE(bench.Claims(bench.Filters({open, hits, B::Set(&D::TextSearch, "{broken"), koegel}), krone, claim));
    EXPECT_EQ(serialtest::AsTuple(claim), std::make_tuple(2, true, true, true, true, TAlphaColor(0xFF00FF00)));

    TMaskClaim untouched;
    // The 99 is a marker: without an accepting mask, or without masks at all, the claim has to
    // stay exactly as the caller passed it in.
    untouched.ID = 99;
    EXPECT_FALSE(bench.Claims(bench.Filters({koegel}), krone, untouched));
    EXPECT_FALSE(bench.Claims(bench.Filters({}), krone, untouched));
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
    // The cast narrows the comparison to the class's own field struct, since the inherited fields
    // were compared above. The result is a single yes or no that names no field, so the whole
    // offer is printed when it fails.
    EXPECT_TRUE(static_cast<const F&>(AOffer) == static_cast<const F&>(AExpected))
        << AOffer.AsJSON().toStdString();
}

} // namespace classtest
