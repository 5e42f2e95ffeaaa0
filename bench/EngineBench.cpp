// The search engine against the stand-in's listing feed on loopback:
//  - BM_FeedToReceiver: from the moment a worker hands a feed answer to its
//    parser to the moment the claimed offers reach the receiver on the main
//    thread, with 20 new listings per second in every class and 50 active
//    masks per class; median and 99th percentile over every pass that
//    claimed offers.
//  - BM_IdlePolling: the process's CPU use while all workers poll a feed
//    that brings nothing new, for 60 s, in percent of one core; over HTTPS
//    (the program's path) and, as the figure beside it, plain HTTP.
// Both run with the workers' real intervals, and the main thread waits in
// its event loop as the program's does, so the figures hold the program's
// work alone.

#include "EngineMasks.h"
#include "QOR.Data.Handling.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Net.HTTP.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <vector>

namespace {

using TClock = std::chrono::steady_clock;

std::array<std::atomic<TClock::rep>, VehicleClassCount> GArrival;
std::atomic<int> GAnswers{0};

// The class's real feed, stamping the moment an answer reaches it.
class TTimedFeed : public TClassFeed {
public:
    TTimedFeed(TSearchEntryType AType, std::unique_ptr<TClassFeed> AFeed) : FType(AType), FFeed(std::move(AFeed)) {}
    void SetMasks(const TSearchEntryList& AMasks) override { FFeed->SetMasks(AMasks); }
    bool HasMasks() const override { return FFeed->HasMasks(); }
    bool ParseData(const QByteArray& AData, const TSearchQueryAll& AQueryData, bool APriceHistory) override
    {
        GArrival[FType] = TClock::now().time_since_epoch().count();
        ++GAnswers;
        return FFeed->ParseData(AData, AQueryData, APriceHistory);
    }
    TDataParserBase& Parser() override { return FFeed->Parser(); }

private:
    TSearchEntryType FType;
    std::unique_ptr<TClassFeed> FFeed;
};

TResultClassTable TimedClasses()
{
    TResultClassTable classes = ResultClasses();
    for (TResultClass& item : classes) {
        if (!item.MakeFeed)
            continue;
        item.MakeFeed = [type = item.Type, make = item.MakeFeed] {
            return std::unique_ptr<TClassFeed>(std::make_unique<TTimedFeed>(type, make()));
        };
    }
    return classes;
}

class TLatencyReceiver : public TParserHub {
public:
    TLatencyReceiver() { SetParserHub(this); }
    ~TLatencyReceiver() override { SetParserHub(nullptr); }

    std::vector<double> Latencies;  // ms
    int Offers = 0;

    void UMCOUNT_NOTIFY(const TCountThreadNotify&) override {}
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override
    {
        if (ADataList.empty())
            return;
        const auto now = TClock::now().time_since_epoch().count();
        const TSearchEntryType type = ADataList.front()->NotifyData.VehicleType;
        Latencies.push_back(double(now - GArrival[type]) / 1e6);
        Offers += int(ADataList.size());
    }
};

// A data home with 50 masks per class whose price caps spread over the
// feed's prices, and the server file naming the stand-in.
struct TBenchHome {
    explicit TBenchHome(int APort)
    {
        {
            TServerDataHandling servers;
            TServerData server;
            server.Server = QStringLiteral("127.0.0.1:%1").arg(APort);
            servers.SetServerData(server);
        }
        DB = std::make_unique<TDBHandling>(true);
        for (TSearchEntryType type : VehicleClasses)
            for (int i = 1; i <= 50; ++i)
                enginemasks::StoreMask(*DB, type, *enginemasks::ClassMask(type, QString::number(2000 * i)));
    }

    qortest::TScopedDataHome Home;
    std::unique_ptr<TDBHandling> DB;
};

TProperties AllMarketplaces()
{
    TProperties properties;
    properties.UsedMarketplaces.Clear();
    for (int i = 0; i < TUsedMarketplaces::PositionCount; ++i)
        properties.UsedMarketplaces.Add(i, true);
    return properties;
}

QStringList Feed(const char* ARates)
{
    return {QStringLiteral("--feed-rates"), QLatin1String(ARates), QStringLiteral("--feed-backlog"),
            QStringLiteral("0")};
}

// The main thread's event loop for AMs: it sleeps until an event comes.
void RunEvents(int AMs)
{
    QEventLoop loop;
    QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
    loop.exec();
}

double Percentile(std::vector<double> AValues, double AShare)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    return AValues[std::min(AValues.size() - 1, size_t(AShare * double(AValues.size())))];
}

double ProcessCPUSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void BM_FeedToReceiver(benchmark::State& state)
{
    qortest::TStandIn standIn(true, Feed("20,20,20,20,20,20,20,20"));
    TBenchHome home(standIn.Port());
    const TResultClassTable classes = TimedClasses();
    TLatencyReceiver receiver;
    for (auto _ : state) {
        TDataHandlingAll engine(*home.DB, nullptr, AllMarketplaces(), 0, 0, true, classes);
        engine.Start(smAll);
        RunEvents(int(state.range(0)) * 1000);
    }
    state.counters["median_ms"] = Percentile(receiver.Latencies, 0.5);
    state.counters["p99_ms"] = Percentile(receiver.Latencies, 0.99);
    state.counters["passes"] = double(receiver.Latencies.size());
    state.counters["offers"] = receiver.Offers;
}
BENCHMARK(BM_FeedToReceiver)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdlePolling(benchmark::State& state)
{
    const bool https = state.range(1) != 0;
    qortest::TStandIn standIn(https, Feed("0,0,0,0,0,0,0,0"));
    TBenchHome home(standIn.Port());
    const TResultClassTable classes = TimedClasses();
    TLatencyReceiver receiver;
    double share = 0;
    double perPoll = 0;
    for (auto _ : state) {
        TDataHandlingAll engine(*home.DB, nullptr, AllMarketplaces(), 0, 0, https, classes);
        engine.Start(smAll);
        RunEvents(3000);  // past the first answers
        const double cpu = ProcessCPUSeconds();
        const int answers = GAnswers;
        const auto start = TClock::now();
        RunEvents(int(state.range(0)) * 1000);
        const double wall = std::chrono::duration<double>(TClock::now() - start).count();
        share = 100 * (ProcessCPUSeconds() - cpu) / wall;
        perPoll = 1000 * (ProcessCPUSeconds() - cpu) / std::max(1, GAnswers - answers);
    }
    state.counters["cpu_percent_of_core"] = share;
    state.counters["cpu_ms_per_poll"] = perPoll;
    // Counts the asking connection as well.
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), standIn.BaseURL() + QStringLiteral("/connections"), true);
    state.counters["connections"] = http.Text().toInt();
}
// Arguments: seconds, HTTPS (1) or plain HTTP (0).
BENCHMARK(BM_IdlePolling)->ArgNames({"s", "https"})->Args({60, 1})->Args({60, 0})->Iterations(1)->Unit(benchmark::kSecond);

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
