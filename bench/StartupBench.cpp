// The start-up after the login with 500 parked offers in each of the eight
// classes, against the stand-in on loopback: from the start of the
// sequence to the first completed feed poll of every class. The log-in
// exchange before it is not counted; the account data it asks for run
// beside it, as in the program.
//  - BM_StartToFirstPoll/1: with the sequence's own waits (1000 ms after the
//    progress sheet shows, 100 ms per progress line, 10 ms after every 20
//    parked offers of a class, 1 ms for motorcycles).
//  - BM_StartToFirstPoll/0: the same with those waits at 0: the work alone.
//  - BM_ProgramStartToFirstPoll: the program's own road, from the hub's
//    creation (the program start after the instance check) through the real
//    main window, its first showing and login window, the start-up and its
//    waits, to the same first poll. The demo account is typed in as soon as
//    the login window takes it; the time from that click to the start of
//    the start-up (the log-in exchange and the login window's own success
//    pause and fade) is reported apart as login_ms and left out of
//    besides_login_ms. Each step of the road is printed to stderr and
//    given as a counter (ms from the hub's creation), up to the first
//    hit's row in the car list (the stand-in's backlog of car listings).
// Every class has one active open mask, so every worker polls at once. The
// sequence benchmark's main window is a recording stand-in with real
// result lists.

#include "QOR.OSX.GUI.WebBrowser.h"
#include "WindowBenchMain.h"
#include "BenchPolls.h"
#include "QOR.Data.Handling.h"
#include "EngineMasks.h"
#include "QOR.Data.Properties.h"
#include "StandIn.h"
#include "MainRoadFixtures.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "StartupFixtures.h"
#include "TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int ParkedPerClass = 500;

// One program folder and stand-in for the whole run.
struct TStartupSetup {
    qortest::TScopedDataHome Home;
    qortest::TStandIn StandIn;
    bool Ready = false;

    TStartupSetup()
    {
        if (!StandIn.IsRunning())
            return;
        TServerDataHandling servers;
        TServerData server;
        server.Server = QStringLiteral("127.0.0.1:%1").arg(StandIn.Port());
        servers.SetServerData(server);
        starttest::StoreReturningUser();
        TDBHandling db(true);
        Ready = starttest::StoreParked<TKFZDataEntry>(db, sePKW, ParkedPerClass)
                && starttest::StoreParked<TTumbrilDataEntry>(db, seTumbril, ParkedPerClass)
                && starttest::StoreParked<TTruckSmallDataEntry>(db, seTruckSmall, ParkedPerClass)
                && starttest::StoreParked<TTruckBigDataEntry>(db, seTruckBig, ParkedPerClass)
                && starttest::StoreParked<TTrailerDataEntry>(db, seTrailer, ParkedPerClass)
                && starttest::StoreParked<TTractorDataEntry>(db, seTractor, ParkedPerClass)
                && starttest::StoreParked<TCamperDataEntry>(db, seCamper, ParkedPerClass)
                && starttest::StoreParked<TBikeDataEntry>(db, seBike, ParkedPerClass);
        for (TSearchEntryType type : VehicleClasses)
            Ready = Ready && enginemasks::StoreMask(db, type, *enginemasks::ClassMask(type, QStringLiteral("beliebig"))) > 0;
    }
};

void BM_StartToFirstPoll(benchmark::State& state)
{
    static TStartupSetup setup;
    if (!setup.Ready) {
        state.SkipWithError("stand-in or parked offers not ready");
        return;
    }
    const bool waits = state.range(0) != 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto hub = std::make_unique<TDMMain>();
        auto view = std::make_unique<starttest::TRecordingView>(*hub);
        TStartupSequence sequence(*hub, *hub, *hub, *view);
        sequence.Timing.ProgressCloseDelayMs = 0;
        if (!waits) {
            sequence.Timing.ProgressShownWaitMs = 0;
            sequence.Timing.ProgressUpdateMs = 0;
            sequence.Timing.ParkedPauseMs = 0;
            sequence.Timing.ParkedPauseBikeMs = 0;
        }
        state.ResumeTiming();

        sequence.Run(QStringLiteral("demo"), QStringLiteral("demo"));
        const bool polled = qortest::WaitFor([&] { return EveryClassPolled(*hub->DataHandling()); }, 30000);

        state.PauseTiming();
        if (!polled)
            state.SkipWithError("a class did not poll within 30 s");
        rows = view->ParkedRows();
        hub->UnloadData();
        view.reset();
        hub.reset();
        state.ResumeTiming();
        if (!polled)
            break;
    }
    state.counters["parked_rows"] = rows;
}
BENCHMARK(BM_StartToFirstPoll)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The steps of the program's road, in their order, each in ms from the
// start of the hub's creation.
struct TRoad {
    qint64 Made = -1;       // the hub and the main window are made, the window about to show
    qint64 Shown = -1;      // the window shows after its first-showing pause, the login sheet in it
    qint64 Clicked = -1;    // the login sheet takes input: the demo login is clicked
    qint64 LoggedIn = -1;   // the login window has gone
    qint64 Sequence = -1;   // the start-up's progress sheet shows
    qint64 Searching = -1;  // the search engine runs: the start-up's end
    qint64 Polled = -1;     // every class has completed a poll
    qint64 FirstRow = -1;   // the first hit's row in the car list

    bool Complete() const { return Polled >= 0 && FirstRow >= 0; }
    // One probe look at the window and the hub.
    void Look(qint64 ANow, TMain& AWindow, TDMMain& AHub)
    {
        const auto at = [ANow](qint64& AStep, bool AReached) {
            if (AStep < 0 && AReached)
                AStep = ANow;
        };
        at(Shown, AWindow.isVisible());
        if (Clicked < 0 && starttest::TypeDemoLogin(AWindow))
            Clicked = ANow;
        at(LoggedIn, Clicked >= 0 && !AWindow.findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible());
        const QWidget* sheet = AWindow.Stands().SheetFrame();
        at(Sequence, LoggedIn >= 0 && sheet && sheet->objectName() == QLatin1String("InitStatus"));
        TDataHandlingAll* engine = AHub.DataHandling();
        at(Searching, engine && engine->IsRunning());
        at(Polled, Searching >= 0 && EveryClassPolled(*engine));
        const THubList* cars = AHub.View() ? AHub.View()->CarsList(sePKW) : nullptr;
        at(FirstRow, Searching >= 0 && cars && cars->RowCount() > 0);
    }
    void Print() const
    {
        std::fprintf(stderr,
                     "road: window made %lld, shown %lld, login clicked %lld, login gone %lld, progress sheet %lld, "
                     "search %lld, every class polled %lld, first car row %lld ms\n",
                     Made, Shown, Clicked, LoggedIn, Sequence, Searching, Polled, FirstRow);
    }
};

void BM_ProgramStartToFirstPoll(benchmark::State& state)
{
    static TStartupSetup setup;
    if (!setup.Ready) {
        state.SkipWithError("stand-in or parked offers not ready");
        return;
    }
    std::map<std::string, double> sums;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        TRoad road;
        {
            TDMMain hub;
            QTimer probe;
            RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
                road.Made = clock.elapsed();
                probe.setInterval(2);
                QObject::connect(&probe, &QTimer::timeout, &AWindow, [&] {
                    road.Look(clock.elapsed(), AWindow, hub);
                    if (road.Complete())
                        QCoreApplication::exit(0);
                });
                probe.start();
                QTimer::singleShot(60000, &AWindow, [] { QCoreApplication::exit(1); });
            });
            state.PauseTiming();
            hub.UnloadData();
        }
        state.ResumeTiming();
        road.Print();
        if (!road.Complete() || road.LoggedIn < 0) {
            state.SkipWithError("no first poll and car row within 60 s");
            break;
        }
        const std::pair<const char*, qint64> steps[] = {
            {"made_ms", road.Made},
            {"shown_ms", road.Shown},
            {"clicked_ms", road.Clicked},
            {"login_gone_ms", road.LoggedIn},
            {"sheet_ms", road.Sequence},
            {"search_ms", road.Searching},
            {"total_ms", road.Polled},
            {"first_row_ms", road.FirstRow},
            {"login_ms", road.LoggedIn - road.Clicked},
            {"besides_login_ms", road.Polled - (road.LoggedIn - road.Clicked)},
        };
        for (const auto& [name, ms] : steps)
            sums[name] += double(ms);
    }
    for (const auto& [name, sum] : sums)
        state.counters[name] = sum / double(state.iterations());
}
BENCHMARK(BM_ProgramStartToFirstPoll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The window's browser starts the web engine, as in the program.
    TWebBrowser::PrepareWebEngine();
    return RunWindowBenchmarks(argc, argv);
}
