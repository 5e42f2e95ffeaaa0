// What the pictures of the hits cost alone, without a window: the part of
// the window's CPU at 40 hits/s (WindowBench) that the pictures' own steps
// take, each step as the program does it.
//  - BM_Pictures/40: 40 pictures a second for 30 s, in one run a second as
//    a feed answer brings them, each a picture job (TImageDownload) on a
//    pool of the program's size with kept connections: the 20 ms pause,
//    the request to the stand-in on loopback, the decode, the thumbnail
//    drawn and its JPEG at quality 94, the hand-over to the main thread
//    (which takes it and does nothing more). cpu_pct is the process's CPU
//    time over the phase (% of one core), main_cpu_pct the main thread's.
//  - BM_Thumbnail: one thumbnail made of the stand-in's picture, on one
//    thread, again and again (its decode, drawing and encode; warm caches).

#include "ProcessFigures.h"
#include "QOR.Net.HTTP.Pool.h"
#include "QOR.Net.HTTP.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Threads.Misc.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <time.h>

namespace {

double MainThreadCPUSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_Pictures(benchmark::State& AState)
{
    qortest::TStandIn standIn;
    const int rate = int(AState.range(0));
    constexpr int Seconds = 30;
    QThreadPool pool;
    pool.setMaxThreadCount(TQORBGWorker::PoolSize(8, QThread::idealThreadCount()));
    TQORHTTPPool connections(pool.maxThreadCount());
    int handedOver = 0, asked = 0;
    const auto ask = [&] {
        for (int i = 0; i < rate; ++i, ++asked) {
            const QString url = standIn.BaseURL() + QStringLiteral("/feed/pictures/1/%1.png").arg(asked + 1);
            qor::StartInPool(pool, [&, url, id = QString::number(asked)] {
                TImageDownload job(idtCars, pdltCarsPKW, id, url, 0, 0, false, false, 1.0);
                job.Connections = &connections;
                job.OnReady = [&](TQORImgDataType, TQORDataListType, const QByteArray& AData, const QString&, bool) {
                    qor::QueueMainThread([&, size = AData.size()] { handedOver += size > 0 ? 1 : 0; });
                };
                job.Start();
            });
        }
    };
    // The connections are opened before the phase, as in a running program.
    ask();
    qortest::WaitFor([&] { return handedOver == asked; }, 60000);
    for (auto _ : AState) {
        const int start = handedOver;
        const double cpuStart = benchfigures::CPUSeconds(), mainStart = MainThreadCPUSeconds();
        QElapsedTimer phase;
        phase.start();
        // The main thread only sleeps between the runs and the hand-overs:
        // a loop that asks for the phase's end would be charged to it.
        QEventLoop loop;
        int runs = 0;
        QTimer each;
        each.setInterval(1000);
        QObject::connect(&each, &QTimer::timeout, &loop, [&] {
            if (++runs < Seconds)
                ask();
            else
                loop.quit();
        });
        ask();
        each.start();
        loop.exec();
        qortest::WaitFor([&] { return handedOver == asked; }, 60000);
        const double elapsed = double(phase.elapsed()) / 1000.0;
        AState.counters["cpu_pct"] = 100.0 * (benchfigures::CPUSeconds() - cpuStart) / elapsed;
        AState.counters["main_cpu_pct"] = 100.0 * (MainThreadCPUSeconds() - mainStart) / elapsed;
        AState.counters["pictures_per_s"] = double(handedOver - start) / elapsed;
        double load[3] = {};
        if (getloadavg(load, 3) > 0)
            AState.counters["load"] = load[0];
    }
    pool.waitForDone();
}
BENCHMARK(BM_Pictures)->Arg(40)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Thumbnail(benchmark::State& AState)
{
    qortest::TStandIn standIn;
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), standIn.BaseURL() + QStringLiteral("/feed/pictures/1/7.png"), true);
    const QByteArray picture = http.Document().data();
    QByteArray jpeg;
    for (auto _ : AState)
        if (!TImageDownload::MakeThumbnail(picture, 1.0, false, jpeg))
            AState.SkipWithError("no thumbnail");
    AState.counters["picture_bytes"] = double(picture.size());
}
BENCHMARK(BM_Thumbnail)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QOR_RESOURCES"))
        qputenv("QOR_RESOURCES", (QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/resources").toLocal8Bit());
    // The pictures are drawn as on a display; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
