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
//    besides_login_ms.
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

#include <memory>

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
        TStartupSequence sequence(*hub, *view);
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

void BM_ProgramStartToFirstPoll(benchmark::State& state)
{
    static TStartupSetup setup;
    if (!setup.Ready) {
        state.SkipWithError("stand-in or parked offers not ready");
        return;
    }
    double total = 0, login = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 clicked = -1, loggedIn = -1, polled = -1;
        {
            TDMMain hub;
            QTimer probe;
            RunMainWindow(*qApp, hub, [&](TMain& AWindow) {
                probe.setInterval(2);
                QObject::connect(&probe, &QTimer::timeout, &AWindow, [&] {
                    if (clicked < 0 && starttest::TypeDemoLogin(AWindow))
                        clicked = clock.elapsed();
                    if (clicked >= 0 && loggedIn < 0 && !AWindow.findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible())
                        loggedIn = clock.elapsed();
                    if (hub.DataHandling() && hub.DataHandling()->IsRunning() && EveryClassPolled(*hub.DataHandling())) {
                        polled = clock.elapsed();
                        QCoreApplication::exit(0);
                    }
                });
                probe.start();
                QTimer::singleShot(60000, &AWindow, [] { QCoreApplication::exit(1); });
            });
            state.PauseTiming();
            hub.UnloadData();
        }
        state.ResumeTiming();
        if (polled < 0 || loggedIn < 0) {
            state.SkipWithError("no first poll within 60 s");
            break;
        }
        total += double(polled);
        login += double(loggedIn - clicked);
    }
    const double runs = double(state.iterations());
    state.counters["total_ms"] = total / runs;
    state.counters["login_ms"] = login / runs;
    state.counters["besides_login_ms"] = (total - login) / runs;
}
BENCHMARK(BM_ProgramStartToFirstPoll)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // The window's browser starts the web engine, as in the program.
    TWebBrowser::PrepareWebEngine();
    return RunWindowBenchmarks(argc, argv);
}
