// Each live marketplace page reader over a listing page of 1 MB whose
// values stand at its very end, so that every pattern scans the whole page.

#include "QOR.Data.Parser.Pages.h"
#include "QOR.Defines.Data.KFZ.h"

#include <benchmark/benchmark.h>

namespace {

// Markup and embedded data as listing pages carry them, with near misses
// of the readers' patterns but no match.
QString Page(const char* AValues)
{
    // The chunk has a price object, a null telephone and the word Tel without a number, so the
    // readers meet familiar beginnings throughout the filler.
    const QString chunk = QStringLiteral(
        "<div class=\"result-item\" data-id=\"4711\"><a href=\"/angebote/4711\">Angebot ansehen</a>"
        "<span class=\"price\">12.345 &euro;</span><p>Telefonnummer auf Anfrage, Tel nach 18 Uhr</p>\n"
        "<script>{\"id\":\"4711\",\"price\":{\"amount\":12345},\"telephone\":null,\"currency\":\"EUR\"}</script></div>\n");
    QString page = QStringLiteral("<!DOCTYPE html><html><head><title>Angebot</title></head><body>\n");
    // size() counts UTF-16 units, not bytes. The loop stops at the first length of at least
    // 1,048,576, so the page overshoots by less than one chunk.
    while (page.size() < 1024 * 1024)
        page += chunk;
    // The values are decoded as UTF-8, and only the closing tags follow them.
    return page + QString::fromUtf8(AValues) + QStringLiteral("</body></html>\n");
}

template <class F>
void Run(benchmark::State& AState, const QString& APage, F&& AParse)
{
    for (auto _ : AState) {
        // A new entry for each pass keeps values found by an earlier pass out of the next. Its
        // construction is part of the measured time.
        TKFZDataEntry car;
        benchmark::DoNotOptimize(AParse(APage, car));
    }
    // A QString holds two bytes per unit, hence the factor 2: a page of 1,048,576 units counts as
    // 2,097,152 bytes per pass.
    AState.SetBytesProcessed(int64_t(AState.iterations()) * APage.size() * 2);
}

void BM_Mobile(benchmark::State& AState)
{
    // Static, because the library may call this function several times while it settles the
    // iteration count; the page is built once, before the timed loop.
    static const QString page = Page(R"({"price":{"grossAmount":12500,"netAmount":10504}})");
    Run(AState, page, [](const QString& P, TKFZDataEntry& E) { return TMobileParser().ParseMobileData(P, nullptr, E); });
}

void BM_Kleinanzeigen(benchmark::State& AState)
{
    static const QString page = Page(R"({"adId":"1","ExactPreis":"4500","currency":"EUR"})");
    Run(AState, page, [](const QString& P, TKFZDataEntry& E) { return TKleinanzeigenParser().ParseKleinanzeigenData(P, nullptr, E); });
}

void BM_Autoscout(benchmark::State& AState)
{
    static const QString page = Page(R"({"@type":"Offer","price":18900,"priceCurrency":"EUR","telephone":"+49 171 1234567"})"
                                     "<div data-type=\"description\">Scheckheft<br />T\u00dcV neu</div>");
    Run(AState, page, [](const QString& P, TKFZDataEntry& E) { return TAutoscoutParser().ParseAutoscoutData(P, nullptr, E); });
}

void BM_WebMobil24(benchmark::State& AState)
{
    static const QString page = Page("<span>Tel.: +49 171 1234567</span>");
    Run(AState, page, [](const QString& P, TKFZDataEntry& E) { return TWebMobil24Parser().ParseWebMobil24Data(P, nullptr, E); });
}

void BM_Quoka(benchmark::State& AState)
{
    static const QString page = Page("<a href=\"tel://+491711234567\">Anrufen</a>");
    Run(AState, page, [](const QString& P, TKFZDataEntry& E) { return TQuokaParser().ParseQuokaData(P, nullptr, E); });
}

BENCHMARK(BM_Mobile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Kleinanzeigen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Autoscout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebMobil24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Quoka)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
