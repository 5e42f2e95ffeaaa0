// The result list under load: 5,000 offers added one by one at 200 a second
// to a shown list, painting one screen of rows, and scrolling end to end.
// Runs offscreen; the window is 1000 x 1000, ten offer rows a screen of the
// card list. The last argument of each run names the presentation: 0 the
// card list, 1 the native table.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Format.h"
#include "qordatalist_fmx.h"
#include "qordatalist_table.h"
#include "qordatalist_view.h"

#include "WindowBenchMain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <numeric>
#include <vector>

namespace {

constexpr int Offers = 5000;

// The sample car, made distinct by its number.
std::unique_ptr<TKFZDataEntry> Car(int AIndex)
{
    auto car = TKFZDataEntry::CreateFakeEntry();
    car->ID = AIndex + 1;
    car->RankedID = AIndex + 1;
    car->IntID = QStringLiteral("bench%1").arg(AIndex);
    car->CarLabel = QStringLiteral("Volkswagen Golf VII 1.4 TSI Highline %1").arg(AIndex);
    car->Costs = 5000 + 17 * AIndex;
    car->Date = qor::EncodeDateTime(2026, 12, 19, 10, AIndex % 60, AIndex % 60);
    car->Offeror = AIndex % 2 ? ofPrivate : ofDealer;
    car->fMarketplace = AIndex % 2 ? 1 : 2;
    return car;
}

std::unique_ptr<TQORDataList> MakeList(bool ATable)
{
    auto list = std::make_unique<TQORDataList>();
    list->SetShowDelete(true);
    list->SetShowParking(true);
    list->SetShowTelephone(true);
    list->SetViewMode(ATable ? vmQORTable : vmQOR);
    list->resize(1000, 1000);
    list->show();
    QCoreApplication::processEvents();
    return list;
}

QAbstractItemView* Shown(const TQORDataList& AList)
{
    if (AList.TableView())
        return AList.TableView();
    return AList.View();
}

void Summarise(benchmark::State& AState, std::vector<double>& ATimes, const char* AName)
{
    std::sort(ATimes.begin(), ATimes.end());
    double sum = 0;
    for (double t : ATimes)
        sum += t;
    const auto at = [&](double AShare) { return ATimes[std::min(ATimes.size() - 1, size_t(AShare * ATimes.size()))]; };
    AState.counters[std::string(AName) + "_mean_ms"] = sum / ATimes.size();
    AState.counters[std::string(AName) + "_p99_ms"] = at(0.99);
    AState.counters[std::string(AName) + "_max_ms"] = ATimes.back();
}

double Ms(const QElapsedTimer& ATimer)
{
    return ATimer.nsecsElapsed() / 1e6;
}

// One offer every 5 ms, as the hub hands them over; between two offers the
// event loop lays out and paints the shown list. "insert" is the main
// thread's time in the insertion, "events" the layout and painting after it.
// Argument 1: the user reads further down (from the 20th offer on), so every
// insertion also moves the view to keep the user's place.
void BM_InsertAt200PerSecond(benchmark::State& AState)
{
    for (auto _ : AState) {
        auto list = MakeList(AState.range(1) == 1);
        std::vector<double> inserts, events;
        inserts.reserve(Offers);
        events.reserve(Offers);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < Offers; ++i) {
            while (clock.nsecsElapsed() < qint64(i) * 5000000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
            QElapsedTimer timer;
            timer.start();
            list->AddDataEntry(Car(i), dmCars, true);
            inserts.push_back(Ms(timer));
            if (AState.range(0) == 1 && i == 20)
                Shown(*list)->verticalScrollBar()->setValue(AState.range(1) == 1 ? 5 : 500);
            timer.restart();
            QCoreApplication::processEvents();
            events.push_back(Ms(timer));
        }
        AState.SetIterationTime(std::accumulate(inserts.begin(), inserts.end(), 0.0) / 1000);
        Summarise(AState, inserts, "insert");
        Summarise(AState, events, "events");
    }
}

std::unique_ptr<TQORDataList> FullList(bool ATable)
{
    auto list = MakeList(ATable);
    for (int i = 0; i < Offers; ++i)
        list->AddDataEntry(Car(i), dmCars, true);
    QCoreApplication::processEvents();
    return list;
}

// Painting a screen of ten rows none of which was drawn before.
void BM_PaintScreenCold(benchmark::State& AState)
{
    auto list = FullList(AState.range(0) == 1);
    QAbstractItemView* view = Shown(*list);
    std::vector<double> paints;
    for (auto _ : AState) {
        if (list->View())
            list->View()->ClearCache(false);
        if (list->TableView())
            list->TableView()->Cells().ClearCache();
        QElapsedTimer timer;
        timer.start();
        view->viewport()->repaint();
        paints.push_back(Ms(timer));
        AState.SetIterationTime(paints.back() / 1000);
    }
    Summarise(AState, paints, "paint");
}

// Scrolling from the top to the bottom one row height a frame, then back.
void BM_ScrollEndToEnd(benchmark::State& AState)
{
    auto list = FullList(AState.range(0) == 1);
    QAbstractItemView* view = Shown(*list);
    QScrollBar* bar = view->verticalScrollBar();
    for (auto _ : AState) {
        std::vector<double> frames;
        for (int pass = 0; pass < 2; ++pass)
            for (int value = 0; value <= bar->maximum(); value += list->View() ? 100 : 5) {
                QElapsedTimer timer;
                timer.start();
                bar->setValue(pass == 0 ? value : bar->maximum() - value);
                view->viewport()->repaint();
                frames.push_back(Ms(timer));
            }
        AState.SetIterationTime(std::accumulate(frames.begin(), frames.end(), 0.0) / 1000);
        AState.counters["frames"] = double(frames.size());
        Summarise(AState, frames, "frame");
    }
}

}  // namespace

BENCHMARK(BM_InsertAt200PerSecond)
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintScreenCold)->Arg(0)->Arg(1)->UseManualTime()->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollEndToEnd)->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunWindowBenchmarks(argc, argv);
}
