// The parsers of whole answers: a one-off search answer of 5,000 car
// listings and a text of 5,000 car line records read into offers, beside
// the bare JSON parse of the same answer; and the one-off search's own
// work on that answer: parsing and marking the known offers against a car
// table of 200,000 seen markers, then the copies handed to the window on
// the main thread.

#include "BenchDatabase.h"
#include "QOR.Data.ParallelSearch.h"
#include "QOR.Data.Parser.Answer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Builds synthetic answers in memory and times how they are parsed, marked and copied. The texts
// are made before the timed loops, so the figures leave out their generation. The parsing loops
// fill a fresh offer list in each pass, and its release at the end of the pass counts towards the
// time. The checks on the offer count turn a pass that drops records into an error instead of a
// flattering figure.
constexpr int Listings = 5000;

QString MakeAnswer()
{
    nlohmann::ordered_json listings = nlohmann::ordered_json::array();
    // Numbers are written as strings too, and the codes cycle with i: listing 7 gets platform "2",
    // fuel "4", price "5007" and kilometer "10259". The intid stays unique.
    for (int i = 0; i < Listings; ++i)
        listings.push_back({{"intid", "x" + std::to_string(i)}, {"platform", std::to_string(1 + i % 6)},
                            {"date", "2024-05-01T12:30:15"},
                            {"url", "https://www.example.de/fahrzeug/" + std::to_string(5000000 + i) + ".html"},
                            {"picurl", "https://img.example.de/" + std::to_string(i) + ".jpg"},
                            {"postalcode", "10115"}, {"city", "Berlin"}, {"telephone1", "+49 171 " + std::to_string(i)},
                            {"price", std::to_string(5000 + i)}, {"carlabel", "VW Golf 1.4 TSI"},
                            {"fuel", std::to_string(1 + i % 4)}, {"build", std::to_string(1 + i % 8)},
                            {"offeror", std::to_string(1 + i % 2)}, {"kilometer", std::to_string(10000 + 37 * i)},
                            {"constructionyear", "06/2015"}, {"power", std::to_string(50 + i % 150)},
                            {"color", std::to_string(1 + i % 12)}, {"gear", std::to_string(1 + i % 2)},
                            {"usagestate", "1"}, {"isvat", "0"}, {"hasabs", "1"}, {"lat", "52.52"}, {"lon", "13.405"}});
    return QString::fromStdString(listings.dump());
}

QString MakeLines()
{
    QStringList records;
    for (int i = 0; i < Listings; ++i) {
        QStringList f;
        // Fills indexes 0 to 48 first, so the assignments by index below stay in range and the
        // other fields hold "1". Record 3 then has x3 at 0, 5003 at 12, 4 at 15 and 10111 at 18.
        for (int n = 0; n < 49; ++n)
            f << QStringLiteral("1");
        f[0] = QStringLiteral("x%1").arg(i);
        f[12] = QString::number(5000 + i);
        f[15] = QString::number(1 + i % 4);
        f[18] = QString::number(10000 + 37 * i);
        f[46] = QStringLiteral("52.52");
        f[47] = QStringLiteral("13.405");
        records << f.join(QLatin1Char(';'));
    }
    // Joining puts the bar only between records, so no empty record trails the last one.
    return records.join(QLatin1Char('|'));
}

void BM_BareParse(benchmark::State& AState)
{
    const QString answer = MakeAnswer();
    for (auto _ : AState) {
        // The conversion to UTF-8 sits inside the loop and is part of the measured time.
        const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(answer.toStdString());
        benchmark::DoNotOptimize(parsed.size());
    }
}

void BM_SearchAnswer(benchmark::State& AState)
{
    const QString answer = MakeAnswer();
    TKFZParser parser(false);
    for (auto _ : AState) {
        TObjectList<TKFZDataEntry> offers;
        parser.ParseJSON(answer, offers, 50, 10, -1, false);
        if (offers.size() != size_t(Listings))
            AState.SkipWithError("listings lost");
    }
}

void BM_LineRecords(benchmark::State& AState)
{
    const QString text = MakeLines();
    TKFZParser parser(false);
    for (auto _ : AState) {
        TObjectList<TKFZDataEntry> offers;
        parser.ParseData(text, offers, 50, 10, -1);
        if (offers.size() != size_t(Listings))
            AState.SkipWithError("records lost");
    }
}

// Every tenth listing is known to the database.
QString MakeKnownAnswer()
{
    nlohmann::ordered_json listings = nlohmann::ordered_json::parse(MakeAnswer().toStdString());
    // Gives 500 listings a stored marker: i = 10 becomes "stored-370", and the last, i = 4990,
    // "stored-184630", still below the 200,000 markers of the table.
    for (size_t i = 0; i < listings.size(); i += 10)
        listings[i]["intid"] = "stored-" + std::to_string(i * 37);
    return QString::fromStdString(listings.dump());
}

void BM_ParseAndMark(benchmark::State& AState)
{
    // Must come before the gateway, because its constructor points QOR_DATA_HOME at the folder
    // holding the copied file. Being declared first, it is also destroyed last, so the folder
    // outlives the gateway. Filling the template on first use stays outside the timing.
    const qorbench::TDatabaseCopy copy;
    const QString answer = MakeKnownAnswer();
    TDBHandling db(false);
    for (auto _ : AState) {
        TKFZParser parser(false);
        TObjectList<TKFZDataEntry> offers;
        parser.ParseJSON(answer, offers, 50, 10, -1, false);
        TQORAssetSearchHandling::MarkKnown(offers, db, {});
        // Listing 0 carries "stored-0" and must be marked, while listing 1 keeps "x1" and must not
        // be. The size is tested first, so the indexing never reaches into a short list.
        if (offers.size() != size_t(Listings) || !offers[0]->IsParked || offers[1]->IsParked)
            AState.SkipWithError("marks lost");
    }
}

void BM_HandOver(benchmark::State& AState)
{
    TKFZParser parser(false);
    TObjectList<TKFZDataEntry> offers;
    // Parsed once outside the loop; each pass copies from the same offers.
    parser.ParseJSON(MakeAnswer(), offers, 50, 10, -1, false);
    for (auto _ : AState) {
        TObjectList<TKFZDataEntry> window;
        TQORAssetSearchHandling::CopyEntries(offers, window);
        benchmark::DoNotOptimize(window.data());
        // Releasing the copies is kept out of the figure, which leaves the copying alone.
        AState.PauseTiming();
        window.clear();
        AState.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ParseAndMark)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAnswer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineRecords)->Unit(benchmark::kMillisecond);

// Supplies a main that creates no QCoreApplication, so the benchmarks here have to work without
// one.
BENCHMARK_MAIN();
