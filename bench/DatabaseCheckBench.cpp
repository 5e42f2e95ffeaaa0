// The start-up check of qor.pdb and the check of every new backup copy: the
// engine's quick check of a file of about 60 MB (parked offers with their
// pictures beside many seen markers), beside the full integrity check, which
// also compares every index with its table.

#include "BenchDatabase.h"
#include "QOR.Database.Files.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

namespace {

constexpr int ParkedOffers = 1304;
constexpr int PictureBytes = 25000;
constexpr int SeenMarkers = 140000;

// Made once; the checks only read it.
const QString& Database()
{
    static QTemporaryDir home;
    static const QString file = qorbench::FilledDatabase(home, [](TDBHandling& AGateway) {
        for (int i = 0; i < ParkedOffers; ++i) {
            QByteArray picture(PictureBytes, char('a' + i % 26));
            picture.replace(0, 8, QByteArray::number(i).rightJustified(8, '0'));
            AGateway.DB->Exec(QStringLiteral(R"(INSERT INTO "qordata" ("IntID", "picture", "carlabel", "description", )"
                                             R"("IsParked") VALUES (?, ?, 'Opel', ?, 1);)"),
                              {QStringLiteral("parked-%1").arg(i), picture, QString(400, QLatin1Char('d'))});
        }
        int id = 0;
        for (int i = 0; i < SeenMarkers; ++i)
            AGateway.AddIntID(QStringLiteral("seen-%1").arg(i), id, sePKW);
    });
    return file;
}

void Sizes(benchmark::State& state)
{
    state.counters["file_MB"] = double(QFileInfo(Database()).size()) / 1e6;
}

void BM_QuickCheck(benchmark::State& state)
{
    const QString& file = Database();
    for (auto _ : state)
        if (QuickCheckFile(file) != TFileState::fsIntact)
            state.SkipWithError("the file did not pass");
    Sizes(state);
}

void BM_IntegrityCheck(benchmark::State& state)
{
    const QString& file = Database();
    auto db = TLiteDB::Create(file, QStringLiteral("ReadOnly"));
    for (auto _ : state)
        if (!db->CheckIntegrety())
            state.SkipWithError("the file did not pass");
    Sizes(state);
}

BENCHMARK(BM_QuickCheck)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IntegrityCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
