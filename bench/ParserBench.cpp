// One pass of the car worker and one of the van worker: a feed answer of
// 1,000 listings parsed and tested against 100 active masks, beside the bare
// JSON parse of the same bytes.

#include "QOR.Data.Parser.Hub.h"
#include "QOR.Data.Parser.KFZ.h"
#include "QOR.Data.Parser.TruckSmall.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <simdjson.h>

#include <random>

namespace {

// Both answers are built with this count and both passes report it as items processed, so the
// rates stay right when it changes.
constexpr int Listings = 1000;
constexpr int Masks = 100;

struct TModel {
    const char* Make;
    const char* Model;  // as the mask chooses it
    const char* Label;  // as a listing names it
};

// Listings and masks draw from the same table, so the makes and models asked for do occur in the
// answer. Some mask names are not part of their label, such as "3er Reihe (alle)" beside "BMW 320d
// Touring", so a plain text comparison would not pair them.
const TModel Models[] = {
    {"VW", "Golf", "VW Golf 1.4 TSI Comfortline"},  {"VW", "Polo", "VW Polo 1.0 Trendline"},
    {"VW", "Passat", "VW Passat Variant 2.0 TDI"},  {"VW", "Multivan", "VW T6 Multivan 2.0 TDI"},
    {"BMW", "3er Reihe (alle)", "BMW 320d Touring"}, {"BMW", "5er Reihe (alle)", "BMW 530d xDrive"},
    {"BMW", "3er Reihe (GT)", "BMW 320d Gran Turismo"}, {"Mercedes-Benz", "C 200", "Mercedes-Benz C 200 T-Modell"},
    {"Mercedes-Benz", "E 220", "Mercedes-Benz E 220 d Avantgarde"}, {"Audi", "A4", "Audi A4 Avant 2.0 TDI"},
    {"Audi", "A6", "Audi A6 3.0 TDI quattro"},      {"Opel", "Astra", "Opel Astra K Sports Tourer"},
    {"Opel", "Corsa", "Opel Corsa E 1.2"},          {"Ford", "Focus", "Ford Focus Turnier 1.5"},
    {"Ford", "Ka+", "Ford Ka+ 1.2"},                {"Skoda", "Octavia", "Skoda Octavia Combi RS"},
    {"Toyota", "Yaris", "Toyota Yaris Hybrid"},     {"Renault", "Clio", "Renault Clio IV 0.9 TCe"},
    {"Seat", "Leon", "Seat Leon ST 1.4 TSI"},       {"Hyundai", "i30", "Hyundai i30 cw 1.6"},
};

// These texts go into the "address" field of the listings. They contain the words the masks search
// for, partly in other case or inside longer words: "Scheckheftgepflegt" for "scheckheft",
// "Unfallfrei" for "Unfall". One text is empty, so listings without a description occur too.
const char* const Descriptions[] = {
    "Scheckheftgepflegt, Nichtraucherfahrzeug, 2. Hand, TÜV neu, Winterreifen auf Alufelgen",
    "Unfallfrei, Garagenwagen, Klimaautomatik, Sitzheizung, Anhängerkupplung abnehmbar",
    "Leichter Hagelschaden, sonst technisch einwandfrei. Export möglich. Verkauf durch Herrn Mayer",
    "",
};

QByteArray MakeAnswer()
{
    // The fixed seed gives the same listings in every run, which keeps results comparable. The
    // draws in the braced list below happen from left to right, so adding, removing or moving a
    // drawn field changes all values drawn after it.
    std::mt19937 random(1);
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < Listings; ++i) {
        const TModel& m = Models[random() % std::size(Models)];
        // Months run from 1 to 12 and years from 2008 to 2023.
        const int month = 1 + int(random() % 12), year = 2008 + int(random() % 16);
        // Exactly large enough: "07/2015" has seven characters, plus the terminating zero.
        char registration[8];
        std::snprintf(registration, sizeof registration, "%02d/%04d", month, year);
        // Each inner pair starts with a string, so nlohmann reads the whole list as one object.
        // Numbers are mostly passed as text, while "ctype" is a real JSON number. About one
        // listing in twenty gets usage state 3 and about one in ten the country AT; the
        // coordinates spread over 47.5 to 54.499 and 6.0 to 14.999.
        items.push_back({
            {"id", std::to_string(100000 + i)}, {"intid", "x" + std::to_string(i)},
            {"platform", std::to_string(1 + random() % 6)}, {"date", "2024-05-01 12:30:15"},
            {"url", "https://www.example.de/fahrzeug/" + std::to_string(5000000 + i) + ".html"},
            {"picurl", "https://img.example.de/" + std::to_string(i) + ".jpg"},
            {"address", Descriptions[random() % std::size(Descriptions)]}, {"postalcode", "10115"},
            {"city", "Berlin"}, {"telephone1", "+49 171 1234567"}, {"telephone2", ""}, {"telephone3", ""},
            {"fax", ""}, {"price", std::to_string(1000 + random() % 60000)}, {"manufacturer", m.Make},
            {"carlabel", m.Label}, {"fuel", std::to_string(1 + random() % 3)},
            {"build", std::to_string(1 + random() % 7)}, {"offeror", std::to_string(1 + random() % 2)},
            {"kilometer", std::to_string(random() % 250000)}, {"constructionyear", registration},
            {"power", std::to_string(50 + random() % 200)}, {"color", std::to_string(1 + random() % 13)},
            {"gear", std::to_string(1 + random() % 2)}, {"usagestate", random() % 20 ? "1" : "3"},
            {"doors", "5"}, {"cubiccapacity", "1598"}, {"generalinspection", "06/2026"},
            {"emissionclass", std::to_string(3 + random() % 4)}, {"previousowners", "1"},
            {"isvat", std::to_string(random() % 2)}, {"ctype", int(random() % 4)},
            {"hasabs", "1"}, {"hasesp", "1"}, {"hasnavigation", std::to_string(random() % 2)},
            {"haselectricwindowlift", "1"}, {"hasaircondition", "1"},
            {"hasaluminiumwheels", std::to_string(random() % 2)}, {"hassunroof", "0"},
            {"hasxenon", std::to_string(random() % 2)}, {"hasleather", "0"}, {"hasallwheel", "0"},
            {"hasepc", "1"}, {"hassportpackage", "0"}, {"ishitch", "0"}, {"isha", "1"}, {"ismetallic", "1"},
            {"lat", std::to_string(47.5 + (random() % 7000) / 1000.0)},
            {"lon", std::to_string(6.0 + (random() % 9000) / 1000.0)}, {"haschanged", "0"},
            {"countrycode", random() % 10 ? "DE" : "AT"}});
    }
    // dump() throws on strings that are not valid UTF-8, so the umlauts in the tables above
    // require this source to be compiled with UTF-8 literals.
    return QByteArray::fromStdString(nlohmann::json{{"items", items}}.dump());
}

TObjectList<TKFZSearchEntry> MakeMasks()
{
    // A generator of its own keeps the masks unchanged when the listings draw more or fewer
    // numbers.
    std::mt19937 random(2);
    const QString any = QStringLiteral("beliebig");
    TObjectList<TKFZSearchEntry> masks;
    // Each mask makes three draws: model, highest price and highest mileage. The other criteria
    // depend on the index, so their shares are exact and different divisors mix them. Mask 0 meets
    // every "== 0" condition and is therefore the one with the most criteria.
    for (int i = 0; i < Masks; ++i) {
        auto m = std::make_unique<TKFZSearchEntry>();
        const TModel& model = Models[random() % std::size(Models)];
        m->ID = i + 1;
        m->CarLabel = QString::fromUtf8(model.Make);
        // 25 of the 100 masks take every model but still keep their make.
        m->Model = i % 4 == 0 ? QStringLiteral("Alle") : QString::fromUtf8(model.Model);
        m->CostsFrom = any;
        m->CostsTo = QString::number(5000 + random() % 40000);
        m->PowerFrom = i % 3 == 0 ? QStringLiteral("55 kW (75 PS)") : any;
        m->PowerTo = any;
        // Odd masks give month and year, even ones the year alone, so both spellings go through
        // the preparation.
        m->ConstructionYearFrom = i % 2 ? QStringLiteral("01/2012") : QStringLiteral("2010");
        m->ConstructionYearTo = any;
        m->KilometerFrom = any;
        m->KilometerTo = QString::number(50000 + random() % 150000);
        // Two body types in one text, separated by a semicolon, in 20 of the masks.
        m->Build = i % 5 == 0 ? QStringLiteral("Kombi;Limousine") : any;
        m->Color = any;
        m->Fuel = i % 6 == 0 ? QStringLiteral("Diesel") : any;
        m->Gear = i % 7 == 0 ? QStringLiteral("Automatik") : any;
        m->EmissionClass = i % 8 == 0 ? QStringLiteral("Euro 5") : any;
        m->ClimateType = any;
        // The remainder is zero for 34 masks (0, 3, ... 99), which get ccShow; the other 66 get
        // ccDontShow.
        m->CrashCars = i % 3 ? ccDontShow : ccShow;
        // Ten masks carry a radius search. The coordinates are set here along with the postal
        // code, so the benchmark itself looks up no place.
        if (i % 10 == 0) {
            m->PostalCode = QStringLiteral("60311");
            m->PostalRadius = QStringLiteral("200 km");
            m->Lat = 50.11;
            m->Lon = 8.68;
        }
        if (i % 9 == 0)
            m->TextSearch = QStringLiteral("scheckheft");
        // This must follow the plain word above, since it replaces it where both divisors fit, at
        // masks 0 and 99. Of the 12 plain searches 10 remain, beside 10 searches with two cases in
        // JSON form.
        if (i % 11 == 0)
            m->TextSearch = QStringLiteral(
                R"({"type":0,"count":2,"cases":[{"field":1,"type":1,"value":"Unfall"},{"field":2,"type":2,"value":"TÜV"}]})");
        m->HasXenon = i % 12 == 0;
        m->IsActive = true;
        masks.push_back(std::move(m));
    }
    return masks;
}

// Takes the hand-over as the hub would, keeping only the count.
struct TCountingHub : TParserHub {
    // Registers itself on construction and withdraws on destruction, so no pointer to a dead hub
    // stays behind. It has to exist before the first ParseData whose counts are wanted.
    TCountingHub() { SetParserHub(this); }
    ~TCountingHub() override { SetParserHub(nullptr); }
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
    // Assigned, not added up: after many passes Filtered holds the last reported count rather than
    // a sum over the iterations.
    void UMCOUNT_NOTIFY(const TCountThreadNotify& ACounters) override { Filtered = ACounters.Filtered; }
    void UMNEW_DATA_ENTRY(const TParserDataList&) override {}
    int Filtered = 0;
};

// simdjson's bare parse of the same answer, the yardstick of a pass.
void BM_BareParse(benchmark::State& state, QByteArray (*AMakeAnswer)())
{
    // The answer is built before the loop, so only parsing is timed. AMakeAnswer lets the car and
    // van answers share this body.
    const QByteArray answer = AMakeAnswer();
    // One parser serves all iterations and can reuse its buffers. The document points into the
    // parser's memory and is valid only until the next parse, which is why it is not kept beyond
    // its pass.
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(answer.constData(), size_t(answer.size())).get(doc))
            state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(state.iterations() * answer.size());
}
// The captured name becomes part of the benchmark's name, here BM_BareParse/car.
BENCHMARK_CAPTURE(BM_BareParse, car, MakeAnswer)->Unit(benchmark::kMillisecond);

// Arg: helper threads of the mask loop (0: everything on one core, -1:
// the program's default).
void BM_CarPass(benchmark::State& state)
{
    const QByteArray answer = MakeAnswer();
    TKFZDataParser parser(int(state.range(0)));
    parser.PauseMs = 0;  // the deliberate 10 ms pauses every 500 listings are not work
    // Done once before the loop, so the pass measures matching against prepared masks and not
    // their preparation.
    const TKFZSearchFilters masks = parser.PrepareSearches(MakeMasks());
    TSearchQueryAll query;
    // The same six numbers that MakeAnswer draws for "platform", so the query names the
    // marketplace of each listing.
    query.Marketplaces = {1, 2, 3, 4, 5, 6};
    query.UserLat = 52.52;
    query.UserLon = 13.405;
    // Declared after the parser and therefore destroyed before it, once the last pass has
    // returned.
    TCountingHub hub;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.ParseData(answer, masks, query, false));
    // Counts listings, not comparisons: a pass with 1,000 listings and 100 masks has 100,000 pairs
    // but reports 1,000 items.
    state.SetItemsProcessed(state.iterations() * Listings);
    // Shows that the masks really claim listings. A drop to zero would mean that the pass no
    // longer does the work it is meant to measure.
    state.counters["claimed"] = hub.Filtered;
}
BENCHMARK(BM_CarPass)->Arg(0)->Arg(-1)->Unit(benchmark::kMillisecond);

// Ford Transit stands here twice with different labels, so about a fifth of the listings and masks
// draw it. "T6_Transporter" is written with an underscore for the mask but with a space in the
// label.
const TModel VanModels[] = {
    {"Mercedes-Benz", "Sprinter", "Mercedes-Benz Sprinter 316 CDI Kasten"},
    {"Mercedes-Benz", "Vito", "Mercedes-Benz Vito 114 Tourer"},
    {"VW", "Crafter", "VW Crafter 35 Kasten L3H3"},     {"VW", "T6_Transporter", "VW T6 Transporter Pritsche"},
    {"Ford", "Transit", "Ford Transit Custom 320 L2"},   {"Ford", "Transit", "Ford Transit 350 Koffer"},
    {"Renault", "Master", "Renault Master 2.3 dCi Kipper"}, {"Iveco", "Daily", "Iveco Daily 35S16 Kasten"},
    {"Fiat", "Ducato", "Fiat Ducato Maxi 35 Kühlkoffer"}, {"Opel", "Movano", "Opel Movano B Pritsche DoKa"},
};

// Category names for the masks; the listings give their build as a number instead.
const char* const VanBuilds[] = {"Kastenwagen", "Pritsche", "Kipper", "Koffer", "Kühlkoffer"};

QByteArray MakeVanAnswer()
{
    // The same scheme as MakeAnswer with its own seed: changes to the car data leave the vans as
    // they are.
    std::mt19937 random(3);
    nlohmann::json items = nlohmann::json::array();
    for (int i = 0; i < Listings; ++i) {
        const TModel& m = VanModels[random() % std::size(VanModels)];
        const int month = 1 + int(random() % 12), year = 2008 + int(random() % 16);
        char registration[8];
        std::snprintf(registration, sizeof registration, "%02d/%04d", month, year);
        // Unlike the car listings these have no "id", use build numbers from 13 to 24 and add a
        // total weight from 2,800 to 7,700 in steps of 100, which puts listings on both sides of
        // the masks' 3.5 t limit.
        items.push_back({
            {"intid", "v" + std::to_string(i)}, {"platform", std::to_string(1 + random() % 6)},
            {"date", "2024-05-01 12:30:15"},
            {"url", "https://www.example.de/transporter/" + std::to_string(5000000 + i) + ".html"},
            {"picurl", "https://img.example.de/v" + std::to_string(i) + ".jpg"},
            {"address", Descriptions[random() % std::size(Descriptions)]}, {"postalcode", "10115"},
            {"city", "Berlin"}, {"telephone1", "+49 171 1234567"}, {"telephone2", ""}, {"telephone3", ""},
            {"fax", ""}, {"price", std::to_string(3000 + random() % 60000)}, {"manufacturer", m.Make},
            {"carlabel", m.Label}, {"fuel", std::to_string(1 + random() % 3)},
            {"build", std::to_string(13 + random() % 12)}, {"offeror", std::to_string(1 + random() % 2)},
            {"kilometer", std::to_string(random() % 400000)}, {"constructionyear", registration},
            {"power", std::to_string(60 + random() % 140)}, {"color", std::to_string(1 + random() % 13)},
            {"gear", std::to_string(1 + random() % 2)}, {"usagestate", random() % 20 ? "1" : "3"},
            {"overallweight", std::to_string(2800 + 100 * (random() % 50))},
            {"emissionclass", std::to_string(3 + random() % 4)}, {"isvat", std::to_string(random() % 2)},
            {"hasabs", "1"}, {"hasnavigation", std::to_string(random() % 2)}, {"hasaircondition", "1"},
            {"hasallwheel", "0"}, {"hashitch", std::to_string(random() % 2)}, {"hascrane", "0"},
            {"hasliftgate", std::to_string(random() % 2)}, {"iscommunalcar", "0"}, {"hasauxiliaryheating", "0"},
            {"hasslidingdoor", "1"}, {"hasdivider", "1"}, {"hascentrallocking", "1"},
            {"lat", std::to_string(47.5 + (random() % 7000) / 1000.0)},
            {"lon", std::to_string(6.0 + (random() % 9000) / 1000.0)}, {"haschanged", "0"},
            {"countrycode", random() % 10 ? "DE" : "AT"}});
    }
    return QByteArray::fromStdString(nlohmann::json{{"items", items}}.dump());
}

TObjectList<TTruckSmallSearchEntry> MakeVanMasks()
{
    // Here the number of draws varies: a mask with a category takes a fourth one. Changing that
    // condition therefore also changes the models, prices and mileages of the masks after it.
    std::mt19937 random(4);
    const QString any = QStringLiteral("beliebig");
    TObjectList<TTruckSmallSearchEntry> masks;
    for (int i = 0; i < Masks; ++i) {
        auto m = std::make_unique<TTruckSmallSearchEntry>();
        const TModel& model = VanModels[random() % std::size(VanModels)];
        m->ID = i + 1;
        // Eight masks (0, 13, ... 91) accept every make. The model is chosen separately, so mask
        // 13 combines any make with a particular model.
        m->CarLabel = i % 13 == 0 ? QStringLiteral("Alle") : QString::fromUtf8(model.Make);
        // The order of the tests decides: masks 0, 36 and 72 fit both divisors and get "Alle".
        // That leaves nine masks with the regular expression, which names its alternatives in
        // capitals although the labels use mixed case.
        m->Model = i % 4 == 0   ? QStringLiteral("Alle")
                   : i % 9 == 0 ? QStringLiteral("REGEXP('KASTEN|KOFFER')")
                                : QString::fromUtf8(model.Model);
        m->CostsFrom = any;
        m->CostsTo = QString::number(8000 + random() % 40000);
        m->PowerFrom = i % 3 == 0 ? QStringLiteral("75 kW (102 PS)") : any;
        m->PowerTo = any;
        m->ConstructionYearFrom = i % 2 ? QStringLiteral("01/2012") : QStringLiteral("2010");
        m->ConstructionYearTo = any;
        m->KilometerFrom = any;
        m->KilometerTo = QString::number(100000 + random() % 200000);
        m->Category = i % 5 == 0 ? QString::fromUtf8(VanBuilds[random() % std::size(VanBuilds)]) : any;
        m->Fuel = i % 6 == 0 ? QStringLiteral("Diesel") : any;
        m->Gear = i % 7 == 0 ? QStringLiteral("Schaltgetriebe") : any;
        m->EmissionClass = i % 8 == 0 ? QStringLiteral("Euro 5") : any;
        m->TotalWeightFrom = any;
        // Remainder 1 instead of 0 keeps the weight limit off the masks with a category, so each
        // of the two criteria has 20 masks of its own.
        m->TotalWeightTo = i % 5 == 1 ? QStringLiteral("3.5 t") : any;
        m->Axes = any;
        m->CrashCars = i % 3 ? ccDontShow : ccShow;
        // Ten masks (5, 15, ... 95) name two countries. They never coincide with the radius
        // searches below, which need remainder 0, but each of them also has a category.
        m->Country = i % 10 == 5 ? QStringLiteral("Deutschland;Österreich") : QString();
        if (i % 10 == 0) {
            m->PostalCode = QStringLiteral("60311");
            m->PostalRadius = QStringLiteral("200 km");
            m->Lat = 50.11;
            m->Lon = 8.68;
        }
        if (i % 9 == 0)
            m->TextSearch = QStringLiteral("kasten");
        // As with the cars, the JSON form replaces the plain word at masks 0 and 99.
        if (i % 11 == 0)
            m->TextSearch = QStringLiteral(
                R"({"type":0,"count":2,"cases":[{"field":1,"type":1,"value":"Unfall"},{"field":2,"type":2,"value":"TÜV"}]})");
        m->HasLiftgate = i % 12 == 0;
        m->IsActive = true;
        masks.push_back(std::move(m));
    }
    return masks;
}

BENCHMARK_CAPTURE(BM_BareParse, van, MakeVanAnswer)->Unit(benchmark::kMillisecond);

// The counterpart of BM_CarPass with the same steps in the same order: answer, parser, prepared
// masks and registered hub first, then only ParseData in the timed loop.
void BM_VanPass(benchmark::State& state)
{
    const QByteArray answer = MakeVanAnswer();
    TTruckSmallDataParser parser;
    // Without this, deliberate waiting could be counted as parsing time, as in the car pass.
    parser.PauseMs = 0;
    const TTruckSmallSearchFilters masks = parser.PrepareSearches(MakeVanMasks());
    TSearchQueryAll query;
    query.Marketplaces = {1, 2, 3, 4, 5, 6};
    query.UserLat = 52.52;
    query.UserLon = 13.405;
    TCountingHub hub;
    for (auto _ : state)
        benchmark::DoNotOptimize(parser.ParseData(answer, masks, query, false));
    state.SetItemsProcessed(state.iterations() * Listings);
    state.counters["claimed"] = hub.Filtered;
}
// No argument here, since the van parser is constructed without a thread count.
BENCHMARK(BM_VanPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
