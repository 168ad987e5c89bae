// The stop-name strip: drawing a long name, and what a scrolling name costs the process.
#include "controls/ChimeiCtl_B.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const QString kLongName = QStringLiteral("国立中央総合病院前北口通り三丁目交差点前");

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_SetChimeiLongName(benchmark::State &state)
{
    ChimeiCtl_B strip;
    for (auto _ : state) {
        strip.SetChimei(kLongName);
        benchmark::DoNotOptimize(strip.Picture1().constBits());
    }
}
BENCHMARK(BM_SetChimeiLongName)->Unit(benchmark::kMicrosecond);

// A shown strip scrolls a 20-character name for ten seconds of real time on the real event
// loop; the counter is the process's CPU time as a share of one core.
void BM_ScrollTenSeconds(benchmark::State &state)
{
    for (auto _ : state) {
        ChimeiCtl_B strip;
        strip.readProperties(ChimeiCtl_B::boardProperties());
        strip.setScrollStartWait(0);
        strip.show();
        strip.SetChimei(kLongName);
        QEventLoop loop;
        QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer wall;
        wall.start();
        loop.exec();
        const double cpu = processCpuSeconds() - cpuBefore;
        state.counters["cpu_percent"] = 100.0 * cpu / (double(wall.elapsed()) / 1000.0);
        state.counters["final_top"] = strip.stripTop();
    }
}
BENCHMARK(BM_ScrollTenSeconds)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
