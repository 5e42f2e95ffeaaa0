// The hub's duplicate filter runs the seen test and records a marker for
// every incoming listing on the main thread, against tables that hold the
// markers of up to 14 days. The gateway's path is measured beside the bare
// SQLite limit: the same two statements on the C API, prepared once, one
// transaction per feed answer.

#include "BenchDatabase.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using qorbench::StoredMarkers;
using qorbench::TDatabaseCopy;

// Every second listing of an answer was seen before, as when the feed
// repeats itself; the others are new.
bool SeenBefore(qint64 AListing)
{
    return AListing % 2 != 0;
}

void BM_Gateway(benchmark::State& state)
{
    const TDatabaseCopy copy;
    TDBHandling gateway(true);
    const qsizetype perAnswer = state.range(0);
    qint64 n = 0;
    for (auto _ : state) {
        QList<TSeenListing> answer(perAnswer);
        for (TSeenListing& listing : answer) {
            listing.IntID = SeenBefore(n) ? QStringLiteral("stored-%1").arg(n % StoredMarkers)
                                          : QStringLiteral("new-%1").arg(n);
            ++n;
        }
        if (!gateway.MarkSeen(answer, sePKW, true))
            state.SkipWithError("a marker was not stored");
    }
    state.SetItemsProcessed(n);
    state.counters["per_listing"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same statements and options as the gateway, nothing around them.
class TBareConnection {
public:
    explicit TBareConnection(const QString& AFile)
    {
        sqlite3_open_v2(AFile.toUtf8().constData(), &FHandle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_PRIVATECACHE, nullptr);
        sqlite3_busy_timeout(FHandle, 8000);
        sqlite3_exec(FHandle, "PRAGMA journal_mode = WAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(FHandle, "PRAGMA synchronous = NORMAL;", nullptr, nullptr, nullptr);
        Prepare(R"(SELECT count(*) FROM "qordata" WHERE "IntID" = ?;)", Test);
        Prepare(R"(INSERT INTO "qordata" ("IntID", "date") VALUES (?, ?);)", Mark);
        Prepare("BEGIN IMMEDIATE;", Begin);
        Prepare("COMMIT;", Commit);
    }
    ~TBareConnection()
    {
        for (sqlite3_stmt* s : {Test, Mark, Begin, Commit})
            sqlite3_finalize(s);
        sqlite3_close_v2(FHandle);
    }
    bool Ok() const { return Test && Mark && Begin && Commit; }

    static bool Run(sqlite3_stmt* AStatement)
    {
        const int rc = sqlite3_step(AStatement);
        sqlite3_reset(AStatement);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    bool Seen(const char* AIntID, int ASize)
    {
        sqlite3_bind_text(Test, 1, AIntID, ASize, SQLITE_STATIC);
        const bool seen = sqlite3_step(Test) == SQLITE_ROW && sqlite3_column_int(Test, 0) > 0;
        sqlite3_reset(Test);
        return seen;
    }
    sqlite3_int64 Marker(const char* AIntID, int ASize, const char* ADate)
    {
        sqlite3_bind_text(Mark, 1, AIntID, ASize, SQLITE_STATIC);
        sqlite3_bind_text(Mark, 2, ADate, -1, SQLITE_STATIC);
        return Run(Mark) ? sqlite3_last_insert_rowid(FHandle) : 0;
    }

    sqlite3_stmt* Test = nullptr;
    sqlite3_stmt* Mark = nullptr;
    sqlite3_stmt* Begin = nullptr;
    sqlite3_stmt* Commit = nullptr;

private:
    void Prepare(const char* ASQL, sqlite3_stmt*& AStatement)
    {
        sqlite3_prepare_v2(FHandle, ASQL, -1, &AStatement, nullptr);
    }
    sqlite3* FHandle = nullptr;
};

void BM_BareSQLite(benchmark::State& state)
{
    const TDatabaseCopy copy;
    TBareConnection db(copy.Path);
    if (!db.Ok()) {
        state.SkipWithError("statements could not be prepared");
        return;
    }
    const qint64 perAnswer = state.range(0);
    qint64 n = 0;
    char id[32];
    char date[32];
    for (auto _ : state) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
        TBareConnection::Run(db.Begin);
        for (qint64 i = 0; i < perAnswer; ++i, ++n) {
            const int size = SeenBefore(n) ? std::snprintf(id, sizeof id, "stored-%lld", (long long)(n % StoredMarkers))
                                           : std::snprintf(id, sizeof id, "new-%lld", (long long)n);
            if (!db.Seen(id, size))
                benchmark::DoNotOptimize(db.Marker(id, size, date));
        }
        if (!TBareConnection::Run(db.Commit))
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(n);
    state.counters["per_listing"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Listings per feed answer: a quiet answer, a busy one.
BENCHMARK(BM_BareSQLite)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Gateway)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
