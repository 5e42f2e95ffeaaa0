// The two main-thread steps of the bulk check of parked cars, with 500
// parked passenger cars (a third each of marketplaces 1, 2 and 12) in the
// real main window's parking list and the hub's database:
//  - BM_Collect: choosing the cars to ask about and cutting the request
//    bodies (the step before the requests leave for the pool);
//  - BM_Apply/n: one answer body of n results applied (200 is the largest
//    body; every result a new price, so every row repaints, announces and
//    is stored).
// Goal: no step over 16 ms.

#include "WindowBenchMain.h"
#include "QOR.Database.Base.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Net.Parking.Update.API.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "uDMMain.h"

#include <QApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ParkedCars = 500;
constexpr std::array<int, 3> Marketplaces = {1, 2, 12};

QString CarURL(int AMarketplace, const QString& AId)
{
    switch (AMarketplace) {
    case 1: return QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=") + AId;
    case 2: return QStringLiteral("https://www.autoscout24.de/angebote/x?id=") + AId;
    default: return QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/x/") + AId + QStringLiteral("-216-1");
    }
}

struct TWatchSetup {
    qortest::TScopedDataHome Home;
    std::unique_ptr<TDMMain> Hub;
    std::unique_ptr<TMain> Main;
    TMainParkingWatch* Watch = nullptr;
    std::vector<QString> SrcIDs;

    TWatchSetup()
    {
        TMain::UseWebEngine = false;
        Hub = std::make_unique<TDMMain>();
        Main = std::make_unique<TMain>(*Hub);
        Main->StartView().OnFirstShow = nullptr;
        Main->StartView().OnStartup = nullptr;
        Watch = Main->ParkingWatch;
        const TDateTime listed = qor::ToDateTime(qor::Now().addDays(-3));
        for (int n = 0; n < ParkedCars; ++n) {
            auto car = std::make_unique<TKFZDataEntry>();
            const int marketplace = Marketplaces[std::size_t(n) % Marketplaces.size()];
            const QString id = QString::number(100000000 + n);
            car->IntID = QStringLiteral("bench-%1").arg(n);
            car->CarLabel = QStringLiteral("Marke %1").arg(n);
            car->fMarketplace = TMarketPlaces(marketplace);
            car->SetURL(CarURL(marketplace, id));
            car->Costs = 10000 + n;
            car->Date = listed;
            car->IsParked = true;
            int dbID = 0;
            if (TDBHandling* db = Hub->DBHandling(); db && db->AddDataEntry(*car, dbID))
                db->SetParkingStatus(dbID, true, sePKW);
            car->ID = dbID;
            SrcIDs.push_back(QString::number(marketplace) + QLatin1Char('_') + id);
            Main->ParkingPage().Lists()[sePKW]->AddDataEntry(std::move(car), dmCars, true);
        }
    }
    ~TWatchSetup()
    {
        Main.reset();
        Hub->UnloadData();
    }
};

std::unique_ptr<TWatchSetup> GSetup;

TWatchSetup& Setup()
{
    if (!GSetup)
        GSetup = std::make_unique<TWatchSetup>();
    return *GSetup;
}

void BM_Collect(benchmark::State& AState)
{
    TWatchSetup& setup = Setup();
    std::size_t bodies = 0;
    for (auto _ : AState) {
        const std::vector<TQORParkingUpdateVehicle> vehicles = setup.Watch->CollectVehicles(true);
        bodies = std::size_t(BuildCheckVehiclesRequest(vehicles, 200, 61440).size());
        benchmark::DoNotOptimize(bodies);
    }
    AState.counters["bodies"] = double(bodies);
}
BENCHMARK(BM_Collect)->Unit(benchmark::kMillisecond);

void BM_Apply(benchmark::State& AState)
{
    TWatchSetup& setup = Setup();
    const int count = int(AState.range(0));
    int round = 0;
    for (auto _ : AState) {
        AState.PauseTiming();
        // A new price every round, so that each result changes its car.
        std::vector<TParkingCheckResult> results;
        for (int n = 0; n < count; ++n)
            results.push_back({setup.SrcIDs[std::size_t(n)], 9000.0 + (round % 2) * 500 + n, false, false});
        ++round;
        // Each round adds a point to the price histories: keep them as
        // short as a parked car's usually is.
        for (int i = 0; i < setup.Main->ParkingPage().Lists()[sePKW]->Items().Count(); ++i)
            setup.Main->ParkingPage().Lists()[sePKW]->Items().Row(i)->fCarsData->PriceHistory.Clear();
        AState.ResumeTiming();
        setup.Watch->ApplyCheckResults(results);
    }
}
BENCHMARK(BM_Apply)->Arg(200)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv, [] { GSetup.reset(); });
}
