// The hub's duplicate filter runs the seen test and records a marker for
// every incoming listing on the main thread, against tables that hold the
// markers of up to 14 days.

#include "QOR.Database.Base.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

constexpr int StoredMarkers = 200000;

void BM_SeenTestAndMarker(benchmark::State& state)
{
    QTemporaryDir home;
    qputenv("QOR_DATA_HOME", home.path().toUtf8());
    qputenv("QOR_CREDENTIAL_STORE", "memory");
    TDBHandling gateway(true);
    gateway.DB->Exec(QStringLiteral("BEGIN;"));
    int id = 0;
    for (int i = 0; i < StoredMarkers; ++i)
        gateway.AddIntID(QStringLiteral("stored-%1").arg(i), id, sePKW);
    gateway.DB->Exec(QStringLiteral("COMMIT;"));

    qint64 n = 0;
    for (auto _ : state) {
        // Every second listing was seen before, as when the feed repeats itself.
        const QString intID = n % 2 ? QStringLiteral("stored-%1").arg(n % StoredMarkers)
                                    : QStringLiteral("new-%1").arg(n);
        if (!gateway.EntryAlreadyExists(intID, sePKW))
            gateway.AddIntID(intID, id, sePKW);
        ++n;
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_SeenTestAndMarker)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
