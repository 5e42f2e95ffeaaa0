// The price ranking's hand-over on the main thread: one answer of 2,000
// entries from the stand-in's price-data service, each naming a row of a
// shown car list of 5,000 rows (custom-drawn, so every row can be rated)
// and a kept copy that goes to the ranking table. Measured: the whole pass
// and the longest lateness of a 5 ms timer on the main thread while it runs
// (how long the window could not be served). Goal: no stall over 16 ms.

#include "QOR.Data.PriceRanking.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.OSX.GUI.Forms.Main.HubList.h"
#include "QOR.Platform.Format.h"
#include "StandIn.h"
#include "qordatalist_fmx.h"

#include "WindowBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int Rows = 5000;
constexpr int Entries = 2000;

std::unique_ptr<TKFZDataEntry> Car(int AIndex)
{
    auto car = TKFZDataEntry::CreateFakeEntry();
    car->ID = AIndex;
    car->RankedID = AIndex;
    car->IntID = QStringLiteral("bench%1").arg(AIndex);
    car->Costs = 5000 + 17 * AIndex;
    car->Date = qor::NowDateTime();
    return car;
}

class TBenchHub : public TPriceRankingHub {
public:
    explicit TBenchHub(TQORDataList& AList) : FList(AList, pdltCarsPKW, {}) {}
    TTempVehicles Kept;
    std::vector<std::unique_ptr<TDataEntry>> Table;

    TTempVehicles& TempVehicles() override { return Kept; }
    void UpdatePriceRanking(int ARankedID, const QString& APrice) override { FList.UpdatePriceRanking(ARankedID, APrice); }
    void AddRankingEntry(std::unique_ptr<TDataEntry> AEntry) override { Table.push_back(std::move(AEntry)); }

private:
    TMainHubList FList;
};

QByteArray Answer()
{
    QByteArray answer = "[";
    for (int i = 1; i <= Entries; ++i) {
        // Every second entry names a row that is neither shown nor kept.
        const int id = i % 2 ? i : Rows + i;
        answer += (i > 1 ? "," : "") + QStringLiteral(R"({"did":"%1","avg_price":"%2,50"})").arg(id).arg(4000 + 19 * i).toUtf8();
    }
    return answer + "]";
}

void BM_RankingAnswer(benchmark::State& AState)
{
    qortest::TStandIn standIn;
    standIn.WriteData(QStringLiteral("pricedata.json"), Answer());
    double longestLate = 0;
    for (auto _ : AState) {
        auto list = std::make_unique<TQORDataList>();
        list->SetViewMode(vmQOR);
        list->resize(1000, 1000);
        list->show();
        std::vector<std::unique_ptr<TDataEntry>> cars;
        for (int i = 1; i <= Rows; ++i)
            cars.push_back(Car(i));
        list->AddDataEntries(std::move(cars), dmCars);
        TBenchHub hub(*list);
        for (int i = 1; i <= Entries; ++i)
            hub.Kept.emplace(i, Car(i));
        TQORPriceRanking ranking(hub);
        QCoreApplication::processEvents();

        QElapsedTimer lateness;
        qint64 late = 0;
        QTimer probe;
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            late = std::max(late, lateness.restart() - 5);
        });
        QElapsedTimer pass;
        pass.start();
        lateness.start();
        probe.start();
        ranking.Run();
        while (ranking.PassRunning())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        AState.SetIterationTime(double(pass.nsecsElapsed()) / 1e9);
        probe.stop();
        longestLate = std::max(longestLate, double(late));
        if (hub.Table.size() != size_t(Entries / 2))
            AState.SkipWithError("not every kept copy was ranked");
    }
    AState.counters["longest_lateness_ms"] = longestLate;
}

}  // namespace

BENCHMARK(BM_RankingAnswer)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
