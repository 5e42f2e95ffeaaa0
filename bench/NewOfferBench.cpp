// The hub's new-offer handler on the main thread under a steady stream of
// hits: a worker thread hands over 200 hits per second, as a result worker
// does (a queued call with the offers, then a synchronised call with the
// counters), for 30 s. Measured: the longest single hand-over on the main
// thread and the longest lateness of a 5 ms timer there, i.e. the longest
// time the main thread could not serve the windows. Goal: no stall over
// 16 ms (one frame).
//
// The duplicate filter is on (seen test and marker for every hit), the
// picture, notification and sound switches are on; sounds and desktop
// notifications go to recorders, the list is a stand-in that keeps the
// newest 2000 rows so the lists never fill up.

#include "HubFakes.h"
#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.MainThread.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

constexpr int HitsPerSecond = 200;
constexpr int TimerMs = 5;
constexpr size_t KeptRows = 2000;

// A car list that keeps only its newest rows.
class TBoundedList : public hubtest::TFakeList {
public:
    std::vector<TDataEntry*> AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) override
    {
        // The rows just added are the newest: their offers stay.
        std::vector<TDataEntry*> added = TFakeList::AddOffers(std::move(AEntries));
        if (Rows.size() > KeptRows + 500)
            Rows.erase(Rows.begin(), Rows.end() - KeptRows);
        return added;
    }
};

class TBenchView : public hubtest::TFakeView {
public:
    TBoundedList CarsPKW;
    THubList* CarsList(TSearchEntryType AType) override
    {
        return AType == sePKW ? static_cast<THubList*>(&CarsPKW) : TFakeView::CarsList(AType);
    }
};

TParserDataList MakeBatch(int AFirst, int ACount)
{
    TParserDataList batch;
    for (int i = 0; i < ACount; ++i) {
        auto offer = std::make_unique<TKFZDataEntry>();
        offer->IntID = QString::number(100000000 + AFirst + i);
        offer->CarLabel = QStringLiteral("VW Golf 1.6 TDI Comfortline");
        offer->PicURL = QStringLiteral("http://127.0.0.1:9/picture/%1.jpg").arg(AFirst + i);
        offer->Costs = 12500;
        offer->Telephone << QStringLiteral("4930123456");
        batch.push_back(std::make_unique<TParserData>(std::move(offer), TDataThreadNotify{false, sePKW, true, true}));
    }
    return batch;
}

void BM_NewOfferStream(benchmark::State& state)
{
    const int seconds = int(state.range(0));
    const int perBatch = int(state.range(1));
    for (auto _ : state) {
        qortest::TScopedDataHome home;
        hubtest::TRecordingSounds sounds;
        QStringList notifications;
        auto parts = std::make_unique<hubtest::TRecordingParts>();
        parts->Sounds = &sounds;
        parts->Notifications = &notifications;
        TBenchView view;
        TDMMain hub(std::move(parts));
        hub.SetView(&view);
        hub.EnableSounds = true;
        TProperties& settings = hub.CurrentProperties();
        settings.EnableDuplicateFilter = true;
        settings.AutoloadPictures = true;
        settings.ShowNotifications = true;
        settings.DontShowDuringVisible = false;
        settings.MailNotifyReciever = QStringLiteral("haendler@example.com");
        hub.SetMailStatus(true);
        hub.SetAppNotifyStatus(true);
        hub.NotifyTimers()->StopTimers();

        qint64 longestHandOver = 0;
        qint64 allHandOvers = 0;
        int handOvers = 0;
        qint64 longestLateness = 0;
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            if (lastTick > 0)
                longestLateness = std::max(longestLateness, now - lastTick - qint64(TimerMs) * 1000000);
            lastTick = now;
        });
        probe.start(TimerMs);

        std::atomic<bool> done{false};
        std::atomic<int> handedOver{0};
        std::thread worker([&] {
            const auto gap = std::chrono::microseconds(1000000LL * perBatch / HitsPerSecond);
            auto next = std::chrono::steady_clock::now();
            for (int first = 0; clock.elapsed() < seconds * 1000LL; first += perBatch) {
                auto batch = std::make_shared<TParserDataList>(MakeBatch(first, perBatch));
                qor::QueueMainThread([&, batch] {
                    QElapsedTimer handOver;
                    handOver.start();
                    hub.UMNEW_DATA_ENTRY(*batch);
                    longestHandOver = std::max(longestHandOver, handOver.nsecsElapsed());
                    allHandOvers += handOver.nsecsElapsed();
                    ++handOvers;
                });
                qor::SynchronizeMainThread([&] { hub.UMCOUNT_NOTIFY(TCountThreadNotify{perBatch, perBatch, sePKW}); });
                handedOver += perBatch;
                next += gap;
                std::this_thread::sleep_until(next);
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);  // the probe wakes it
        worker.join();
        QCoreApplication::processEvents();
        probe.stop();
        state.counters["hits"] = handedOver.load();
        state.counters["longest_handover_ms"] = double(longestHandOver) / 1e6;
        state.counters["mean_handover_ms"] = handOvers ? double(allHandOvers) / handOvers / 1e6 : 0;
        state.counters["longest_timer_lateness_ms"] = double(longestLateness) / 1e6;
        state.counters["rows"] = view.CarsPKW.RowCount();
    }
}
BENCHMARK(BM_NewOfferStream)->ArgNames({"s", "batch"})->Args({30, 20})->Args({30, 200})->Args({3, 20})->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QOR_RESOURCES"))
        qputenv("QOR_RESOURCES", (QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/resources").toLocal8Bit());
    qputenv("QOR_CREDENTIAL_STORE", "memory");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
