// CPU per HTTPS request of the program's client against the stand-in on
// loopback (the 20 ms pause before every request costs no CPU):
//  - BM_Request/kept:1: one client with keep-alive, as a result worker and
//    the data-service client ask; the limit the other figure is read by;
//  - BM_Request/kept:0: a new client, and so a new TLS connection, for
//    every request, as picture downloads and the other short tasks ask.

#include "QOR.Net.HTTP.h"
#include "StandIn.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_Request(benchmark::State& state)
{
    qortest::TStandIn standIn(true);
    const QString url = standIn.BaseURL() + QStringLiteral("/echo");
    const bool kept = state.range(0) != 0;
    auto http = std::make_unique<TQORHTTP>();
    http->SetKeepAlive(kept);
    http->HTTPMethod(QStringLiteral("GET"), url, true);  // the first connection lies outside
    for (auto _ : state) {
        if (!kept)
            http = std::make_unique<TQORHTTP>();
        http->HTTPMethod(QStringLiteral("GET"), url, true);
        if (http->ResultCode() != 200)
            state.SkipWithError("no answer");
    }
}
BENCHMARK(BM_Request)->ArgName("kept")->Arg(1)->Arg(0)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QOR_RESOURCES"))
        qputenv("QOR_RESOURCES", (QFileInfo(QString::fromLocal8Bit(argv[0])).absolutePath() + "/resources").toLocal8Bit());
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
