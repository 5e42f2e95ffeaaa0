// Search and replace run in the parsers' and filters' inner loops.

#include "StrUtilsEx.h"

#include <benchmark/benchmark.h>

namespace {

// Twenty repeats of 54 characters put the only "Anhängerkupplung" behind 1,080 others, so a search
// for it has to pass the whole list first.
const QString Listing = QString(QStringLiteral("Klima, Navi, Leder, Xenon, Einparkhilfe, Schiebedach, ")).repeated(20)
    + QStringLiteral("Anhängerkupplung");

void BM_PosEx(benchmark::State& state)
{
    const QString needle = QStringLiteral("Anhängerkupplung");
    for (auto _ : state)
        benchmark::DoNotOptimize(PosEx(needle, Listing, 1));
}
BENCHMARK(BM_PosEx);

// The lower-case "navi" matches only because case is ignored: 20 hits, each growing from 4 to 10
// letters, so the result is 120 characters longer than the listing.
void BM_StringReplaceIgnoreCase(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringReplace(Listing, QStringLiteral("navi"), QStringLiteral("Navigation"),
                                               rfReplaceAll | rfIgnoreCase));
}
BENCHMARK(BM_StringReplaceIgnoreCase);

// "Kombi" does not occur in the listing, so this times the search without any replacing.
void BM_StringReplaceNoMatch(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(StringReplace(Listing, QStringLiteral("Kombi"), QStringLiteral("x"), rfReplaceAll));
}
BENCHMARK(BM_StringReplaceNoMatch);

}  // namespace

BENCHMARK_MAIN();
