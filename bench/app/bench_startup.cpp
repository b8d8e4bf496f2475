// Time from process start to the login window shown, beside a bare Qt window's start.
#include "tempinstall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <benchmark/benchmark.h>

namespace {

// Mean seconds per run, written by run() once its loop ends; both stay zero until then, and the
// ratio and the summary check for that before dividing.
double g_bare = 0;
double g_login = 0;

// Times one run of the probe, from spawning it until it exits, so the figure covers process
// creation and the whole Qt start-up; a non-zero exit code gives -1.
double runOnce(const QStringList &args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QStringLiteral(LOGIN_PROBE), args);
    p.waitForFinished(60000);
    if (p.exitCode() != 0)
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

// Each iteration reports the child's wall time by hand. On the first failed run the benchmark
// stops with an error and leaves *mean untouched.
void run(benchmark::State &state, const QStringList &args, double *mean)
{
    double total = 0;
    for (auto _ : state) {
        const double s = runOnce(args);
        if (s < 0) {
            state.SkipWithError("probe failed");
            return;
        }
        state.SetIterationTime(s);
        total += s;
    }
    *mean = total / double(state.iterations());
}

void BM_BareWindowStart(benchmark::State &state)
{
    run(state, {}, &g_bare);
}

// The installation is made on the first call and then reused. Its folder, passed as the argument,
// makes the probe open the login window. The ratio only appears when BM_BareWindowStart has
// already run, as it does in registration order; for example, 0.30 s / 0.12 s gives 2.5.
void BM_LoginWindowStart(benchmark::State &state)
{
    static TempInstallation inst;
    run(state, {inst.installDir()}, &g_login);
    if (g_bare > 0)
        state.counters["ratio_to_bare_window"] = g_login / g_bare;
}

} // namespace

BENCHMARK(BM_BareWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_LoginWindowStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char **argv)
{
    // A platform set by the caller is kept; otherwise it is offscreen. The probe inherits this
    // environment, so it runs without a display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Printed only when both benchmarks ran and succeeded.
    if (g_bare > 0 && g_login > 0)
        std::printf("Giriş penceresi açılışı: %.1f ms, boş Qt penceresi: %.1f ms, oran: %.2f\n",
                    g_login * 1e3, g_bare * 1e3, g_login / g_bare);
    return 0;
}
