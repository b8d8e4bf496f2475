/*
 * Times Tutar_Yazi and Tutar_Yazi_Doviz on 1234567.89 with 0 as first argument, after the program
 * formats are set. Passing the input through DoNotOptimize each round stops the compiler from
 * folding the call.
 */
#include "config/formats.h"
#include "printing/tutar_yazi.h"

#include <benchmark/benchmark.h>

static void BM_TutarYazi(benchmark::State &state)
{
    formats::setProgramFormats();
    double tutar = 1234567.89;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tutar);
        benchmark::DoNotOptimize(Tutar_Yazi(0, tutar));
    }
}
BENCHMARK(BM_TutarYazi);

static void BM_TutarYaziDoviz(benchmark::State &state)
{
    formats::setProgramFormats();
    double tutar = 1234567.89;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tutar);
        benchmark::DoNotOptimize(Tutar_Yazi_Doviz(0, tutar));
    }
}
BENCHMARK(BM_TutarYaziDoviz);

BENCHMARK_MAIN();
