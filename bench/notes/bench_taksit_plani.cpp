/*
 * Times taksitPlani on an amount of 1 000 000 split into 1000 notes from 31 January 2019, once as
 * it stands and once with herAyin set to "31".
 */
#include "notes/taksit_plani.h"

#include <benchmark/benchmark.h>

static void BM_TaksitPlani(benchmark::State &state)
{
    TaksitGirdisi g;
    g.islemTutari = Money::fromWhole(1'000'000);
    g.senetAdedi = Money::fromWhole(state.range(0));
    g.vadeBaslangic = QDate(2019, 1, 31);
    if (state.range(1) != 0)
        g.herAyin = QStringLiteral("31");
    for (auto _ : state)
        benchmark::DoNotOptimize(taksitPlani(g));
}
BENCHMARK(BM_TaksitPlani)->ArgNames({"rows", "dayOfMonth"})->Args({1000, 0})->Args({1000, 1});

BENCHMARK_MAIN();
