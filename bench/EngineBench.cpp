// The search engine against the stand-in's listing feed on loopback:
//  - BM_FeedToReceiver: from the moment a worker hands a feed answer to its
//    parser to the moment the claimed offers reach the receiver on the main
//    thread, with 20 new listings per second in every class and 50 active
//    masks per class; median and 99th percentile over every pass that
//    claimed offers.
//  - BM_IdlePolling: the process's CPU use while all workers poll a feed
//    that brings nothing new, for 60 s, in percent of one core; over HTTPS
//    (the program's path) and, as the figure beside it, plain HTTP.
//  - BM_BarePolling: the limit beside it: the same polls with bare libcurl,
//    one kept connection per class, the answers left unread.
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

#include <curl/curl.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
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

    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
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

// The CPU time of the process over ASeconds of its event loop, in % of one
// core and in ms per poll (APolls counts them).
struct TIdleFigure {
    double Share = 0;
    double PerPoll = 0;
};
TIdleFigure MeasureIdle(int ASeconds, const std::atomic<int>& APolls)
{
    RunEvents(3000);  // past the first answers
    const double cpu = ProcessCPUSeconds();
    const int polls = APolls;
    const auto start = TClock::now();
    RunEvents(ASeconds * 1000);
    const double wall = std::chrono::duration<double>(TClock::now() - start).count();
    const double used = ProcessCPUSeconds() - cpu;
    return {100 * used / wall, 1000 * used / std::max(1, APolls - polls)};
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
    TIdleFigure figure;
    for (auto _ : state) {
        TDataHandlingAll engine(*home.DB, nullptr, AllMarketplaces(), 0, 0, https, classes);
        engine.Start(smAll);
        figure = MeasureIdle(int(state.range(0)), GAnswers);
    }
    state.counters["cpu_percent_of_core"] = figure.Share;
    state.counters["cpu_ms_per_poll"] = figure.PerPoll;
    // Counts the asking connection as well.
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), standIn.BaseURL() + QStringLiteral("/connections"), true);
    state.counters["connections"] = http.Text().toInt();
}
// Arguments: seconds, HTTPS (1) or plain HTTP (0).
BENCHMARK(BM_IdlePolling)->ArgNames({"s", "https"})->Args({60, 1})->Args({30, 0})->Iterations(1)->Unit(benchmark::kSecond);

size_t DropBody(char*, size_t ASize, size_t ACount, void*)
{
    return ASize * ACount;
}

// Ends the bare pollers' waits at once.
struct TStop {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Stopped = false;
    // False once stopped.
    bool Wait(int AMs)
    {
        std::unique_lock lock(Lock);
        return !Changed.wait_for(lock, std::chrono::milliseconds(AMs), [this] { return Stopped; });
    }
    void Stop()
    {
        std::lock_guard guard(Lock);
        Stopped = true;
        Changed.notify_all();
    }
};

// One class's polls on one kept connection until AStop, at the worker's
// interval (with its 20 ms pause before each request).
void BarePoll(const std::string& AURL, const std::string& ACAFile, int AIntervalMs, TStop& AStop,
              std::atomic<int>& APolls)
{
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, AURL.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DropBody);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_CAINFO, ACAFile.c_str());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    do {
        curl_easy_perform(curl);
        ++APolls;
    } while (AStop.Wait(AIntervalMs + 20));
    curl_easy_cleanup(curl);
}

void BM_BarePolling(benchmark::State& state)
{
    const bool https = state.range(1) != 0;
    qortest::TStandIn standIn(https, Feed("0,0,0,0,0,0,0,0"));
    std::atomic<int> polls{0};
    TIdleFigure figure;
    for (auto _ : state) {
        TStop stop;
        std::vector<std::thread> threads;
        for (TSearchEntryType type : VehicleClasses) {
            const std::string url = standIn.BaseURL().toStdString() + "/?cmd=GETDATA&lid=0&dt="
                                    + std::to_string(FeedClassNumber(type)) + "&p=1%7C2%7C3%7C4%7C10%7C&cvt=all&of=json";
            threads.emplace_back(BarePoll, url, standIn.CAFile().toStdString(), ResultClasses()[type].Timing.SleepTime,
                                 std::ref(stop), std::ref(polls));
        }
        figure = MeasureIdle(int(state.range(0)), polls);
        stop.Stop();
        for (std::thread& thread : threads)
            thread.join();
    }
    state.counters["cpu_percent_of_core"] = figure.Share;
    state.counters["cpu_ms_per_poll"] = figure.PerPoll;
}
BENCHMARK(BM_BarePolling)->ArgNames({"s", "https"})->Args({30, 1})->Iterations(1)->Unit(benchmark::kSecond);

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
